#include "common/utils/zip_unpacker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

namespace {
constexpr qint64 kChunk = 64 * 1024;

// Copies the current entry into out, counting against the remaining budget.
// Returns an error text, or empty.
QString copyEntry(QuaZip& zip, QIODevice& out, qint64& budget) {
    QuaZipFile in(&zip);
    if (!in.open(QIODevice::ReadOnly))
        return ZipUnpacker::kCorrupt;
    QByteArray buf(kChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buf.data(), kChunk);
        if (n < 0) {
            in.close();
            return ZipUnpacker::kCorrupt;
        }
        if (n == 0)
            break;
        budget -= n;
        if (budget < 0) {
            in.close();
            return ZipUnpacker::kTooLarge;
        }
        if (out.write(buf.constData(), n) != n) {
            in.close();
            return ZipUnpacker::kWriteFailed;
        }
    }
    in.close();
    // the CRC is checked when the entry closes
    return in.getZipError() == UNZ_OK ? QString() : ZipUnpacker::kCorrupt;
}

bool isDirectoryEntry(const QuaZipFileInfo64& info) {
    return info.name.endsWith('/') || info.name.endsWith('\\');
}

// Checks the entry count and the sizes the archive declares before anything is written.
QString precheck(QuaZip& zip, const ZipLimits& limits) {
    const int count = zip.getEntriesCount();
    if (count < 0)
        return ZipUnpacker::kCorrupt;
    if (count > limits.maxEntries)
        return ZipUnpacker::kTooLarge;
    return {};
}
} // namespace

std::optional<QString> ZipUnpacker::entryTarget(const QString& targetDir, const QString& entryName) {
    QString name = entryName;
    name.replace('\\', '/');
    if (name.isEmpty() || name.startsWith('/') || name.contains(QChar(0)))
        return std::nullopt;
    if (name.size() >= 2 && name.at(1) == ':') // a drive letter
        return std::nullopt;
    const QStringList parts = name.split('/', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    for (const QString& p : parts)
        if (p == QLatin1String("..") || p == QLatin1String("."))
            return std::nullopt;
    const QString base = QDir::cleanPath(QFileInfo(targetDir).absoluteFilePath());
    const QString out = QDir::cleanPath(base + '/' + parts.join('/'));
    if (!out.startsWith(base + '/'))
        return std::nullopt;
    return out;
}

bool ZipUnpacker::isZipFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return isZipData(f.read(4));
}

bool ZipUnpacker::isZipData(const QByteArray& bytes) {
    const QByteArray head = bytes.left(4);
    return head == QByteArray("PK\x03\x04", 4) || head == QByteArray("PK\x05\x06", 4);
}

ZipOutcome ZipUnpacker::unpackAll(const QString& zipPath, const QString& targetDir, const ZipLimits& limits) {
    QFile f(zipPath);
    if (!f.open(QIODevice::ReadOnly))
        return {kCorrupt, {}};
    return unpackAll(&f, targetDir, limits);
}

ZipOutcome ZipUnpacker::unpackAll(QIODevice* archive, const QString& targetDir, const ZipLimits& limits) {
    ZipOutcome result;
    if (!QDir().mkpath(targetDir))
        return {kWriteFailed, {}};
    const QString realTarget = QFileInfo(targetDir).canonicalFilePath();
    QuaZip zip(archive);
    zip.setAutoClose(false);
    if (!zip.open(QuaZip::mdUnzip))
        return {kCorrupt, {}};
    auto fail = [&](const QString& error) {
        for (const QString& written : std::as_const(result.files))
            QFile::remove(written);
        zip.close();
        return ZipOutcome{error, {}};
    };
    if (QString e = precheck(zip, limits); !e.isEmpty())
        return fail(e);

    qint64 budget = limits.maxTotalBytes;
    int seen = 0;
    QSet<QString> taken;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        if (++seen > limits.maxEntries)
            return fail(kTooLarge);
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info))
            return fail(kCorrupt);
        const std::optional<QString> target = entryTarget(targetDir, info.name);
        if (!target)
            return fail(kUnsafeEntry);
        if (info.isSymbolicLink())
            continue; // links are never made
        if (isDirectoryEntry(info)) {
            if (!QDir().mkpath(*target))
                return fail(kWriteFailed);
            continue;
        }
        if (info.uncompressedSize > quint64(std::max<qint64>(budget, 0)))
            return fail(kTooLarge);
        // two entries for one file: which one the user meant is unknowable
        if (taken.contains(*target))
            return fail(kCorrupt);
        taken.insert(*target);
        const QString parent = QFileInfo(*target).absolutePath();
        if (!QDir().mkpath(parent))
            return fail(kWriteFailed);
        // a folder that already stood there as a link must not carry the file elsewhere
        const QString realParent = QFileInfo(parent).canonicalFilePath();
        if (realParent != realTarget && !realParent.startsWith(realTarget + '/'))
            return fail(kUnsafeEntry);
        if (QFileInfo(*target).isSymLink() || QFileInfo(*target).isDir())
            return fail(kUnsafeEntry);
        QSaveFile out(*target);
        if (!out.open(QIODevice::WriteOnly))
            return fail(kWriteFailed);
        if (QString e = copyEntry(zip, out, budget); !e.isEmpty()) {
            out.cancelWriting();
            return fail(e);
        }
        if (!out.commit())
            return fail(kWriteFailed);
        result.files << *target;
    }
    if (zip.getZipError() != UNZ_OK)
        return fail(kCorrupt);
    zip.close();
    return result;
}

ZipOutcome ZipUnpacker::extractFirst(const QString& zipPath,
                                     const std::function<bool(const QString&)>& accept,
                                     const QString& outPath, const ZipLimits& limits) {
    QFile f(zipPath);
    if (!f.open(QIODevice::ReadOnly))
        return {kCorrupt, {}};
    return extractFirst(&f, accept, outPath, limits);
}

ZipOutcome ZipUnpacker::extractFirst(QIODevice* archive, const std::function<bool(const QString&)>& accept,
                                     const QString& outPath, const ZipLimits& limits) {
    QuaZip zip(archive);
    zip.setAutoClose(false);
    if (!zip.open(QuaZip::mdUnzip))
        return {kCorrupt, {}};
    if (QString e = precheck(zip, limits); !e.isEmpty())
        return {e, {}};
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info))
            return {kCorrupt, {}};
        if (isDirectoryEntry(info) || info.isSymbolicLink() || !accept(info.name))
            continue;
        if (info.uncompressedSize > quint64(limits.maxTotalBytes))
            return {kTooLarge, {}};
        QDir().mkpath(QFileInfo(outPath).absolutePath());
        QSaveFile out(outPath);
        if (!out.open(QIODevice::WriteOnly))
            return {kWriteFailed, {}};
        qint64 budget = limits.maxTotalBytes;
        if (QString e = copyEntry(zip, out, budget); !e.isEmpty()) {
            out.cancelWriting();
            return {e, {}};
        }
        if (!out.commit())
            return {kWriteFailed, {}};
        return {{}, {outPath}};
    }
    if (zip.getZipError() != UNZ_OK)
        return {kCorrupt, {}};
    return {};
}
