#pragma once
// Downloads on a plain client of their own: none of the service's headers or interceptors.
// A download that receives nothing for the inactivity time-out fails instead of hanging; a
// failed or cancelled download leaves no partial file.
#include "common/base/task_guard.h"
#include "common/http/dio_error.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <optional>

struct DownloadResult {
    std::optional<DioError> error;
    int statusCode = 0;
    QByteArray bytes; // downloadBytes only
    bool ok() const { return !error.has_value(); }
    QString message() const { return error ? error->message : QString(); }
};

class DownloadUtil {
public:
    using Progress = std::function<void(qint64 received, qint64 total)>;

    static inline const QString kCancelled = QStringLiteral("下载已取消");
    static inline const QString kTimedOut = QStringLiteral("下载超时");

    // Streams a GET of url into savePath. progress gets (received, total or -1).
    static QCoro::Task<DownloadResult>
    downloadFile(QString url, QString savePath, CancellationToken cancelToken = {}, Progress progress = {});
    static QCoro::Task<DownloadResult> downloadBytes(QString url, CancellationToken cancelToken = {});
    // The font files and archives the app takes: larger ones are refused while they arrive.
    static constexpr qint64 kMaxFontBytes = 200LL * 1024 * 1024;

    // The cache path ({md5}.svg / {md5}.mp4), downloading when missing; none on failure.
    static QCoro::Task<std::optional<QString>> loadImageFileAtURL(QString url);
    static QCoro::Task<std::optional<QString>> loadVideoFileAtURL(QString url);

    // Downloads a font into the font folder (the theme font folder when isDownLoadTheme) as
    // {family}.ttf, unpacking it when the file is an archive. The download stays in memory and is
    // unpacked and written on the io pool, so the archive never touches the disk and this thread
    // keeps serving other downloads meanwhile; an archive's uncompressed font is written while it
    // arrives, and only checked there (fileName, the archive's own name, names no file).
    // Ends once the font file is in place; fails with the download's or the unpacking's message.
    static QCoro::Task<DownloadResult> downloadFontFile(QString url, QString fileName, QString family,
                                                        Progress progress = {},
                                                        CancellationToken cancelToken = {},
                                                        bool isDownLoadTheme = false);

    // Silence after which a download gives up (30 s unless a test shortens it).
    static void setInactivityTimeoutMs(int ms);
    static int inactivityTimeoutMs();
};
