/*
 * Locates, empties and checks files in folders under the app's cache location. Folders are created
 * on demand, so callers need not prepare them.
 */
#include "widget/dynamic_box/dynamic_box_media.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace DynamicBoxMedia {

QString videoDirectoryPath() {
    const QString dir =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/video/");
    QDir().mkpath(dir);
    return dir;
}

void deleteCacheCompositeFile() {
    const QString dir =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/CacheComposite");
    QDir d(dir);
    // removeRecursively does not follow links out of the folder.
    if (d.exists() && !QFileInfo(dir).isSymLink())
        d.removeRecursively();
    QDir().mkpath(dir);
}

bool isInsideFolder(const QString& path, const QString& folder) {
    if (path.isEmpty() || folder.isEmpty())
        return false;
    // A link is refused here, before canonicalFilePath would resolve it to its target.
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile())
        return false;
    const QString root = QDir(folder).canonicalPath();
    const QString file = info.canonicalFilePath();
    // The added slash keeps a sibling such as "video2" from passing as "video". A missing folder
    // has an empty canonical path and fails.
    return !root.isEmpty() && file.startsWith(root + QLatin1Char('/'));
}

} // namespace DynamicBoxMedia
