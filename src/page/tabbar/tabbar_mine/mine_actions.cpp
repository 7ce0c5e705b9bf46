/*
 * Supplies the real machine behind the personal pages: picture picking and cropping, avatar
 * upload, cache size and clearing, clipboard, downloads and pauses. The hooks share no state, so a
 * caller links them by handing one result to the next, as with a picked path that goes to the crop
 * and then to the upload. The logout at the end is separate: it tells the service first and then
 * ends the local session through GlobalBloc.
 */
#include "page/tabbar/tabbar_mine/mine_actions.h"

#include "common/api/api_service.h"
#include "common/base/work_pools.h"
#include "common/global/global_bloc.h"
#include "common/http/cos_upload_dio.h"
#include "common/utils/download_util.h"
#include "common/utils/file_picker_util.h"
#include "common/utils/file_utils.h"
#include "common/utils/image_util.h"
#include "page/login/logic/user_info_logic.h"

#include <QClipboard>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>
#include <QGuiApplication>
#include <QtConcurrent/QtConcurrentRun>

MineActions MineActions::real() {
    MineActions s;
    s.pickImage = []() -> QCoro::Task<QString> {
        const Picked<FilesEntity> picked = co_await FilePickerUtil::selectSingleImage();
        // A pick without a value becomes an empty path, which callers must test before they crop
        // or upload.
        co_return picked.value ? ImageUtil::imageCompressAndGetFile(picked.value->file) : QString();
    };
    s.cropSquare = [](QString path) { return ImageUtil::cropImage(std::move(path), 1.0); };
    s.upload = [](QString path, Progress progress) -> QCoro::Task<std::optional<QString>> {
        // The resource type is fixed here, so this hook serves avatars only. The key is handed on
        // as it comes, including none.
        const CosUploadResult r =
            co_await CosUploadDio::upload(path, ResourceType::avatar, std::move(progress));
        co_return r.key;
    };
    s.cacheSize = []() -> QCoro::Task<QString> {
        // The measuring runs on the I/O pool while the coroutine is suspended, so the calling
        // thread stays free.
        QFuture<QString> size =
            QtConcurrent::run(WorkPools::io(), [] { return FileUtils::getCacheDirectorySize(); });
        co_return co_await size;
    };
    s.clearCache = [] { return AccountMenuActions::clearCache(FileUtils::cacheRoot()); };
    // no Apple sign-in on this machine: it answers as a cancelled request
    s.appleSignIn = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    s.readClipboard = []() -> std::optional<QString> {
        QClipboard* c = QGuiApplication::clipboard();
        if (!c)
            return std::nullopt;
        const QString text = c->text();
        // Empty text counts as no text: a clipboard that holds only an image gives nothing, not an
        // empty string.
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    };
    s.writeClipboard = [](QString text) {
        if (QClipboard* c = QGuiApplication::clipboard())
            c->setText(text);
    };
    s.downloadBytes = [](QString url) -> QCoro::Task<std::optional<QByteArray>> {
        const DownloadResult r = co_await DownloadUtil::downloadBytes(std::move(url));
        // A failed download maps to nothing rather than to an empty array, so the two can be told
        // apart.
        co_return r.ok() ? std::optional<QByteArray>(r.bytes) : std::nullopt;
    };
    s.wait = [](int ms) -> QCoro::Task<void> { co_await QCoro::sleepFor(std::chrono::milliseconds(ms)); };
    return s;
}

QCoro::Task<void> MineAccount::logout() {
    // the token must still be attached while the service hears of the logout; without a client
    // (tools, some tests) there is no one to tell
    GlobalBloc* bloc = Get::find<GlobalBloc>();
    if (bloc && bloc->isLogin()) {
        bloc->state().endingSession = true;
        // The answer is dropped on purpose of the flow: after a failure or the 2000 ms limit the
        // local logout below still runs.
        co_await api::call(&ApiAuthProvider::logout, kLogoutWaitMs);
    }
    // looked up again: the session object may have gone while the request ran
    if (auto* still = Get::find<GlobalBloc>())
        co_await still->logout();
}
