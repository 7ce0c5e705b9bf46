/*
 * Loads one user's profile and posts, keeps the own profile in step with the session, and runs the
 * page's actions: report and block, background change, and back. The user id is settled in onInit,
 * and isMyselfHomePage compares it with the session to choose the posts request and whether a
 * profile may be written to the session. Everything that touches the window goes through m_deps,
 * whose unset entries are filled on construction. Coroutines hold a QPointer to the logic and test
 * it after a wait before they touch members.
 */
#include "page/tabbar/tabbar_community/my_content_list/my_content_list_logic.h"

#include "common/api/api_service.h"
#include "common/api/api_user_provider.h"
#include "common/global/global_bloc.h"
#include "common/http/cos_upload_dio.h"
#include "common/http/ui_hooks.h"
#include "common/service/sp_service.h"
#include "common/utils/file_picker_util.h"
#include "common/utils/image_util.h"
#include "page/tabbar/tabbar_community/api/api_community_provider.h"

#include <QImageReader>

// Fills only the entries the caller left empty, so a supplied function wins. The value is moved
// out of the object it is called on, which must not be used afterwards.
MyContentListActions MyContentListActions::withDefaults() && {
    MyContentListActions d = std::move(*this);
    if (!d.currentUserId)
        d.currentUserId = [] {
            GlobalBloc* bloc = Get::find<GlobalBloc>();
            return bloc ? bloc->state().userInfo.value().id.value_or(0) : qint64(0);
        };
    if (!d.isLogin)
        d.isLogin = [] {
            GlobalBloc* bloc = Get::find<GlobalBloc>();
            return bloc && bloc->isLogin();
        };
    if (!d.setCurrentUser)
        d.setCurrentUser = [](const UserModelEntity& user) {
            if (GlobalBloc* bloc = Get::find<GlobalBloc>())
                bloc->state().userInfo.set(user);
        };
    if (!d.storeUserInfo)
        d.storeUserInfo = [](const Json& user) {
            if (SpService* sp = Get::find<SpService>())
                startDetached(sp->setObject(SpKeys::kUserInfo, user), QStringLiteral("user info store"));
        };
    if (!d.pickImage)
        d.pickImage = []() -> QCoro::Task<QString> {
            const Picked<FilesEntity> picked = co_await FilePickerUtil::selectSingleImage();
            // A cancelled dialog has no value and gives an empty path, which updateBackground
            // takes as a quiet stop.
            co_return picked.value ? ImageUtil::imageCompressAndGetFile(picked.value->file) : QString();
        };
    if (!d.cropImage)
        d.cropImage = [](QString path, double ratio) { return ImageUtil::cropImage(std::move(path), ratio); };
    if (!d.uploadBackground)
        d.uploadBackground = [](QString path) -> QCoro::Task<std::optional<QString>> {
            // the progress is not shown
            CosUploadDio::Progress progress = [](qint64, qint64) {};
            const CosUploadResult r =
                co_await CosUploadDio::upload(std::move(path), ResourceType::background, std::move(progress));
            co_return r.key;
        };
    // From here some defaults do nothing: without a window there is no report sheet, no navigation
    // and no loading state. They still have to be set, as calling an empty std::function throws.
    if (!d.report)
        d.report = [](qint64, std::function<void()>) {};
    if (!d.toNamed)
        d.toNamed = [](const QString&) {};
    if (!d.toast)
        d.toast = [](const QString& t) { UiHooks::toast(t); };
    if (!d.errorToast)
        d.errorToast = [](const QString& t) { UiHooks::errorToast(t); };
    if (!d.showLoading)
        d.showLoading = [] { UiHooks::loading(); };
    if (!d.dismissLoading)
        d.dismissLoading = [] { UiHooks::dismiss(); };
    if (!d.isLoading)
        d.isLoading = [] { return false; };
    if (!d.close)
        d.close = [] {};
    return d;
}

// The base is built before the members, so deps.list has been moved out by the time the rest of
// deps goes into m_deps. Row operations therefore belong to the base, and m_deps.list must not be
// relied on.
MyContentListLogic::MyContentListLogic(QVariant argument, MyContentListActions deps, QObject* parent)
    : CommunityContentListLogic(std::make_unique<MyContentListState>(), std::move(deps.list), parent)
    , m_deps(std::move(deps).withDefaults())
    , m_argument(std::move(argument)) {
    state().headerHeight = W(265);
}

// The cast is needed because state() has no const form. The session is asked on each call, so the
// answer follows a login change; with userId 0 and no session both sides are 0 and the page counts
// as the own one.
bool MyContentListLogic::isMyselfHomePage() const {
    return const_cast<MyContentListLogic*>(this)->state().userId == m_deps.currentUserId();
}

void MyContentListLogic::onInit() {
    CommunityContentListLogic::onInit();
    MyContentListState& s = state();
    bool isNumber = false;
    const qint64 id = m_argument.toLongLong(&isNumber);
    // Text that reads as a number works too: "42" gives 42, while "abc" or a null argument falls
    // back to the session's user.
    s.userId = m_argument.isValid() && !m_argument.isNull() && isNumber ? id : m_deps.currentUserId();
    startDetached(getUserData(), QStringLiteral("user profile read"));
    m_scrollListener =
        s.scrollController.listen(this, [this] { onScrolled(state().scrollController.value().offset); });
}

void MyContentListLogic::onClose() {
    // Cut before the base closes, so that no scroll change arrives during the shutdown.
    QObject::disconnect(m_scrollListener);
    CommunityContentListLogic::onClose();
}

void MyContentListLogic::onScrolled(double offset) {
    // The comparison is strict: where W(170) is 170, an offset of 170 keeps white and 171 turns
    // dark. The colour is written only when it differs, since each change makes the page build its
    // bar again.
    const QString colour = offset > W(kTitleSwitch) ? QStringLiteral("#333333") : QStringLiteral("#ffffff");
    if (state().titleColor.value() != colour)
        state().titleColor = colour;
}

void MyContentListLogic::onDetailResult(const MomentPostInfo& post, int index, const QVariant& result) {
    // Any other result, including none at all after a plain back, reads the row again.
    if (result.toString() == QStringLiteral("delete"))
        removeRow(post, index);
    else
        startDetached(updateListItem(post, index), QStringLiteral("post re-read"));
}

QCoro::Task<void> MyContentListLogic::getUserData() {
    QPointer<MyContentListLogic> self(this);
    std::optional<UserModelEntity> user =
        co_await api::call(&ApiUserProvider::getUserInfoById, state().userId);
    if (!self)
        co_return;
    // A failed read stores nullopt too, so the header falls back to its placeholders.
    state().userInfo = user;
    update({state().refreshId});
    if (user && isMyselfHomePage()) {
        m_deps.storeUserInfo(user->toJson());
        m_deps.setCurrentUser(*user);
    }
}

QCoro::Task<std::optional<PagingData<MomentPostInfo>>> MyContentListLogic::loadData(PagingParams params) {
    Json query = params.toJson();
    if (isMyselfHomePage())
        co_return co_await api::call(&ApiCommunityProvider::getMomentPostsMeList, std::move(query));
    // Only the request for another user's posts names the user.
    query["userId"] = state().userId;
    co_return co_await api::call(&ApiCommunityProvider::getMomentPostsOtherList, std::move(query));
}

QCoro::Task<void> MyContentListLogic::refreshAll() {
    QPointer<MyContentListLogic> self(this);
    // Awaited before the posts, and the logic may be gone by the time it ends.
    co_await getUserData();
    if (self)
        co_await refreshData();
}

void MyContentListLogic::reportContent() {
    if (!m_deps.isLogin()) {
        m_deps.toNamed(QStringLiteral("/loginPage"));
        return;
    }
    // The id is 0 while no profile has been read.
    const qint64 id = state().userInfo ? state().userInfo->id.value_or(0) : 0;
    QPointer<MyContentListLogic> self(this);
    m_deps.report(id, [self, id] {
        if (self)
            startDetached(self->blockUser(id), QStringLiteral("user block"));
    });
}

QCoro::Task<void> MyContentListLogic::blockUser(qint64 userId) {
    QPointer<MyContentListLogic> self(this);
    const bool ok = co_await api::call(&ApiCommunityProvider::momentBlocks, userId);
    if (self && ok)
        m_deps.close();
}

QCoro::Task<void> MyContentListLogic::updateBackground() {
    QPointer<MyContentListLogic> self(this);
    // The function is copied to a local before the call, here and for crop and upload: a coroutine
    // lambda reads its captures from the function object, which would die with the logic during
    // the wait.
    auto pick = m_deps.pickImage;
    const QString picked = co_await pick();
    if (!self || picked.isEmpty())
        co_return;
    // a file that is no picture fails here rather than on the crop page
    if (!QImageReader(picked).canRead()) {
        m_deps.errorToast(QStringLiteral("保存失败"));
        co_return;
    }
    auto crop = m_deps.cropImage;
    const QString cropped = co_await crop(picked, kBackgroundRatio);
    if (!self || cropped.isEmpty())
        co_return;
    // Shown only now, so the overlay does not lie over the picker or the crop page.
    m_deps.showLoading();
    auto upload = m_deps.uploadBackground;
    const std::optional<QString> key = co_await upload(cropped);
    if (!self)
        co_return;
    if (!key) {
        m_deps.dismissLoading();
        m_deps.errorToast(QStringLiteral("保存失败"));
        co_return;
    }
    const std::optional<Json> reply = co_await api::call(&ApiUserProvider::updateBackground, *key);
    if (!self || !reply || !reply->is_object())
        co_return;
    const UserModelEntity user = UserModelEntity::fromJson(*reply);
    state().userInfo = user;
    update({state().refreshId});
    m_deps.setCurrentUser(user);
    m_deps.toast(QStringLiteral("保存成功"));
}

void MyContentListLogic::pageBack() {
    // The first back only removes the overlay and keeps the page; the next one closes it. A
    // running upload is not stopped.
    if (m_deps.isLoading()) {
        m_deps.dismissLoading();
        return;
    }
    m_deps.close();
}
