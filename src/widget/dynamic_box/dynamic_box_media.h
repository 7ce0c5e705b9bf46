#pragma once
// The files the canvas controller needs of the app: the video cache folder and the composed-files
// folder. One place, so the app points them at its file helpers.
#include <QString>

namespace DynamicBoxMedia {
// The video cache folder, ending with "/", created when missing.
QString videoDirectoryPath();
// Empties the composed-files folder ("/CacheComposite" under the app cache: covers, snapshots,
// mask overlays, export files).
void deleteCacheCompositeFile();
// True when path names an existing regular file (not a link) inside folder.
bool isInsideFolder(const QString& path, const QString& folder);
} // namespace DynamicBoxMedia
