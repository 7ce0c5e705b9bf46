/*
 * Writes picture bytes under clock-based names, reads picture sizes, runs the crop hook and
 * empties the composition cache. saveImage and cropImage both take a free name from clockPath and
 * hand it to writeBytes, and an empty path tells their caller that nothing was saved.
 */
#include "common/utils/image_util.h"

#include "common/base/log_categories.h"
#include "common/utils/clock.h"
#include "common/utils/file_utils.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

QString ImageUtil::clockPath(const QString& dir, const QString& ext) {
    QString base = dir;
    if (!base.endsWith('/'))
        base += '/';
    qint64 t = Clock::nowMs();
    QString path = base + QString::number(t) + ext;
    // two pictures in one millisecond must not overwrite each other
    while (QFileInfo::exists(path))
        path = base + QString::number(++t) + ext;
    return path;
}

namespace {
// An uncommitted save file is discarded, so a failed write leaves no partial picture.
QString writeBytes(const QString& path, const QByteArray& bytes) {
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return {};
    return path;
}
} // namespace

QString ImageUtil::saveImage(const QByteArray& bytes) {
    const QString path =
        writeBytes(clockPath(FileUtils::getCompositeDirectoryPath(), QStringLiteral(".png")), bytes);
    qCDebug(lcFiles).noquote() << path;
    return path;
}

std::optional<QSizeF> ImageUtil::getImageSize(const QString& file) {
    QImageReader reader(file);
    // Keeps the fallback read in the stored orientation, matching the size taken from the header.
    reader.setAutoTransform(false);
    QSize size = reader.size();
    // Some formats do not give a size up front, so the first frame is decoded to measure it.
    if (!size.isValid()) {
        const QImage first = reader.read();
        if (first.isNull())
            return std::nullopt;
        size = first.size();
    }
    return QSizeF(size);
}

QCoro::Task<QString> ImageUtil::cropImage(QString path, std::optional<double> radio) {
    // An unset hook looks the same to the caller as leaving the crop page.
    if (!openCropPage)
        co_return QString();
    const std::optional<QByteArray> bytes = co_await openCropPage(path, radio);
    if (!bytes || bytes->isEmpty())
        co_return QString();
    QDir().mkpath(FileUtils::cacheRoot());
    co_return writeBytes(clockPath(FileUtils::cacheRoot(), QStringLiteral(".png")), *bytes);
}

void ImageUtil::deleteCacheCompositeFile() {
    // Spelt out here because getCompositeDirectoryPath would create the folder, while a missing
    // one is meant to stay missing.
    const QString dir = FileUtils::cacheRoot() + QStringLiteral("/CacheComposite");
    const QFileInfo info(dir);
    if (info.isSymLink()) {
        // never empty what a link points at: drop the link itself
        QFile::remove(dir);
        QDir().mkpath(dir);
    } else if (info.exists()) {
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
    }
}
