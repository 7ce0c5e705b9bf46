#pragma once
// One user's posts under a profile header: the own posts (no argument or the own id) or another
// user's. Rows behave as in the post feeds, except that a detail page's "updateList" re-reads the
// row, favourites are flagged in place and login changes are ignored.
#include "model/user/user_model_entity.h"
#include "page/tabbar/tabbar_community/content_list/community_content_list_logic.h"

#include <QVariant>

struct MyContentListState : CommunityContentListState {
    qint64 userId = 0;
    double headerHeight = 0;
    // "#ffffff" while the header is open, "#333333" once scrolled past the switch line
    Rx<QString> titleColor{QStringLiteral("#ffffff")};
    std::optional<UserModelEntity> userInfo;
};

// What a user's posts page asks of the window: the session, the picture picker and crop page,
// the background's storage upload, the report sheet, toasts, the loading overlay and navigation.
// The service calls go through the community and user providers (api::call).
struct MyContentListActions {
    // the row operations (detail, delete, options)
    CommunityContentListActions list;
    // the session's user id (0 without one) and login flag
    std::function<qint64()> currentUserId;
    std::function<bool()> isLogin;
    // makes the user the session's current one
    std::function<void(const UserModelEntity&)> setCurrentUser;
    // writes "kUserInfo"
    std::function<void(const Json&)> storeUserInfo;
    // a picked picture's path, empty when the dialog was cancelled
    std::function<QCoro::Task<QString>()> pickImage;
    // the cropped file, empty when the crop page was left
    std::function<QCoro::Task<QString>(QString path, double ratio)> cropImage;
    // the storage key of the uploaded background, nullopt when the upload failed
    std::function<QCoro::Task<std::optional<QString>>(QString path)> uploadBackground;
    // the report sheet for contentId; onBlock runs for its block action
    std::function<void(qint64 contentId, std::function<void()> onBlock)> report;
    std::function<void(const QString&)> toNamed;
    std::function<void(const QString&)> toast;
    std::function<void(const QString&)> errorToast;
    std::function<void()> showLoading;
    std::function<void()> dismissLoading;
    std::function<bool()> isLoading;
    // closes this page
    std::function<void()> close;

    MyContentListActions withDefaults() &&;
};

class MyContentListLogic : public CommunityContentListLogic {
public:
    // 375 / 302: the header's picture ratio
    static constexpr double kBackgroundRatio = 375.0 / 302.0;
    static constexpr double kTitleSwitch = 170;

    // argument: the user id (an integer), or nothing for the current user
    MyContentListLogic(QVariant argument, MyContentListActions deps = {}, QObject* parent = nullptr);

    MyContentListState& state() override {
        return static_cast<MyContentListState&>(CommunityContentListLogic::state());
    }
    bool isMyselfHomePage() const;

    void onInit() override;
    void onClose() override;
    void onDetailResult(const MomentPostInfo& post, int index, const QVariant& result) override;

    // Reads the shown profile; the own one also becomes the session's user and "kUserInfo".
    QCoro::Task<void> getUserData();
    QCoro::Task<std::optional<PagingData<MomentPostInfo>>> loadData(PagingParams params) override;
    // Pull-to-refresh: the profile first, then page 1.
    QCoro::Task<void> refreshAll();

    void reportContent();
    QCoro::Task<void> updateBackground();
    void pageBack();
    // A card's refresh: the page closes.
    void closePage() { m_deps.close(); }
    // The page's scroll offset: switches the title colour at W(170).
    void onScrolled(double offset);

private:
    QCoro::Task<void> blockUser(qint64 userId);

    MyContentListActions m_deps;
    QVariant m_argument;
    QMetaObject::Connection m_scrollListener;
};
