#pragma once
// The two views of one catalogue template: the desktop dialog and the phone layout's bottom sheet.
// Both create their controller on first build, under the tag made of their key ("null" without).
#include "common/base/page.h"
#include "model/vuvorozo/template_entity.h"
#include "page/tabbar/tabbar_home/detail/detail_desktop_frame.h"
#include "page/tabbar/tabbar_home/detail/template_detail_dialog_logic.h"

#include <QColor>
#include <QPointer>
#include <vector>

class QAbstractButton;
class QScrollArea;
struct TagEntity;

// The window's side of the preloader: the progress dialog.
PreloadDeps preloadWindowDeps();
// The window's side of the detail: the login dialog, the report sheet, the editor route.
TemplateDetailActions templateDetailWindowDeps(const QString& overlayTag);

class TemplateDetailDesktopDialog : public DetailDesktopFrame {
    Q_OBJECT
public:
    static inline const QString kTag = QStringLiteral("TemplateDetailDesktopDialog");

    TemplateDetailDesktopDialog(TemplateEntity entity, TemplateDetailActions deps, QWidget* parent = nullptr);
    // Opens the modal dialog for a catalogue item.
    static TemplateDetailDesktopDialog* show(const TemplateEntity& entity);

    TemplateDetailDialogLogic* detailLogic() const { return m_logic; }
    QAbstractButton* favoriteButton() const { return m_favorite; }
    QAbstractButton* useButton() const { return m_use; }
    QAbstractButton* editButton() const { return m_edit; }
    QWidget* colorRow() const { return m_colorRow; }
    QWidget* styleRow() const { return m_styleRow; }
    QString titleText() const;

protected:
    void build() override;

private:
    TemplateEntity m_entity;
    QPointer<TemplateDetailDialogLogic> m_logic;
    bool m_admin = false;
    QPointer<QAbstractButton> m_favorite;
    QPointer<QAbstractButton> m_use;
    QPointer<QAbstractButton> m_edit;
    QPointer<QWidget> m_colorRow;
    QPointer<QWidget> m_styleRow;
    QPointer<QWidget> m_title;
};

class TemplateDetailDialog : public Page {
    Q_OBJECT
public:
    TemplateDetailDialog(TemplateEntity entity, QString key, TemplateDetailActions deps,
                         QWidget* parent = nullptr);
    // Opens the bottom sheet under a new unique key.
    static TemplateDetailDialog* show(const TemplateEntity& entity);

    TemplateDetailDialogLogic* detailLogic() const { return m_logic; }
    QString key() const { return m_key; }
    QAbstractButton* shareButton() const { return m_share; }
    QAbstractButton* favoriteButton() const { return m_favorite; }
    QAbstractButton* reportButton() const { return m_report; }
    QAbstractButton* useButton() const { return m_use; }
    QScrollArea* scrollArea() const { return m_scroll; }

protected:
    void build() override;
    void paintEvent(QPaintEvent*) override;

private:
    TemplateEntity m_entity;
    QString m_key;
    QPointer<TemplateDetailDialogLogic> m_logic;
    QPointer<QAbstractButton> m_share;
    QPointer<QAbstractButton> m_favorite;
    QPointer<QAbstractButton> m_report;
    QPointer<QAbstractButton> m_use;
    QPointer<QScrollArea> m_scroll;
};

// The colour row and the style row of a detail (also used by the saved-work views).
namespace TemplateDetailTags {
// A tag's colour: "#rrggbb" or the theme's primary colour.
QColor colorOf(const TagEntity& tag);
QWidget* colorRow(const std::vector<TagEntity>& tags, double scale, QWidget* parent);
QWidget* styleRow(const std::vector<TagEntity>& tags, double scale, QWidget* parent);
} // namespace TemplateDetailTags
