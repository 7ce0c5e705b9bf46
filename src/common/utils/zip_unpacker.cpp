/*
 * Unpacks zip archives through QuaZip under caps on bytes and entries, either whole into a folder
 * or just the first accepted entry into one file. Both ways open the archive, check its entry
 * count, then walk its directory and pour each entry through copyEntry into a QSaveFile, so a file
 * appears under its final name only once it is complete. ZipEntryStream does the single-entry job
 * while the bytes still arrive: feed parses local headers in archive order, and finish commits
 * only after comparing the result with the directory. It must therefore get the bytes from the
 * archive's start, without gaps, before finish is called.
 */
#include "common/utils/zip_unpacker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/unzip.h>
#include <zlib.h>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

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
        // The real output is counted because a declared size may be lower than what comes out. The
        // check comes before the write: with 100 KiB left, a first 64 KiB chunk leaves 36 KiB, and
        // a second one makes the budget negative and is not written.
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

// Both separators count, since some archives store backslashes in names.
bool isDirectoryEntry(const QuaZipFileInfo64& info) {
    return info.name.endsWith('/') || info.name.endsWith('\\');
}

// Checks the entry count and the sizes the archive declares before anything is written.
QString precheck(QuaZip& zip, const ZipLimits& limits) {
    const int count = zip.getEntriesCount();
    if (count < 0)
        return ZipUnpacker::kCorrupt;
    // Exactly maxEntries still passes: with a limit of 1000, 1000 entries are accepted and 1001
    // refused. Declared sizes are compared by the callers, entry by entry, before the output is
    // opened.
    if (count > limits.maxEntries)
        return ZipUnpacker::kTooLarge;
    return {};
}
} // namespace

std::optional<QString> ZipUnpacker::entryTarget(const QString& targetDir, const QString& entryName) {
    QString name = entryName;
    // Backslashes become slashes first, so the checks below see every separator. With target
    // /tmp/x, "fonts\a.ttf" ends up as /tmp/x/fonts/a.ttf.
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
    // The slash belongs to the prefix: without it, /tmp/xy would pass as lying inside /tmp/x.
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
    // Input shorter than four bytes matches neither signature. The second one is the end record,
    // with which an archive without entries starts.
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
    // canonicalFilePath is empty for a path that does not exist, so the folder has to be made
    // first. The resolved path is what each file's real parent is compared with below.
    const QString realTarget = QFileInfo(targetDir).canonicalFilePath();
    QuaZip zip(archive);
    // The device belongs to the caller and stays open when zip closes.
    zip.setAutoClose(false);
    if (!zip.open(QuaZip::mdUnzip))
        return {kCorrupt, {}};
    // Undoes the run by removing the files already committed. The entry in progress is not in
    // result.files; its QSaveFile drops the temporary file when it goes without a commit.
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
        // Counts the entries actually walked, folders and links included, and does not rely on the
        // count the archive declared.
        if (++seen > limits.maxEntries)
            return fail(kTooLarge);
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info))
            return fail(kCorrupt);
        // The name is checked before the kind of entry, so a link or folder with an unsafe name
        // fails the whole archive instead of being skipped.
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
        // Refuses early, before a file is created: with a 200 MiB limit and 150 MiB used, an entry
        // declaring 60 MiB stops here. The clamp keeps a negative budget from turning into a huge
        // unsigned number.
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
        // isSymLink looks at the path itself, while isDir follows links. Either one standing where
        // the file should go refuses the archive.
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
        // Recorded only after the commit, so fail removes nothing that this run did not put in
        // place.
        result.files << *target;
    }
    // The loop ends the same way after the last entry and on a read error; only the error code
    // tells them apart.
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
        // Entry names serve only for the choice here. The output path is the caller's, so
        // entryTarget is not needed.
        if (isDirectoryEntry(info) || info.isSymbolicLink() || !accept(info.name))
            continue;
        if (info.uncompressedSize > quint64(limits.maxTotalBytes))
            return {kTooLarge, {}};
        // The result is not checked because opening the output fails anyway when its folder is
        // missing.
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

namespace {
// Zip numbers are little-endian; joining single bytes works on any host and at any alignment.
// Going through uchar keeps bytes from 0x80 up from being sign-extended. The bytes 50 4b 03 04
// give 0x04034b50.
quint32 le32(const char* p) {
    const auto* u = reinterpret_cast<const uchar*>(p);
    return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}
quint16 le16(const char* p) {
    const auto* u = reinterpret_cast<const uchar*>(p);
    return quint16(u[0] | u[1] << 8);
}
// The fixed part of a local header; its last field, the extra length, is at offset 28 and takes
// two bytes. The name and the extra field follow.
constexpr int kLocalHeader = 30;
// Written bytes are handed to the disk in steps this large, so the final sync has little left.
constexpr qint64 kWritebackStep = 2 * 1024 * 1024;
} // namespace

// A state machine over the arriving bytes: Header leads to Skip and back for each refused entry,
// then to Write and Done for the accepted one. Off is final and means there is nothing to commit.
// Done means the bytes are complete and their CRC fits, but the file is still temporary until
// finish.
struct ZipEntryStream::Impl {
    enum class State { Header, Skip, Write, Done, Off };
    std::function<bool(const QString&)> accept;
    QString outPath;
    ZipLimits limits;
    State state = State::Header;
    QByteArray head;   // the local header being gathered
    qint64 pos = 0;    // archive bytes seen
    qint64 left = 0;   // of the entry being skipped or written
    qint64 dataAt = 0; // where the written entry's bytes start in the archive
    // The whole length of the accepted entry; size - left is what has been written so far.
    qint64 size = 0;
    quint32 crc = 0; // as the local header declares
    uLong runningCrc = 0;
    qint64 flushed = 0; // handed to the disk
    std::unique_ptr<QSaveFile> out;

    // Can be called in any state and more than once. It drops the temporary file, so outPath keeps
    // whatever it held before.
    void stop() {
        state = State::Off;
        if (out)
            out->cancelWriting();
        out.reset();
        head.clear();
    }

    // Takes what it can from data; returns how many bytes it used.
    qint64 step(const char* data, qint64 n) {
        switch (state) {
        case State::Header:
            return gather(data, n);
        case State::Skip: {
            const qint64 k = std::min(left, n);
            left -= k;
            if (left == 0)
                state = State::Header;
            return k;
        }
        case State::Write: {
            const qint64 k = std::min(left, n);
            // After stop the output is gone, so all remaining input is reported as used, which
            // ends the loop in feed.
            if (out->write(data, k) != k) {
                stop();
                return n;
            }
            runningCrc = crc32(runningCrc, reinterpret_cast<const Bytef*>(data), uInt(k));
            left -= k;
            writeBack();
            if (left == 0) {
                if (quint32(runningCrc) != crc)
                    stop();
                else
                    state = State::Done;
            }
            return k;
        }
        case State::Done:
        case State::Off:
            return n;
        }
        return n;
    }

    // Collects a header that may be split over several feeds. With an 8-byte name and a 4-byte
    // extra field, the first call takes 30 bytes, then want becomes 42, and the next call takes
    // the other 12 before entry runs.
    qint64 gather(const char* data, qint64 n) {
        qint64 want = kLocalHeader;
        if (head.size() >= kLocalHeader)
            want += le16(head.constData() + 26) + le16(head.constData() + 28);
        const qint64 k = std::min(want - qint64(head.size()), n);
        head.append(data, k);
        if (head.size() == kLocalHeader && want == kLocalHeader) {
            if (le32(head.constData()) != 0x04034b50) { // past the entries: none fitted
                stop();
                return n;
            }
            want += le16(head.constData() + 26) + le16(head.constData() + 28);
        }
        if (head.size() < want)
            return k;
        // feed adds to pos only after step returns, so the bytes taken in this call are added
        // here.
        entry(pos + k);
        return k;
    }

    // A whole local header is in head; what follows it starts at archive offset at.
    void entry(qint64 at) {
        const char* h = head.constData();
        const quint16 flags = le16(h + 6);
        const quint16 method = le16(h + 8);
        const quint32 packed = le32(h + 18);
        const quint32 plain = le32(h + 22);
        // This has to be a copy, because head is cleared before the name is used for the last
        // time; h must not be read after that either.
        const QByteArray raw = head.mid(kLocalHeader, le16(h + 26));
        // encrypted, sizes only after the data, or zip64 sizes: left to the unpacker
        if ((flags & 0x1) || (flags & 0x8) || packed == 0xffffffffu || plain == 0xffffffffu) {
            stop();
            return;
        }
        const QString name = (flags & 0x800) ? QString::fromUtf8(raw) : QString::fromLatin1(raw);
        const bool directory = name.endsWith('/') || name.endsWith('\\');
        crc = le32(h + 14);
        head.clear();
        // A refused entry may be compressed, since its packed size is enough to step over it.
        if (directory || !accept(name)) {
            left = packed;
            state = left > 0 ? State::Skip : State::Header;
            return;
        }
        // Method 0 is stored, so the archive bytes are the file's bytes. An accepted entry that is
        // compressed or too large ends the streaming.
        if (method != 0 || packed != plain || qint64(plain) > limits.maxTotalBytes) {
            stop();
            return;
        }
        QDir().mkpath(QFileInfo(outPath).absolutePath());
        out = std::make_unique<QSaveFile>(outPath);
        if (!out->open(QIODevice::WriteOnly)) {
            stop();
            return;
        }
        dataAt = at;
        size = left = plain;
        runningCrc = crc32(0L, Z_NULL, 0);
        state = State::Write;
        // An empty entry has no data to wait for, so it is settled here. The CRC of no bytes is 0,
        // and a header declaring another value is refused.
        if (left == 0 && crc != 0)
            stop();
        else if (left == 0)
            state = State::Done;
    }

    // Starts the disk writing what is written so far, without waiting for it.
    void writeBack() {
#ifdef Q_OS_LINUX
        const qint64 written = size - left;
        // flush comes first because sync_file_range sees only what has left Qt's buffer. With
        // nothing handed over yet, 1 MiB written does nothing, while 3 MiB starts the range from 0
        // to 3 MiB.
        if (written - flushed < kWritebackStep || !out->flush())
            return;
        ::sync_file_range(out->handle(), flushed, written - flushed, SYNC_FILE_RANGE_WRITE);
        flushed = written;
#endif
    }

    // Whether the archive's directory takes the written bytes first, as extractFirst reads it.
    bool sameAsDirectory(QIODevice* archive) {
        QuaZip zip(archive);
        zip.setAutoClose(false);
        if (!zip.open(QuaZip::mdUnzip) || !precheck(zip, limits).isEmpty())
            return false;
        for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
            QuaZipFileInfo64 info;
            if (!zip.getCurrentFileInfo(&info))
                return false;
            if (isDirectoryEntry(info) || info.isSymbolicLink() || !accept(info.name))
                continue;
            if (info.method != 0 || info.crc != crc || qint64(info.uncompressedSize) != size ||
                qint64(info.compressedSize) != size)
                return false;
            QuaZipFile raw(&zip);
            int method = 0, level = 0;
            // Raw mode opens the entry without decompressing; it is opened only to learn where its
            // data starts.
            if (!raw.open(QIODevice::ReadOnly, &method, &level, true))
                return false;
            const qint64 at = qint64(unzGetCurrentFileZStreamPos64(zip.getUnzFile()));
            raw.close();
            // Equal size and CRC could still belong to another entry, so the data offset must
            // match too.
            return at == dataAt;
        }
        return false;
    }
};

ZipEntryStream::ZipEntryStream(std::function<bool(const QString&)> accept, QString outPath, ZipLimits limits)
    : d(std::make_unique<Impl>()) {
    d->accept = std::move(accept);
    d->outPath = std::move(outPath);
    d->limits = limits;
}

// A stream dropped without a successful finish leaves no file behind.
ZipEntryStream::~ZipEntryStream() {
    if (d->out)
        d->out->cancelWriting();
}

void ZipEntryStream::feed(const char* data, qint64 size) {
    while (size > 0 && d->state != Impl::State::Done && d->state != Impl::State::Off) {
        const qint64 used = d->step(data, size);
        d->pos += used;
        data += used;
        size -= used;
    }
}

// Works once: afterwards the state is Off, so a second call returns false and leaves a committed
// file alone.
bool ZipEntryStream::finish(QIODevice* archive) {
    if (d->state != Impl::State::Done || !d->sameAsDirectory(archive)) {
        d->stop();
        return false;
    }
    const bool ok = d->out->commit();
    d->out.reset();
    d->state = Impl::State::Off;
    return ok;
}
