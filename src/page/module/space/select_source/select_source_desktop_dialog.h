#pragma once
// The desktop cloud source picker: the user's space pictures or videos in group tabs, "上传云端"
// and a close icon, in a modal dialog. Every controller it registers goes when it closes.
//
//   SelectSourceDesktopDialog::open(1, false, [](const AssetsEntity& a) { ... }, {});
//
// In normal mode it stays open after a pick (the caller may close() it); in replace mode it closes
// itself after handing over the file record.
#include "common/base/page.h"
#include "page/module/space/select_source/select_source_logic.h"

#include <QAbstractButton>
#include <QPointer>
#include <QStringList>
#include <vector>

class QStackedWidget;
class SpaceSourceDialogDesktopPage;

class SelectSourceDesktopDialog : public Page {
    Q_OBJECT
public:
    static constexpr double kWidth = 720;
    static constexpr double kHeight = 470;

    explicit SelectSourceDesktopDialog(SelectSourceDesktopDialogLogic* logic, QWidget* parent = nullptr);

    // Opens the picker over the window; null when there is no window to show it in.
    static SelectSourceDesktopDialog* open(int type, bool isReplace,
                                           std::function<void(const AssetsEntity&)> onSelectAsset,
                                           std::function<void(const FilesEntity&)> onSelectFile,
                                           SelectSourceActions deps = {});
    // The colour popover's "图库": the picker on pictures, closed after the first pick, which it
    // then hands over.
    static void pickOnePicture(QWidget* dialog, std::function<void(AssetsEntity)> onPicked);

    SelectSourceDesktopDialogLogic* pickerLogic() const { return m_logic; }
    QStringList tabTitles() const { return m_logic ? m_logic->state.tabTitles : QStringList(); }
    void clickTab(int index) {
        if (m_logic)
            m_logic->selectTab(index);
    }
    // The page of a tab, built when first shown.
    SpaceSourceDialogDesktopPage* tabPage(int index) const;
    QAbstractButton* uploadButton() const { return m_upload; }
    QAbstractButton* closeButton() const { return m_close; }
    // Closes the picker (its downloads stop and deliver nothing).
    void close();

    QSize sizeHint() const override;

protected:
    void build() override;
    void paintEvent(QPaintEvent* e) override;

private:
    SpaceSourceDialogDesktopPage* pageFor(int index);

    QPointer<SelectSourceDesktopDialogLogic> m_logic;
    QPointer<QStackedWidget> m_stack;
    QPointer<QAbstractButton> m_upload;
    QPointer<QAbstractButton> m_close;
    std::vector<QPointer<SpaceSourceDialogDesktopPage>> m_pages;
    int m_overlayId = 0;
    bool m_closing = false;
};
