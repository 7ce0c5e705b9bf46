/*
 * Changes the user's nickname and avatar on the server and mirrors the result in the app-wide user
 * held by GlobalBloc. Both changes take the same path: send, build a new user from the reply,
 * store it, then bring the dialog's own fields up to date. The store step doesn't depend on the
 * dialog, so a change that finishes after it closed still reaches the rest of the app.
 */
#include "page/login/logic/user_info_logic.h"

#include "common/api/api_service.h"
#include "common/base/work_pools.h"
#include "common/global/global_bloc.h"
#include "common/http/cos_upload_dio.h"
#include "common/http/ui_hooks.h"
#include "common/utils/file_picker_util.h"
#include "common/utils/file_utils.h"

#include <QCoro/QCoroFuture>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

namespace {
// Returns an empty user when no GlobalBloc is registered, so callers need no null check and see
// absent fields instead.
UserModelEntity currentUser() {
    GlobalBloc* bloc = Get::find<GlobalBloc>();
    return bloc ? bloc->state().userInfo() : UserModelEntity{};
}
// Replaces the whole user with what the reply holds instead of patching one field. Callers first
// make sure that the reply is a JSON object.
void replaceUser(const Json& reply) {
    if (GlobalBloc* bloc = Get::find<GlobalBloc>())
        bloc->state().userInfo.set(UserModelEntity::fromJson(reply));
}
} // namespace

QString UserInfoText::nickname(const UserModelEntity& user) {
    const QString n = user.nickname.value_or(QString());
    return n.isEmpty() ? QStringLiteral("匿名用户") : n;
}

QString UserInfoText::phoneInBrackets(const UserModelEntity& user) {
    return QStringLiteral("（") + user.phone.value_or(QString()) + QStringLiteral("）");
}

QCoro::Task<QString> AccountMenuActions::clearCache(QString dir) {
    // The folder name is captured by copy because the work runs on a pool thread; the coroutine
    // waits for the future without blocking its own thread.
    QFuture<bool> done =
        QtConcurrent::run(WorkPools::io(), [dir] { return FileUtils::cleanTempDirectory(dir).complete(); });
    const bool complete = co_await done;
    co_return complete ? QStringLiteral("清理成功") : QStringLiteral("部分文件清理失败");
}

ProfileActions ProfileActions::real() {
    ProfileActions s;
    s.pickImage = []() -> QCoro::Task<QString> {
        const Picked<FilesEntity> picked = co_await FilePickerUtil::selectSingleImage();
        // A missing pick becomes an empty path, which willPresentPhotos() takes as the sign to
        // stop.
        co_return picked.value ? picked.value->file : QString();
    };
    s.upload = [](QString path,
                  std::function<void(qint64, qint64)> onProgress) -> QCoro::Task<std::optional<QString>> {
        const CosUploadResult r =
            co_await CosUploadDio::upload(path, ResourceType::avatar, std::move(onProgress));
        co_return r.key;
    };
    return s;
}

DesktopUserInfoSettingLogic::DesktopUserInfoSettingLogic(ProfileActions services)
    : m_services(std::move(services)) {
    // Nickname and avatar are copies taken at construction, for editing; phone() and hasPhone()
    // read the current user at each call.
    const UserModelEntity user = currentUser();
    nickname = user.nickname.value_or(QString());
    avatarUrl = user.avatarUrl.value_or(QString());
}

bool DesktopUserInfoSettingLogic::hasPhone() const {
    return !phone().isEmpty();
}

QString DesktopUserInfoSettingLogic::phone() const {
    return currentUser().phone.value_or(QString());
}

void DesktopUserInfoSettingLogic::onChanged(const QString& text) {
    nickname = text.left(kNicknameMaxLength);
    // Saving is offered only for a non-empty name that differs from the stored one. Typing a
    // stored name again, or clearing the field, hides the button.
    const bool show = nickname != currentUser().nickname.value_or(QString()) && !nickname.isEmpty();
    // The section is refreshed only when the answer flips, not at each keystroke.
    if (show != isShowSave) {
        isShowSave = show;
        update({QStringLiteral("save")});
    }
}

QCoro::Task<void> DesktopUserInfoSettingLogic::saveNickName() {
    QPointer<DesktopUserInfoSettingLogic> self(this);
    UiHooks::loading();
    const std::optional<Json> reply = co_await api::call(&ApiUserProvider::updateNickname, nickname);
    if (!reply || !reply->is_object())
        co_return;
    // The stored user must be replaced before onChanged() runs, because that compares against it:
    // the saved name then counts as unchanged and the button goes. If the text was edited further
    // during the wait, it still differs and the button stays.
    replaceUser(*reply);
    UiHooks::toast(QStringLiteral("保存成功"));
    if (self && !m_closed)
        onChanged(nickname);
}

QCoro::Task<void> DesktopUserInfoSettingLogic::willPresentPhotos() {
    QPointer<DesktopUserInfoSettingLogic> self(this);
    // copied now: once the upload runs the dialog may close, and the new avatar is still saved
    const ProfileActions services = m_services;
    const QString path = co_await services.pickImage();
    // A dialog destroyed while the picker was open ends the work here, before anything is
    // uploaded.
    if (path.isEmpty() || !self)
        co_return;
    // only a picture goes up as an avatar
    QImageReader reader(path);
    if (!reader.canRead()) {
        UiHooks::toast(QStringLiteral("保存失败"));
        co_return;
    }
    UiHooks::loading();
    // The callback is copied so that progress reports never reach through the dialog, which may be
    // gone by then.
    std::function<void(double)> report = onProgress;
    // named before the co_await: GCC 12 destroys a capturing lambda written inside it twice
    const std::function<void(qint64, qint64)> reportSent = [report](qint64 sent, qint64 total) {
        // Guards the division when the total is unknown or zero; 50 of 200 bytes reports 0.25.
        if (report && total > 0)
            report(double(sent) / double(total));
    };
    const std::optional<QString> key = co_await services.upload(path, reportSent);
    if (!key) {
        UiHooks::dismiss();
        UiHooks::toast(QStringLiteral("保存失败"));
        co_return;
    }
    // The server is given the uploaded object's key, not the local path.
    const std::optional<Json> reply = co_await api::call(&ApiUserProvider::updateAvatar, *key);
    if (!reply || !reply->is_object())
        co_return;
    replaceUser(*reply);
    // From here on only the dialog is concerned; the user has already been replaced.
    if (!self || m_closed)
        co_return;
    UiHooks::toast(QStringLiteral("保存成功"));
    // Taken from the replaced user, so it is the address the server answered with.
    avatarUrl = currentUser().avatarUrl.value_or(QString());
    update({QStringLiteral("avatar")});
}
