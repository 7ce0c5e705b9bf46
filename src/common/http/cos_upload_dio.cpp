/*
 * Uploads a local file to object storage in two requests: the API service signs a key, then a PUT
 * carries the bytes to the host named in that signature. The upload first checks that the path may
 * leave the machine, then builds the key once, so the signature, the target URL and the returned
 * result agree. Each failure ends the coroutine early with a text in the result. The transfer runs
 * through sendOnManager on a manager that lives only for this one upload.
 */
#include "common/http/cos_upload_dio.h"

#include "common/api/api_service.h"
#include "common/base/get.h"
#include "common/global/global.h"
#include "common/global/global_bloc.h"
#include "common/http/dio_util.h"
#include "common/utils/common_utils.h"
#include "common/utils/encrypt_util.h"
#include "common/utils/picked_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QStandardPaths>

namespace {
constexpr int kTimeoutMs = 60 * 1000;
// The storage answers a PUT with an empty or tiny body; more than this is no storage reply.
constexpr qint64 kMaxReplyBytes = 64 * 1024;
const QString kSignFail = QStringLiteral("getStsDirectSign fail");
const QString kUploadFail = QStringLiteral("上传失败 ");

// Gives 0 when GlobalBloc is not registered or the user has no id, so keys can still be built
// then.
qint64 currentUserId() {
    if (!Get::isRegistered<GlobalBloc>())
        return 0;
    return GlobalBloc::to().state().userInfo.value().id.value_or(0);
}

// The extension with its dot, counted from the last dot of the file name; a name that starts
// with its only dot has none.
QString extensionOf(const QString& localPath) {
    const QString name = QFileInfo(localPath).fileName();
    const qsizetype dot = name.lastIndexOf('.');
    return dot > 0 ? name.mid(dot) : QString();
}

bool isLoopback(const QString& host) {
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // Only a literal IP parses here; any other host name gives a null address and counts as not
    // loopback, with no DNS lookup.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// A missing key and a non-string value both come back empty, so callers need only one check.
QString stringAt(const Json& map, const char* key) {
    const Json* v = json::find(map, key);
    return v && v->is_string() ? QString::fromStdString(v->get<std::string>()) : QString();
}

CosUploadResult failed(const QString& text) {
    return CosUploadResult{std::nullopt, text};
}
} // namespace

// The ranges are tested in ascending order, so each bound also relies on those before it: avatar
// (3) goes to /users/, asset_file (10) to /space/, system_asset_image (12) to the shared template
// folder, moment_image (17) to /moment/. Reordering the enum moves uploads to other prefixes.
QString CommonUtils::getResourcePath(ResourceType resourceType) {
    const int position = static_cast<int>(resourceType);
    const QString u = EncryptUtil::encodeMd5(QString::number(currentUserId()));
    if (position <= 6)
        return QStringLiteral("/users/") + u + '/';
    if (position <= 10)
        return QStringLiteral("/space/") + u + '/';
    if (position <= 15)
        return QStringLiteral("/system/template/");
    return QStringLiteral("/moment/") + u + '/';
}

// For user 42 and avatar "/c/a.png" this gives "/users/", md5("42"), "/42", md5("/c/a.png"),
// ".png". The path is hashed, not the content, so the same path, user and prefix give the same key
// again.
QString CosUploadDio::getResourcePath(const QString& localPath, ResourceType resourceType) {
    return CommonUtils::getResourcePath(resourceType) + QString::number(currentUserId()) +
           EncryptUtil::encodeMd5(localPath) + extensionOf(localPath);
}

QUrl CosUploadDio::storageUrl(const QString& cosHost, const QString& key) {
    QUrl url;
    url.setAuthority(cosHost, QUrl::StrictMode);
    // The signature's host must be a bare authority: user info or a slash would change where the
    // request goes.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || cosHost.contains('/'))
        return {};
    QString scheme =
        Global::setting(QStringLiteral("cosScheme"), QStringLiteral("MIVORA_COS_SCHEME"), {}).toLower();
    // An unset or unknown setting such as "ftp" falls back by host: "localhost:9000" gets http,
    // other names https.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        scheme = isLoopback(url.host()) ? QStringLiteral("http") : QStringLiteral("https");
    url.setScheme(scheme);
    // Decoded mode takes the key literally: a '%', '?' or '#' from the extension is escaped and
    // stays in the path.
    url.setPath(key, QUrl::DecodedMode);
    return url.isValid() ? url : QUrl();
}

bool CosUploadDio::mayUpload(const QString& localPath) {
    if (PickedFiles::contains(localPath))
        return true;
    const QString file = QFileInfo(localPath).canonicalFilePath();
    const QString cache =
        QFileInfo(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).canonicalFilePath();
    // The added slash keeps a sibling such as "cache2" out. The empty checks matter: a missing
    // file has no canonical path, and an empty cache path would leave "/" as the prefix, matching
    // any absolute Unix path.
    return !file.isEmpty() && !cache.isEmpty() && file.startsWith(cache + '/');
}

QCoro::Task<std::optional<Json>> CosUploadDio::getStsDirectSign(QString key) {
    co_return co_await ApiService::to().commonProvider().cosDirectSign(std::move(key));
}

QCoro::Task<CosUploadResult> CosUploadDio::upload(QString localPath, ResourceType resourceType,
                                                  Progress onProgress, Success onSuccess) {
    if (!mayUpload(localPath))
        co_return failed(kUploadFail + QStringLiteral("只能上传应用缓存中的文件或本次选择的文件"));

    // The type comes from the extension only; a name without one ("README") is plain bytes.
    const QFileInfo info(localPath);
    const QMimeType mime =
        info.suffix().isEmpty()
            ? QMimeType()
            : QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    const QString key = getResourcePath(localPath, resourceType);

    const std::optional<Json> sign = co_await getStsDirectSign(key);
    if (!sign)
        co_return failed(kSignFail);
    const QString cosHost = stringAt(*sign, "cosHost");
    const QString authorization = stringAt(*sign, "authorization");
    const QString securityToken = stringAt(*sign, "securityToken");
    const QUrl target = storageUrl(cosHost, key);
    if (authorization.isEmpty() || securityToken.isEmpty() || !target.isValid())
        co_return failed(kSignFail);

    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        co_return failed(kUploadFail + file.errorString());

    RequestOptions o;
    o.method = "PUT";
    o.path = target.toString(QUrl::FullyEncoded);
    o.headers.set(QStringLiteral("Content-Length"), QString::number(file.size()));
    // sendOnManager sets contentType after these headers, so that value replaces this one: "a.png"
    // goes out as image/png.
    o.headers.set(QStringLiteral("Content-Type"), QStringLiteral("application/octet-stream"));
    o.headers.set(QStringLiteral("Authorization"), authorization);
    o.headers.set(QStringLiteral("x-cos-security-token"), securityToken);
    o.headers.set(QStringLiteral("Host"), cosHost);
    // An empty type cannot be sent; an unknown kind keeps the plain-bytes type set above.
    o.contentType =
        !mime.isValid() || mime.isDefault() ? QStringLiteral("application/octet-stream") : mime.name();
    o.responseType = ResponseType::bytes;
    o.connectTimeoutMs = kTimeoutMs;
    o.receiveTimeoutMs = kTimeoutMs;
    // Counted from the last progress report: a stalled transfer ends, a long one does not.
    o.sendTimeoutMs = kTimeoutMs;
    // A signed PUT goes to the signed host only.
    o.followRedirects = false;
    o.maxReplyBytes = kMaxReplyBytes;
    // Redirects are not followed, so a 302 arrives here as a plain status and fails the upload.
    o.validateStatus = [](int status) { return status >= 200 && status < 300; };

    // A plain client of its own: none of the shared client's interceptors, headers or options.
    QNetworkAccessManager nam;
    const DioResult sent = co_await sendOnManager(&nam, o, &file, onProgress);
    if (!sent.ok())
        co_return failed(kUploadFail + sent.error->message);
    if (onSuccess)
        onSuccess(key);
    co_return CosUploadResult{key, {}};
}
