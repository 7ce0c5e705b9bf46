#pragma once
#include "common/base/logic.h"
#include "common/utils/json_util.h"
#include "model/vuvorozo/card_edit_draft.h"
#include "page/tabbar/tabbar_home/desktop/home_desktop_body.h"
#include "page/tabbar/tabbar_home/desktop/home_desktop_state.h"
#include "page/tabbar/tabbar_home/desktop/media_tool_installer.h"

#include <QCoro/QCoroTask>
#include <QVariant>
#include <optional>

// What the main window's controller asks of the window and of other families. The binding
// installs the window's own (HomeDesktopBinding::windowDeps); left empty, an action prints a
// diagnostic and opens nothing. The start-up's requests (version, user, tags) go through the
// common, user and card providers.
struct HomeDesktopActions {
    // Pushes a named route; false when it opened nothing.
    std::function<bool(const QString& route, const QVariant& arguments)> toNamed;
    std::function<void()> presentLoginDialog;
    // Popovers anchored to the button that opened them.
    std::function<void(QWidget* anchor)> presentUserInfoDialog;
    std::function<void(QWidget* anchor)> joinOfficialGroup;
    std::function<void()> openCreateCanvasDialog;
    std::function<void()> openTemplateAddTypeDialog;
    // The draft question; the dialog closes itself before calling back. Closing it otherwise
    // calls neither.
    std::function<void(std::function<void()> onContinue, std::function<void()> onDiscard)> showDraftDialog;
    // The loading overlay's progress view over a black mask, and its close.
    std::function<void(double fraction, const QString& status)> showToolProgress;
    std::function<void()> closeToolProgress;
    // The app's cache folders; draft videos are deleted only inside them. Default: the cache root.
    std::function<QStringList()> cacheFolders;
};

// Controller of the desktop main window: the grouped menu, the current body, the search box
// and the start-up tasks.
class HomeDesktopLogic : public Logic {
    Q_OBJECT
public:
    static inline const QString kToolStatus = QStringLiteral("正在加载功能模块，请勿关闭");
    static inline const QString kDesktopCollagePage = QStringLiteral("/desktopCollagePage");
    static constexpr int kTagDelayMs = 200;

    // installer: the media tool's set-up; null: the system one.
    explicit HomeDesktopLogic(std::vector<HomeDesktopBody> bodies = {}, HomeDesktopActions deps = {},
                              std::shared_ptr<MediaToolInstaller> installer = {});
    ~HomeDesktopLogic() override;

    HomeDesktopState state;

    void onInit() override;
    void onReady() override;

    void selectTab(const TagEntity& entry);
    void presentLoginDialog();
    void presentUserInfoDialog(QWidget* anchor);
    void joinOfficialGroup(QWidget* anchor);
    void searchData();
    void inputChange(const QString& text);
    void clearInputKey();

    QCoro::Task<void> checkFFMpeg();
    void loadTagData();
    void checkLocalDraft();

    // The body table and its controllers (looked up, and so created, on demand; null when the
    // value has no entry or no controller).
    const std::vector<HomeDesktopBody>& bodies() const { return m_bodies; }
    const HomeDesktopBody* body(const QString& value) const;
    HomeDesktopBodyController* controllerFor(const QString& value);
    HomeDesktopBodyController* homeLogic() { return controllerFor(QStringLiteral("card")); }
    HomeDesktopBodyController* songLogic() { return controllerFor(QStringLiteral("song")); }
    HomeDesktopBodyController* posterLogic() { return controllerFor(QStringLiteral("poster")); }
    HomeDesktopBodyController* spaceLogic() { return controllerFor(QStringLiteral("space")); }
    HomeDesktopBodyController* spaceSourceHomeLogic() {
        return controllerFor(QStringLiteral("space_source"));
    }
    HomeDesktopBodyController* spacePreviewLogic() { return controllerFor(QStringLiteral("space_preview")); }

    const HomeDesktopActions& deps() const { return m_deps; }
    // Replaces what the controller asks of the window (tests swap in their fakes).
    void setDeps(HomeDesktopActions deps);

    static bool isSearchable(const QString& value);
    bool hasGroup(const QString& tab) const;
    bool toolSetupRunning() const { return m_toolSetupRunning; }

    // Files of a discarded draft that may go: local videos without an uploaded address whose
    // real path lies inside one of the folders.
    static QStringList discardableVideos(const CardEditDraft& draft, const QStringList& folders);
    static bool isInsideFolders(const QString& path, const QStringList& folders);

Q_SIGNALS:
    // The draft could not be read; the message is for the user.
    void draftUnreadable(const QString& message);

private:
    void onLoginChanged(bool isLogin);
    void appendGroup(const HomeMenuGroup& group);
    void removeGroup(const QString& tab);
    bool isAdmin() const;
    void updateUserInfoIfNeed();
    void continueDraft();
    void discardDraft();
    void toolSetupEnded();
    void maybeSetUpWebView();

    std::vector<HomeDesktopBody> m_bodies;
    std::shared_ptr<MediaToolInstaller> m_installer;
    HomeDesktopActions m_deps;
    bool m_toolSetupRunning = false;
    bool m_draftWaiting = false;
    bool m_toolStepDone = false;
    bool m_firstFrame = false;
};

struct HomeDesktopBinding {
    static void dependencies();
    // deps with every empty member set to the window's own (routes, dialogs, overlays).
    static HomeDesktopActions windowDeps(HomeDesktopActions deps = {});
};
