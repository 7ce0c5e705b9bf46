#pragma once
// The controller behind one catalogue template's detail (desktop dialog and phone sheet): fetches
// the full record, favourites and reports it, and opens the editor after the preload.
#include "common/base/logic.h"
#include "model/vuvorozo/template_detail_entity.h"
#include "model/vuvorozo/template_entity.h"
#include "page/tabbar/tabbar_home/detail/template_preloader.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <optional>

// What the template detail asks of the window and the session; the record comes from the card
// provider, the favourites go through the common provider.
struct TemplateDetailActions {
    std::function<bool()> isLogin;
    std::function<bool()> isAdmin;
    std::function<void()> showLoading;
    std::function<void()> dismissLoading;
    // The window's side: the login dialog, the report sheet, closing the detail, the editor.
    std::function<void()> showLogin;
    std::function<void()> showReport;
    std::function<void()> closeDetail;
    // Replaces the detail by route, with the record as its argument.
    std::function<void(const QString& route, const QVariant& arguments)> openEditor;
    PreloadDeps preload;

    TemplateDetailActions withDefaults() &&;
};

struct TemplateDetailDialogState {
    std::optional<TemplateDetailEntity> detail;
};

class TemplateDetailDialogLogic : public Logic {
    Q_OBJECT
public:
    static inline const QString kEditRoute = QStringLiteral("/vuvoRozoEditPage");
    static inline const QString kAddRoute = QStringLiteral("/vuvoRozoAddPage");

    explicit TemplateDetailDialogLogic(TemplateEntity entity, TemplateDetailActions deps = {},
                                       QObject* parent = nullptr);

    // The registry tag of a view's controller: its key's text, "null" without a key.
    static QString tagFor(const QString& key) { return key.isEmpty() ? QStringLiteral("null") : key; }

    void onReady() override;
    void onClose() override;

    void getTemplateDetail();
    QCoro::Task<void> favoriteTemplate();
    void reportContent();
    void toUseTemplatePage();
    void toTemplateEditPage();
    QCoro::Task<void> downloadSources(bool isEdit = false);

    const TemplateEntity& entity() const { return m_entity; }
    const TemplateDetailDialogState& state() const { return m_state; }
    TemplatePreloader& preloader() { return *m_preloader; }
    bool isClosed() const { return m_closed; }
    bool isAdmin() const { return m_deps.isAdmin(); }

private:
    QCoro::Task<void> fetchDetail(qint64 id);

    TemplateEntity m_entity;
    TemplateDetailActions m_deps;
    TemplateDetailDialogState m_state;
    QPointer<TemplatePreloader> m_preloader;
    bool m_closed = false;
    bool m_favoriteRunning = false;
};
