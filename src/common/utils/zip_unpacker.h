#pragma once
// Reads zip archives that come from outside: entries never leave the target folder, links are
// never made, and unpacking stops at a size and entry cap.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;

struct ZipLimits {
    qint64 maxTotalBytes = 200LL * 1024 * 1024;
    int maxEntries = 1000;
};

struct ZipOutcome {
    QString error;     // a Chinese message for the user; empty when it worked
    QStringList files; // what was written
    bool ok() const { return error.isEmpty(); }
};

class ZipUnpacker {
public:
    static inline const QString kCorrupt = QStringLiteral("压缩包已损坏");
    static inline const QString kTooLarge = QStringLiteral("压缩包过大");
    static inline const QString kUnsafeEntry = QStringLiteral("压缩包含有不安全的路径");
    static inline const QString kWriteFailed = QStringLiteral("文件写入失败");

    // Unpacks every file entry under targetDir. On any failure nothing it wrote stays behind.
    static ZipOutcome unpackAll(QIODevice* archive, const QString& targetDir, const ZipLimits& limits = {});
    static ZipOutcome unpackAll(const QString& zipPath, const QString& targetDir,
                                const ZipLimits& limits = {});

    // Writes the first file entry whose name `accept` takes to outPath (atomically). files is empty
    // when no entry was taken.
    static ZipOutcome extractFirst(const QString& zipPath, const std::function<bool(const QString&)>& accept,
                                   const QString& outPath, const ZipLimits& limits = {});
    static ZipOutcome extractFirst(QIODevice* archive, const std::function<bool(const QString&)>& accept,
                                   const QString& outPath, const ZipLimits& limits = {});

    // Where an entry would land under targetDir, or none when its name could leave it (absolute,
    // drive letter, "..", empty).
    static std::optional<QString> entryTarget(const QString& targetDir, const QString& entryName);

    // The file (the bytes) starts with a zip signature.
    static bool isZipFile(const QString& path);
    static bool isZipData(const QByteArray& bytes);
};

// Writes the entry extractFirst would take while the archive still arrives, when that entry is
// stored uncompressed (font archives are): unpacking only after the download took as long as the
// download itself. Entries before it that `accept` refuses are skipped by their local headers.
// finish() keeps the file only when the whole archive's directory names those same bytes first;
// otherwise nothing stays behind and the caller unpacks the archive as before.
class ZipEntryStream {
public:
    ZipEntryStream(std::function<bool(const QString&)> accept, QString outPath, ZipLimits limits = {});
    ~ZipEntryStream();
    ZipEntryStream(const ZipEntryStream&) = delete;
    ZipEntryStream& operator=(const ZipEntryStream&) = delete;

    // The archive's next bytes, in order.
    void feed(const char* data, qint64 size);
    // archive holds the whole archive. True when outPath now holds the entry.
    bool finish(QIODevice* archive);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
