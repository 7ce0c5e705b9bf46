/*
 * Keeps one process-wide set of canonical file paths. Adding and looking up resolve a path the
 * same way, so two spellings of one file match, and a mutex guards each access to the set.
 */
#include "common/utils/picked_files.h"

#include <QFileInfo>
#include <QMutex>
#include <QSet>

namespace {
QMutex& mutex() {
    static QMutex m;
    return m;
}
QSet<QString>& files() {
    static QSet<QString> s;
    return s;
}
QString resolved(const QString& path) {
    return path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
}
} // namespace

void PickedFiles::add(const QString& path) {
    const QString p = resolved(path);
    // canonicalFilePath() is empty for a file that does not exist, so such a path is not stored.
    if (p.isEmpty())
        return;
    QMutexLocker lock(&mutex());
    files().insert(p);
}

void PickedFiles::add(const QStringList& paths) {
    for (const QString& p : paths)
        add(p);
}

bool PickedFiles::contains(const QString& path) {
    const QString p = resolved(path);
    if (p.isEmpty())
        return false;
    QMutexLocker lock(&mutex());
    return files().contains(p);
}

void PickedFiles::clear() {
    QMutexLocker lock(&mutex());
    files().clear();
}
