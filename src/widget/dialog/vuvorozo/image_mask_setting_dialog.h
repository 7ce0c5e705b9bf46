#pragma once
// The mask chooser: tag tabs over a 7-column grid of masks, a close button; every choice is
// applied to the element at once (SelectMaskDialogLogic) and the dialog stays open.
#include "common/base/page.h"
#include "widget/dialog/vuvorozo/select_mask_dialog_logic.h"

#include <QHash>
#include <QImage>
#include <QSet>

class VuvoRozoDesktopLogicMixin;
class QScrollArea;

class ImageMaskSettingDialog : public Page {
    Q_OBJECT
public:
    static constexpr double kWidth = 540;
    static constexpr double kHeight = 470;
    static constexpr int kColumns = 7;

    // The dialog owns the controller; null when nothing is selected.
    static ImageMaskSettingDialog* create(DynamicBoxLogic& box, SelectMaskActions deps = {},
                                          QWidget* parent = nullptr);
    // Shows it over the window for the selected element.
    static ImageMaskSettingDialog* open(DynamicBoxLogic& box, SelectMaskActions deps = {});

    SelectMaskDialogLogic* maskLogic() const { return m_logic; }
    // The grid's cell buttons in order (for tests).
    QList<QAbstractButton*> cells() const;

protected:
    void build() override;
    void paintEvent(QPaintEvent* e) override;

private:
    ImageMaskSettingDialog(SelectMaskDialogLogic* logic, SelectMaskActions deps, QWidget* parent);
    QImage cellPicture(int index, const AssetsEntity& asset);

    SelectMaskDialogLogic* m_logic;
    SelectMaskActions m_deps;
    QHash<QString, QImage> m_svgs; // tinted mask pictures by address
    QSet<QString> m_loading;
    bool m_rebuildQueued = false;
};
