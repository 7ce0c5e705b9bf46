/*
 * Finds ffmpeg and ffprobe, and fetches them from a zip archive when asked. The download is hashed
 * while it is written to a temporary file, which becomes the archive only after the transfer
 * succeeded and the hash equals the pinned one. The archive is then unpacked into the tool folder
 * and deleted. Lookup and target folder are replaceable functions that the constructor fills in
 * when empty, so the methods call them without a check.
 */
#include "page/tabbar/tabbar_home/desktop/media_tool_installer.h"

#include "common/global/global.h"

#include "common/utils/ffmpeg_util.h"
#include <QCoroNetworkReply>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QStandardPaths>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

SystemMediaToolInstaller::SystemMediaToolInstaller(Deps deps)
    : m_deps(std::move(deps)) {
    if (!m_deps.lookup)
        // the same resolution the media tool runs with: the system's tool, else the installer's folder
        m_deps.lookup = [](const QString& name) {
            // Any name other than "ffmpeg" is answered with the ffprobe path.
            return name == QStringLiteral("ffmpeg") ? FFmpegUtil::ffmpegPath() : FFmpegUtil::ffprobePath();
        };
    if (!m_deps.toolFolder)
        m_deps.toolFolder = &SystemMediaToolInstaller::defaultToolFolder;
}

QString SystemMediaToolInstaller::executableName(const QString& name) {
#ifdef Q_OS_WIN
    return name + QStringLiteral(".exe");
#else
    return name;
#endif
}

QString SystemMediaToolInstaller::defaultToolFolder() {
    return FFmpegUtil::toolDirectory();
}

QString SystemMediaToolInstaller::archiveFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/ffmpeg/archive");
}

QString SystemMediaToolInstaller::pinnedSha256() {
    // Trimmed and lowercased because setupWindows() compares it as text with toHex(), which gives
    // lowercase digits.
    return Global::setting(kPinSetting, QStringLiteral("MIVORA_FFMPEG_ARCHIVE_SHA256"), {})
        .trimmed()
        .toLower();
}

bool SystemMediaToolInstaller::isPresent() {
    // One tool without the other counts as absent.
    return !m_deps.lookup(QStringLiteral("ffmpeg")).isEmpty() &&
           !m_deps.lookup(QStringLiteral("ffprobe")).isEmpty();
}

// Without a pin it returns before any request is made. The progress callback may be empty. Locals
// live in the coroutine frame, so the network manager, file and hash survive the wait.
QCoro::Task<bool> SystemMediaToolInstaller::setupWindows(QString url, ProgressCallback progress) {
    const QString pin = pinnedSha256();
    if (pin.isEmpty()) {
        qInfo("media tool: no pinned archive checksum (%s), not downloading", qPrintable(kPinSetting));
        co_return false;
    }
    // QSaveFile does not create missing folders.
    QDir().mkpath(archiveFolder());
    const QString archive = archiveFolder() + QStringLiteral("/ffmpeg-win64.zip");

    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    // Follows redirects, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = manager.get(request);
    QSaveFile out(archive);
    if (!out.open(QIODevice::WriteOnly)) {
        // The request was already sent, so it has to be stopped here.
        reply->abort();
        reply->deleteLater();
        qWarning("media tool: cannot write %s", qPrintable(archive));
        co_return false;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    bool writeFailed = false;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        // The same bytes go to the hash and the file in arrival order, so the digest describes
        // what is on disk. The captures are references to coroutine locals.
        const QByteArray chunk = reply->readAll();
        hash.addData(chunk);
        if (out.write(chunk) != chunk.size())
            writeFailed = true;
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64 total) {
        if (progress)
            progress({MediaToolProgress::Phase::downloading, total, received});
    });
    co_await qCoro(reply).waitForFinished();
    // Bytes still buffered at the end belong to the archive too; leaving them out would change the
    // hash and cut the file short.
    const QByteArray rest = reply->readAll();
    hash.addData(rest);
    out.write(rest);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool transferOk = reply->error() == QNetworkReply::NoError && status == 200 && !writeFailed;
    reply->deleteLater();
    if (!transferOk) {
        out.cancelWriting();
        qWarning("media tool: download failed (status %d)", status);
        co_return false;
    }
    if (QString::fromLatin1(hash.result().toHex()) != pin) {
        out.cancelWriting();
        qWarning("media tool: archive checksum does not match the pinned one; nothing unpacked");
        co_return false;
    }
    // Has to precede unpacking: until the commit, the data is not under the archive's name.
    if (!out.commit()) {
        qWarning("media tool: cannot save %s", qPrintable(archive));
        co_return false;
    }
    if (progress)
        progress({MediaToolProgress::Phase::decompressing, 0, 0});
    const bool ok = unpackTools(archive, m_deps.toolFolder());
    // Removed whether or not unpacking worked, so a later set-up downloads again.
    QFile::remove(archive);
    if (progress)
        progress({MediaToolProgress::Phase::inactive, 0, 0});
    co_return ok;
}

bool SystemMediaToolInstaller::unpackTools(const QString& zipPath, const QString& folder) {
    QuaZip zip(zipPath);
    if (!zip.open(QuaZip::mdUnzip))
        return false;
    const QStringList wanted{QStringLiteral("ffmpeg.exe"), QStringLiteral("ffprobe.exe"),
                             QStringLiteral("ffmpeg"), QStringLiteral("ffprobe")};
    QDir().mkpath(folder);
    QSet<QString> written;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        // only the base name counts: nothing can land outside the folder
        const QString base = QFileInfo(zip.getCurrentFileName()).fileName();
        // An entry such as "build/bin/ffmpeg.exe" matches by "ffmpeg.exe"; when a base name occurs
        // twice, the first one is taken.
        if (!wanted.contains(base) || written.contains(base))
            continue;
        QuaZipFile entry(&zip);
        if (!entry.open(QIODevice::ReadOnly))
            return false;
        // If a step below fails before the commit, a tool already at this path stays as it was.
        QSaveFile target(folder + '/' + base);
        if (!target.open(QIODevice::WriteOnly))
            return false;
        while (!entry.atEnd()) {
            // Reads at most 1 MiB at a time, so memory use does not grow with the tool's size. An
            // empty read before the end counts as failure.
            const QByteArray chunk = entry.read(1 << 20);
            if (chunk.isEmpty() || target.write(chunk) != chunk.size())
                return false;
        }
        entry.close();
        if (!target.commit())
            return false;
        // Adds the execute bits to the existing permissions; it needs the committed file at its
        // final path.
        QFile::setPermissions(folder + '/' + base, QFile::permissions(folder + '/' + base) |
                                                       QFileDevice::ExeOwner | QFileDevice::ExeUser);
        written.insert(base);
    }
    const auto has = [&](const QString& n) { return written.contains(n + ".exe") || written.contains(n); };
    return has(QStringLiteral("ffmpeg")) && has(QStringLiteral("ffprobe"));
}
