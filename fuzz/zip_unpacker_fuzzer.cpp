// Any bytes as a zip archive from outside: unpacking must never crash, never write outside its
// target folder, never make a link and leave nothing behind when it fails.
#include "common/utils/zip_unpacker.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer archive(&bytes);
    archive.open(QIODevice::ReadOnly);

    QTemporaryDir root;
    if (!root.isValid())
        return 0;
    const QString target = root.filePath(QStringLiteral("target"));
    const ZipOutcome r = ZipUnpacker::unpackAll(&archive, target, ZipLimits{1 << 20, 64});

    // the root holds the target folder and nothing else
    const QStringList top =
        QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (top != QStringList{QStringLiteral("target")})
        std::abort();
    const QString realTarget = QFileInfo(target).canonicalFilePath();
    int files = 0;
    QDirIterator it(target, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink() || !info.canonicalFilePath().startsWith(realTarget + '/'))
            std::abort();
        files += info.isFile();
    }
    if (!r.ok() && files != 0)
        std::abort();
    if (r.ok() && files != r.files.size())
        std::abort();
    return 0;
}
