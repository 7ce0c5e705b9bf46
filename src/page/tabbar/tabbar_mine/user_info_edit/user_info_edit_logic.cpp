/*
 * Holds two controllers for the user's profile: one opens the edit pages and changes the avatar,
 * the other submits a single text value. Both save in the same order: show loading, send, dismiss,
 * check that the reply is a JSON object, replace the session's user, and then give feedback if the
 * page is still open. A page closed during the request therefore still gets its change into the
 * session. The text editor's hints read that same session user.
 */
#include "page/tabbar/tabbar_mine/user_info_edit/user_info_edit_logic.h"

#include "common/api/api_service.h"
#include "common/global/global_bloc.h"
#include "common/http/ui_hooks.h"
#include "page/login/login_routes.h"
#include "page/tabbar/tabbar_mine/mine_routes.h"

#include <QImageReader>
#include <QPointer>

namespace {
// Profile changes replace the session's user; only a phone change rewrites the stored copy.
void replaceSessionUser(const Json& reply) {
    // The user is rebuilt entirely from the reply, not merged with the old one; both callers first
    // check that it is a JSON object.
    if (GlobalBloc* bloc = Get::find<GlobalBloc>())
        bloc->state().userInfo.set(UserModelEntity::fromJson(reply));
}
} // namespace

UserInfoEditLogic::UserInfoEditLogic(MineActions services, MineNavigator navigator)
    : m_services(std::move(services))
    , m_navigator(std::move(navigator)) {}

// Without a GlobalBloc this gives a default user, so callers need no null check.
UserModelEntity UserInfoEditLogic::user() {
    GlobalBloc* bloc = Get::find<GlobalBloc>();
    return bloc ? bloc->state().userInfo() : UserModelEntity{};
}

void UserInfoEditLogic::toSetNickNamePage() {
    // The enum value travels as a QVariant and is recognised by its exact type in onInit().
    m_navigator.open(MineRoutes::userInfoTextEditPage.path, QVariant::fromValue(TextEditType::nickname));
}

void UserInfoEditLogic::toSetSignaturePage() {
    m_navigator.open(MineRoutes::userInfoTextEditPage.path, QVariant::fromValue(TextEditType::signature));
}

void UserInfoEditLogic::toSetPhonePage() {
    QPointer<UserInfoEditLogic> self(this);
    // The callback can outlive this logic, so it holds a QPointer and tests it before use.
    auto rebuild = [self] {
        if (self && !self->m_closed)
            self->update();
    };
    // An unset phone and an empty one are treated alike: both lead to binding a first number
    // instead of changing one.
    if (!user().phone.value_or(QString()).isEmpty())
        m_navigator.open(MineRoutes::userChangePhonePage.path, {}, rebuild);
    else
        m_navigator.open(LoginRoutes::authLoginBindPhonePage.path,
                         QVariantMap{{QStringLiteral("token"), QString()}}, rebuild);
}

QCoro::Task<void> UserInfoEditLogic::willPresentPhotos() {
    QPointer<UserInfoEditLogic> self(this);
    // copied now: once the upload runs the page may close, and the new avatar is still saved
    const MineActions services = m_services;
    // All three services are needed; if one is unset, the tap ends without a message.
    if (!services.pickImage || !services.cropSquare || !services.upload)
        co_return;
    const QString picked = co_await services.pickImage();
    if (picked.isEmpty() || !self)
        co_return;
    // Refuses a file that no image reader recognises before the crop step is started.
    if (!QImageReader(picked).canRead()) {
        UiHooks::toast(QStringLiteral("保存失败"));
        co_return;
    }
    const QString cropped = co_await services.cropSquare(picked);
    // The last point where closing the page stops the change. From the upload on, self matters
    // just for the final toast.
    if (cropped.isEmpty() || !self || m_closed)
        co_return;
    UiHooks::loading();
    // Copied because onProgress is a member, and the logic may be destroyed while the upload still
    // reports.
    const std::function<void(double)> report = onProgress;
    // named before the co_await: GCC 12 destroys a capturing lambda written inside it twice
    const MineActions::Progress reportSent = [report](qint64 sent, qint64 total) {
        // Skips reports without a known total, which would divide by zero; 512 of 2048 bytes
        // reports 0.25.
        if (report && total > 0)
            report(double(sent) / double(total));
    };
    const std::optional<QString> key = co_await services.upload(cropped, reportSent);
    if (!key) {
        // Each path after loading() has to dismiss it, the failed upload included.
        UiHooks::dismiss();
        UiHooks::toast(QStringLiteral("保存失败"));
        co_return;
    }
    const std::optional<Json> reply = co_await api::call(&ApiUserProvider::updateAvatar, *key);
    UiHooks::dismiss();
    if (!reply || !reply->is_object())
        co_return;
    replaceSessionUser(*reply);
    if (self && !m_closed)
        UiHooks::toast(QStringLiteral("保存成功"));
}

// ---- text edit -------------------------------------------------------------------------------

QString UserInfoTextEditState::getTitle() const {
    // The type stays unset when the page was opened without a usable argument; the title is then
    // empty.
    if (!type)
        return {};
    switch (*type) {
    case TextEditType::nickname:
        return QStringLiteral("修改昵称");
    case TextEditType::signature:
        return QStringLiteral("个性签名");
    case TextEditType::wechat:
        return QStringLiteral("修改微信号");
    }
    return {};
}

QString UserInfoTextEditState::getTitle2() const {
    if (!type)
        return {};
    switch (*type) {
    case TextEditType::nickname:
        return QStringLiteral("输入昵称");
    case TextEditType::signature:
        return QStringLiteral("输入签名");
    case TextEditType::wechat:
        return QStringLiteral("输入微信号");
    }
    return {};
}

QString UserInfoTextEditState::getPlaceholderValue() const {
    if (!type)
        return {};
    // The hint is the user's current value, with a prompt when there is none.
    const UserModelEntity u = UserInfoEditLogic::user();
    switch (*type) {
    case TextEditType::nickname:
        // an empty nickname is a value too: it gives an empty hint
        return u.nickname.value_or(QStringLiteral("请输入昵称"));
    // Unlike the nickname, an empty signature also falls back to the prompt.
    case TextEditType::signature: {
        const QString s = u.signature.value_or(QString());
        return s.isEmpty() ? QStringLiteral("请输入个性签名") : s;
    }
    case TextEditType::wechat:
        // As with the nickname, just an unset value gives the prompt; an empty one stays an empty
        // hint.
        return u.wechat.value_or(QStringLiteral("请输入微信号"));
    }
    return {};
}

UserInfoTextEditLogic::UserInfoTextEditLogic(QVariant argument, MineActions services, MineNavigator navigator)
    : m_argument(std::move(argument))
    , m_services(std::move(services))
    , m_navigator(std::move(navigator)) {}

void UserInfoTextEditLogic::onInit() {
    // An argument of another type, or none, leaves the type unset, and onSubmit() then does
    // nothing.
    if (m_argument.metaType() == QMetaType::fromType<TextEditType>())
        state.type = m_argument.value<TextEditType>();
}

void UserInfoTextEditLogic::setText(const QString& text) {
    state.text = text.left(kMaxLength);
    // The text isn't trimmed, so spaces alone are enough to enable submitting.
    state.isSubmitEnable.set(!state.text.isEmpty());
}

QCoro::Task<void> UserInfoTextEditLogic::onSubmit() {
    if (!state.isSubmitEnable() || !state.type)
        co_return;
    QPointer<UserInfoTextEditLogic> self(this);
    Q_EMIT unFocusRequested();
    // The type selects a member function, so the three kinds of text share one request path below.
    QCoro::Task<std::optional<Json>> (ApiUserProvider::*send)(QString) = nullptr;
    switch (*state.type) {
    case TextEditType::nickname:
        send = &ApiUserProvider::updateNickname;
        break;
    case TextEditType::signature:
        send = &ApiUserProvider::updateSignature;
        break;
    case TextEditType::wechat:
        send = &ApiUserProvider::updateWechat;
        break;
    }
    if (!send)
        co_return;
    // back() may destroy this logic; the local copy keeps the function alive while it runs.
    const MineNavigator navigator = m_navigator;
    UiHooks::loading();
    // the text as typed, spaces included
    const std::optional<Json> reply = co_await api::call(send, state.text);
    UiHooks::dismiss();
    if (!reply || !reply->is_object())
        co_return;
    replaceSessionUser(*reply);
    // The session is already updated here. A closed page skips the toast and also back(), which
    // would otherwise leave whichever page is now on top.
    if (!self || m_closed)
        co_return;
    UiHooks::toast(QStringLiteral("更新成功"));
    if (navigator.back)
        navigator.back();
}
