#pragma once
// The app's cache and support folders, the names of cached files, font archives and font
// registration, cache size and clearing, and saving where the user chooses.
#include "common/base/task_guard.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;
class ZipEntryStream;
struct DownloadResult;

// What clearing did; files still in use and the theme fonts are kept, not failures.
struct CleanResult {
    int removed = 0;
    int kept = 0;
    int failed = 0;
    bool complete() const { return failed == 0; }
    // The text the settings menu shows.
    QString message() const;
};

struct FileOutcome {
    QString error; // a Chinese message; empty when it worked
    QString path;
    bool ok() const { return error.isEmpty(); }
};

class FileUtils {
public:
    using Progress = std::function<void(qint64 received, qint64 total)>;

    // {cache}: the platform's application cache folder (no trailing "/").
    static QString cacheRoot();
    // Each getter creates its folder and returns it with a trailing "/".
    static QString getImageCacheDirectoryPath();
    static QString getVideoDirectoryPath();
    static QString getFontDirectoryPath();
    static QString getAppThemeFontDirectoryPath();
    // {cache}/CacheComposite, created when missing (no trailing "/").
    static QString getCompositeDirectoryPath();

    // Names from outside input: md5 of the URL plus an extension from a short allow-list, read
    // from the URL's path (never its query); empty when the path has none or an unknown one.
    static QString urlExtension(const QString& url);
    static QString cacheFileName(const QString& url);
    // A name from a document or the service used as a file name: kept when it is a plain name,
    // else replaced by its md5.
    static QString safeFileName(const QString& name);

    static QString getImageAtFilePath(const QString& url);
    static QString getVideoAtFilePath(const QString& url);
    static std::optional<QString> isExistsImageAtFilePath(const QString& url);

    // {dir}{family}.ttf in the font folder (or the theme font folder).
    static QString fontFilePath(const QString& family);
    static QString themeFontFilePath(const QString& family);
    static bool checkFontExists(const QString& family);

    // The cache path of url, downloading it there first when missing.
    static QCoro::Task<FileOutcome> processImageToolLoadImageAtFilePath(QString url,
                                                                        CancellationToken cancelToken = {},
                                                                        Progress progress = {});
    static QCoro::Task<FileOutcome> processVideoToolLoadVideoAtFilePath(QString url,
                                                                        CancellationToken cancelToken = {},
                                                                        Progress progress = {});

    // Writes the archive's first file entry (other than a "config.json") to {dir}{family}.ttf and
    // deletes the archive. Fails when the archive is missing, broken, too large or holds no font.
    static FileOutcome unFontZip(const QString& zipPath, const QString& dir, const QString& family);
    // The same from an archive that is already open (a download kept in memory). streamed, when
    // given, has been fed the archive as it arrived (fontZipStream): the font it wrote is kept
    // when it is the one the archive names, and the archive is unpacked only otherwise.
    static FileOutcome unFontZip(QIODevice* archive, const QString& dir, const QString& family,
                                 ZipEntryStream* streamed = nullptr);
    // Writes the font of an archive still arriving to where unFontZip puts it.
    static std::unique_ptr<ZipEntryStream> fontZipStream(const QString& dir, const QString& family);
    // Packs a font as the single entry {name}.ttf into {cache}/font/{name}.zip.
    static FileOutcome compressFontZip(const QString& fontPath, const QString& name);

    // Registers {cache}/font/{family}.ttf as family; false when missing or rejected.
    static bool useLoadFont(const QString& family);
    static bool useLoadThemeFont(const QString& family);
    // Document family name -> the family Qt registered (Qt keeps a font's own internal name).
    static QHash<QString, QString> registeredFamilies();
    static QString registeredFamily(const QString& family);

    static qint64 cacheDirectorySizeBytes();
    static QString getCacheDirectorySize();

    // Files that a draft or an open editor still names; clearing keeps them.
    static int addFilesInUseProvider(std::function<QStringList()> provider);
    static void removeFilesInUseProvider(int id);

    // Deletes the files under dir (never following links, never the folders themselves), keeping
    // the theme fonts and the files still in use.
    static CleanResult cleanTempDirectory(const QString& dir);
    static CleanResult delDir(const QString& path);

    // Save dialogs titled "请选择保存路径" starting in Downloads, with the toasts of the outcome.
    static QCoro::Task<bool> saveImageToLocalWithUint8List(QByteArray bytes, bool showLoading = true);
    static QCoro::Task<bool> saveImageToLocalWithFile(QString file);
    static QCoro::Task<bool> saveVideoToLocalWithFile(QString file);
    // The same, giving the path written (empty when cancelled or not written).
    static QCoro::Task<QString> saveImageBytesWithDialog(QByteArray bytes, bool showLoading = true);
    static QCoro::Task<QString> saveVideoWithDialog(QString file);

    // Copies src to dst through a save file (replacing dst; nothing partial on failure).
    static bool copyFile(const QString& src, const QString& dst);
};
