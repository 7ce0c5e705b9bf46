#include "widget/dynamic_box/dynamic_box_media.h"

#include "common/utils/file_utils.h"
#include "common/utils/image_util.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace DynamicBoxMedia {

QString videoDirectoryPath() {
    return FileUtils::getVideoDirectoryPath();
}

void deleteCacheCompositeFile() {
    ImageUtil::deleteCacheCompositeFile();
}

bool isInsideFolder(const QString& path, const QString& folder) {
    if (path.isEmpty() || folder.isEmpty())
        return false;
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile())
        return false;
    const QString root = QDir(folder).canonicalPath();
    const QString file = info.canonicalFilePath();
    return !root.isEmpty() && file.startsWith(root + QLatin1Char('/'));
}

} // namespace DynamicBoxMedia
