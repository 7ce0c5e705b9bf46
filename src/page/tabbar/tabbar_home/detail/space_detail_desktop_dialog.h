#pragma once
// The saved-work dialog: the cover, the title (renamed in place), "保存图片", the share button
// and "编辑草稿".
#include "page/tabbar/tabbar_home/detail/detail_desktop_frame.h"
#include "page/tabbar/tabbar_home/detail/space_detail_desktop_dialog_logic.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <functional>

// The window's side: the progress overlay and the editor route.
SpaceDetailActions spaceDetailWindowDeps();

class QVBoxLayout;

class SpaceDetailDesktopDialog : public DetailDesktopFrame {
    Q_OBJECT
public:
    static inline const QString kTag = QStringLiteral("SpaceDetailDesktopDialog");
    // A press outside the title field leaves the editing mode this much later, so a press on the
    // confirm icon still reaches it.
    static constexpr int kLeaveEditDelayMs = 200;

    SpaceDetailDesktopDialog(SpaceEntity entity, SpaceDetailActions deps, QWidget* parent = nullptr);
    ~SpaceDetailDesktopDialog() override;
    // Opens the modal dialog for a list item; entityChanged hears of a new title or cover.
    static SpaceDetailDesktopDialog* show(const SpaceEntity& entity,
                                          std::function<void(const SpaceEntity&)> entityChanged = {});

    SpaceDetailDesktopDialogLogic* detailLogic() const { return m_logic; }
    QLineEdit* titleField() const { return m_field; }
    QAbstractButton* editTitleButton() const { return m_editTitle; }
    QAbstractButton* confirmButton() const { return m_confirm; }
    QAbstractButton* saveButton() const { return m_save; }
    QAbstractButton* shareButton() const { return m_share; }
    QAbstractButton* editDraftButton() const { return m_editDraft; }
    QString titleText() const;

protected:
    void build() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The title and its edit icon, or while renaming the field, its confirm icon and dashed line.
    void buildTitle(QWidget* column, QVBoxLayout* v);
    void buildShownTitle(QWidget* column, QVBoxLayout* v);
    void buildTitleField(QWidget* column, QVBoxLayout* v);
    // "保存图片", and for a saved work the share icon and "编辑草稿".
    void buildActions(QWidget* column, QVBoxLayout* v);

    QPointer<SpaceDetailDesktopDialogLogic> m_logic;
    QPointer<QLineEdit> m_field;
    QPointer<QWidget> m_title;
    QPointer<QAbstractButton> m_editTitle;
    QPointer<QAbstractButton> m_confirm;
    QPointer<QAbstractButton> m_save;
    QPointer<QAbstractButton> m_share;
    QPointer<QAbstractButton> m_editDraft;
};
