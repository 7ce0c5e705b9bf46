/*
 * Turns URLs and font family names into file paths, fills those paths by download or from zip
 * archives, registers fonts with Qt, measures and clears the cache, and saves copies where the
 * user chooses. Loading, existence checks and font registration derive their path from the same
 * getters, so a file found there counts as already loaded. Two mutex-guarded singletons hold the
 * shared state: the registered fonts, and the callbacks that name files in use. A font has to be
 * at its path before it is registered, and a provider has to be added before clearing starts for
 * its files to survive.
 */
#include "common/utils/file_utils.h"

#include "common/base/log_categories.h"
#include "common/http/ui_hooks.h"
#include "common/utils/clock.h"
#include "common/utils/download_util.h"
#include "common/utils/encrypt_util.h"
#include "common/utils/file_dialogs.h"
#include "common/utils/int_extension.h"
#include "common/utils/zip_unpacker.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QMutex>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>
#include <map>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace {
// Both the theme font folder's name and the text clearInto looks for in a path, so the folder and
// its protection change together.
const QString kThemeFontMark = QStringLiteral("app_theme_font");

// The path comes back even when the folder could not be created; the failure then shows when a
// file is opened in it.
QString ensureDir(const QString& path) {
    QDir().mkpath(path);
    return path;
}

// Extensions a cached resource may keep; anything else is cached without one.
const QSet<QString>& allowedExtensions() {
    // Entries are lower case and have no dot, the form in which urlExtension looks them up.
    static const QSet<QString> s{"png", "jpg", "jpeg", "gif", "webp", "bmp", "svg",  "mp4",
                                 "mov", "m4v", "webm", "ttf", "otf",  "ttc", "woff", "woff2",
                                 "zip", "mp3", "aac",  "m4a", "wav",  "json"};
    return s;
}

// The mutex guards both maps. registerFont fills them under one lock, so a family present in one
// is present in the other.
struct FontState {
    QMutex mutex;
    QHash<QString, QString> families;   // document family -> Qt's family
    QHash<QString, QString> loadedFrom; // document family -> the file it was registered from
};
FontState& fonts() {
    static FontState s;
    return s;
}

// The mutex guards the counter and the map. Ids count up from 1, so a removed id is not handed out
// again.
struct InUse {
    QMutex mutex;
    int next = 1;
    std::map<int, std::function<QStringList()>> providers;
};
InUse& inUse() {
    static InUse s;
    return s;
}

// Reads the whole file, registers its bytes with Qt and records which family name Qt gave it. The
// maps change only after Qt accepts the font, so a failed call can simply be repeated.
bool registerFont(const QString& path, const QString& family) {
    {
        // every template that names a font registers it again: the font database keeps the first
        QMutexLocker lock(&fonts().mutex);
        // The path is compared too, because the cache folder and the theme folder can each hold a
        // font for the same family. Loading it from the other folder registers it again and
        // replaces the entry.
        if (fonts().loadedFrom.value(family) == path && QFileInfo::exists(path))
            return true;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "font file cannot be read:" << path << f.errorString();
        return false;
    }
    // Registering bytes instead of a path keeps the registration independent of the file, which
    // may be cleared from the cache later.
    const int id = QFontDatabase::addApplicationFontFromData(f.readAll());
    if (id < 0)
        return false;
    const QStringList registered = QFontDatabase::applicationFontFamilies(id);
    // A font file may carry several family names; the first one stands for the document's name. If
    // the document says "A" and the file says "B", families maps "A" to "B".
    const QString qtFamily = registered.isEmpty() ? family : registered.first();
    {
        QMutexLocker lock(&fonts().mutex);
        fonts().families.insert(family, qtFamily);
        fonts().loadedFrom.insert(family, path);
    }
    // text styles that name the family directly reach the registered font too
    if (qtFamily != family)
        QFont::insertSubstitution(family, qtFamily);
    return true;
}

// Existence is the only test for a cached copy: a file at path is returned without any network
// use, so nothing incomplete may be left there.
QCoro::Task<FileOutcome> loadToCache(QString url, QString path, CancellationToken token,
                                     FileUtils::Progress progress) {
    if (QFileInfo::exists(path))
        co_return FileOutcome{{}, path};
    const DownloadResult r = co_await DownloadUtil::downloadFile(url, path, token, progress);
    if (!r.ok())
        co_return FileOutcome{r.message(), {}};
    co_return FileOutcome{{}, path};
}

// Shared by the image and video savers; the flag picks the filter and the toast texts. The result
// is the path written, or empty text for both a cancelled dialog and a failed copy.
QCoro::Task<QString> saveFileWithDialog(QString source, bool video) {
    const QString name = source.section('/', -1);
    const QString chosen = FileDialogs::save(
        QStringLiteral("请选择保存路径"),
        QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) + '/' + name,
        video ? QStringLiteral("视频 (*.mp4 *.mov)") : QStringLiteral("图片 (*.png *.jpg *.jpeg)"));
    if (chosen.isEmpty()) {
        UiHooks::dismiss();
        co_return QString();
    }
    // Choosing the source itself needs no copy. Canonical paths see through links and relative
    // parts. Both are empty when neither file exists, and the existence check below then reports a
    // failure.
    const bool same = QFileInfo(chosen).canonicalFilePath() == QFileInfo(source).canonicalFilePath();
    const bool exists = same ? QFileInfo::exists(chosen) : FileUtils::copyFile(source, chosen);
    UiHooks::dismiss();
    if (video)
        UiHooks::toast(exists ? QStringLiteral("视频已保存") : QStringLiteral("视频保存失败"));
    else
        UiHooks::toast(exists ? QStringLiteral("图片已保存") : QStringLiteral("图片保存失败"));
    co_return exists ? chosen : QString();
}
} // namespace

// Only failed deletions make the result partial; files kept on purpose still give the success
// text.
QString CleanResult::message() const {
    return complete() ? QStringLiteral("清理成功") : QStringLiteral("部分文件未能清理");
}

QString FileUtils::cacheRoot() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

QString FileUtils::getImageCacheDirectoryPath() {
    return ensureDir(cacheRoot() + QStringLiteral("/image/"));
}

QString FileUtils::getVideoDirectoryPath() {
    return ensureDir(cacheRoot() + QStringLiteral("/video/"));
}

QString FileUtils::getFontDirectoryPath() {
    return ensureDir(cacheRoot() + QStringLiteral("/font/"));
}

QString FileUtils::getAppThemeFontDirectoryPath() {
    return ensureDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/") +
                     kThemeFontMark + QStringLiteral("/"));
}

QString FileUtils::getCompositeDirectoryPath() {
    return ensureDir(cacheRoot() + QStringLiteral("/CacheComposite"));
}

// Looks only at the last path segment: "/a/b.PNG?x=1" gives ".png", while "/a.b/c", "/a/b." and
// "/a/b.exe" give empty text.
QString FileUtils::urlExtension(const QString& url) {
    const QString path = QUrl(url).path();
    const QString segment = path.section('/', -1);
    const qsizetype dot = segment.lastIndexOf('.');
    if (dot < 0)
        return {};
    const QString ext = segment.mid(dot + 1).toLower();
    return allowedExtensions().contains(ext) ? QStringLiteral(".") + ext : QString();
}

// The hash covers the whole URL including its query, so two URLs that differ only there get
// separate files.
QString FileUtils::cacheFileName(const QString& url) {
    return EncryptUtil::encodeMd5(url) + urlExtension(url);
}

// A name that fails any check is hashed whole instead of having characters replaced, so "a/b" and
// "a:b" do not end up as one file. Rejecting a leading dot also covers "." and "..", and an empty
// name is hashed as well.
QString FileUtils::safeFileName(const QString& name) {
    static const QRegularExpression unsafe(QStringLiteral(R"([/\\:*?"<>|\x00-\x1f\x7f])"));
    const bool plain = !name.isEmpty() && name.size() <= 120 && !name.contains(unsafe) &&
                       !name.startsWith('.') && !name.endsWith('.') && !name.endsWith(' ') &&
                       name.trimmed() == name;
    return plain ? name : EncryptUtil::encodeMd5(name);
}

QString FileUtils::getImageAtFilePath(const QString& url) {
    return getImageCacheDirectoryPath() + cacheFileName(url);
}

QString FileUtils::getVideoAtFilePath(const QString& url) {
    return getVideoDirectoryPath() + cacheFileName(url);
}

std::optional<QString> FileUtils::isExistsImageAtFilePath(const QString& url) {
    const QString path = getImageAtFilePath(url);
    return QFileInfo::exists(path) ? std::optional<QString>(path) : std::nullopt;
}

// Has to give the same name as fontTarget, because a font unpacked into the font folder is later
// found through this path.
QString FileUtils::fontFilePath(const QString& family) {
    return getFontDirectoryPath() + safeFileName(family) + QStringLiteral(".ttf");
}

QString FileUtils::themeFontFilePath(const QString& family) {
    return getAppThemeFontDirectoryPath() + safeFileName(family) + QStringLiteral(".ttf");
}

bool FileUtils::checkFontExists(const QString& family) {
    return QFileInfo::exists(fontFilePath(family));
}

QCoro::Task<FileOutcome> FileUtils::processImageToolLoadImageAtFilePath(QString url,
                                                                        CancellationToken cancelToken,
                                                                        Progress progress) {
    co_return co_await loadToCache(url, getImageAtFilePath(url), cancelToken, progress);
}

QCoro::Task<FileOutcome> FileUtils::processVideoToolLoadVideoAtFilePath(QString url,
                                                                        CancellationToken cancelToken,
                                                                        Progress progress) {
    co_return co_await loadToCache(url, getVideoAtFilePath(url), cancelToken, progress);
}

// Once zipPath is known to be a file, it is deleted whatever the outcome, so the caller cannot
// unpack it a second time.
FileOutcome FileUtils::unFontZip(const QString& zipPath, const QString& dir, const QString& family) {
    if (!QFileInfo(zipPath).isFile())
        return {QStringLiteral("字体文件不存在"), {}};
    QFile archive(zipPath);
    if (!archive.open(QIODevice::ReadOnly)) {
        // An archive that cannot be opened is removed as well, so a retry does not meet the same
        // file again.
        QFile::remove(zipPath);
        return {ZipUnpacker::kCorrupt, {}};
    }
    const FileOutcome r = unFontZip(&archive, dir, family);
    // Closed before removal, since Windows refuses to delete a file that is still open.
    archive.close();
    QFile::remove(zipPath);
    return r;
}

namespace {
// Used for both streaming and unpacking, so the two write to the same place. The folder may come
// with or without its closing slash.
QString fontTarget(const QString& dir, const QString& family) {
    QString out = dir;
    if (!out.endsWith('/'))
        out += '/';
    return out + FileUtils::safeFileName(family) + QStringLiteral(".ttf");
}
// Matches anywhere in the entry name, so "x/config.json" is skipped too. Every other entry passes
// here; whether it is a usable font shows only when Qt registers it.
bool isFontEntry(const QString& name) {
    return !name.contains(QLatin1String("config.json"));
}
} // namespace

FileOutcome FileUtils::unFontZip(QIODevice* archive, const QString& dir, const QString& family,
                                 ZipEntryStream* streamed) {
    const QString out = fontTarget(dir, family);
    // When the stream confirms its result the font is already at out, and the archive need not be
    // unpacked.
    if (streamed && streamed->finish(archive))
        return {{}, out};
    // The device may stand at any position after a download or a streaming attempt, so unpacking
    // starts again from the beginning. This needs a device that can seek.
    archive->seek(0);
    const ZipOutcome z = ZipUnpacker::extractFirst(archive, isFontEntry, out);
    if (!z.ok())
        return {z.error, {}};
    // Reached by a readable archive in which no entry passed isFontEntry, such as one holding only
    // a config.json.
    if (z.files.isEmpty())
        return {QStringLiteral("字体压缩包中没有字体文件"), {}};
    return {{}, out};
}

std::unique_ptr<ZipEntryStream> FileUtils::fontZipStream(const QString& dir, const QString& family) {
    return std::make_unique<ZipEntryStream>(isFontEntry, fontTarget(dir, family));
}

// Builds the archive in memory and writes it to disk only once it is complete, so a failed
// compression leaves an earlier zip untouched.
FileOutcome FileUtils::compressFontZip(const QString& fontPath, const QString& name) {
    const QString fail = QStringLiteral("字体压缩失败");
    QFile font(fontPath);
    if (!font.open(QIODevice::ReadOnly))
        return {fail, {}};
    QByteArray archive;
    {
        // The inner scope ends the zip and buffer objects, which write into archive, before its
        // bytes are used.
        QBuffer buffer(&archive);
        QuaZip zip(&buffer);
        zip.setUtf8Enabled(true);
        if (!zip.open(QuaZip::mdCreate))
            return {fail, {}};
        QuaZipFile entry(&zip);
        if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(name + QStringLiteral(".ttf"))))
            return {fail, {}};
        QByteArray chunk;
        while (!(chunk = font.read(64 * 1024)).isEmpty())
            if (entry.write(chunk) != chunk.size())
                return {fail, {}};
        // The entry must be closed before the archive, because closing the archive writes the
        // directory that lists the finished entries. Each close reports its errors through
        // getZipError, hence the two checks.
        entry.close();
        if (entry.getZipError() != UNZ_OK)
            return {fail, {}};
        zip.close();
        if (zip.getZipError() != UNZ_OK)
            return {fail, {}};
    }
    if (archive.isEmpty())
        return {fail, {}};
    // Only the name on disk goes through safeFileName; the entry inside keeps the name as given.
    const QString path = getFontDirectoryPath() + safeFileName(name) + QStringLiteral(".zip");
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(archive) != archive.size() || !out.commit())
        return {fail, {}};
    return {{}, path};
}

bool FileUtils::useLoadFont(const QString& family) {
    return registerFont(fontFilePath(family), family);
}

bool FileUtils::useLoadThemeFont(const QString& family) {
    return registerFont(themeFontFilePath(family), family);
}

// Returns a copy taken under the lock, so callers can walk it while other fonts are being
// registered.
QHash<QString, QString> FileUtils::registeredFamilies() {
    QMutexLocker lock(&fonts().mutex);
    return fonts().families;
}

// A family that was never registered resolves to itself, so system fonts can be passed through
// unchanged.
QString FileUtils::registeredFamily(const QString& family) {
    QMutexLocker lock(&fonts().mutex);
    return fonts().families.value(family, family);
}

// Adds up file lengths below the cache root, hidden files included. Files that clearing keeps are
// counted too, so the size need not drop to zero afterwards.
qint64 FileUtils::cacheDirectorySizeBytes() {
    qint64 total = 0;
    // no FollowSymlinks: a link counts nothing and is not entered
    QDirIterator it(cacheRoot(), QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (!info.isSymLink())
            total += info.size();
    }
    return total;
}

QString FileUtils::getCacheDirectorySize() {
    return IntExtension::formatBytesSize(cacheDirectorySizeBytes());
}

// The caller keeps the returned id, the only handle by which removeFilesInUseProvider can drop the
// callback.
int FileUtils::addFilesInUseProvider(std::function<QStringList()> provider) {
    QMutexLocker lock(&inUse().mutex);
    const int id = inUse().next++;
    inUse().providers.emplace(id, std::move(provider));
    return id;
}

void FileUtils::removeFilesInUseProvider(int id) {
    QMutexLocker lock(&inUse().mutex);
    inUse().providers.erase(id);
}

namespace {
// Walks the tree depth first and adds to the counters in result. The order of the checks matters:
// links are handled before folders because isDir follows a link, and the walk would otherwise
// delete files at its target.
void clearInto(const QString& path, const QSet<QString>& keep, CleanResult& result) {
    const QFileInfo info(path);
    // A marked folder is skipped whole and adds one to kept, however many fonts it holds.
    if (info.absoluteFilePath().contains(kThemeFontMark)) {
        ++result.kept;
        return;
    }
    if (info.isSymLink()) {
        // the link goes, whatever it points at stays
        if (QFile::remove(path))
            ++result.removed;
        else
            ++result.failed;
        return;
    }
    if (info.isDir()) {
        const QFileInfoList entries =
            QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& e : entries)
            clearInto(e.absoluteFilePath(), keep, result);
        return;
    }
    // A file that vanished since the folder was listed counts as neither removed nor failed.
    if (!info.exists())
        return;
    // keep holds canonical paths, so this side has to be canonical too.
    if (keep.contains(info.canonicalFilePath())) {
        ++result.kept;
        return;
    }
    QFile f(path);
    if (f.remove()) {
        ++result.removed;
    } else {
        qCDebug(lcFiles).noquote() << "cache file not deleted:" << path << f.errorString();
        ++result.failed;
    }
}
} // namespace

CleanResult FileUtils::delDir(const QString& path) {
    QSet<QString> keep;
    // Providers are copied under the lock and called after it is released, so one that adds or
    // removes a provider does not deadlock.
    std::vector<std::function<QStringList()>> providers;
    {
        QMutexLocker lock(&inUse().mutex);
        for (const auto& [id, p] : inUse().providers)
            providers.push_back(p);
    }
    for (const auto& p : providers)
        for (const QString& f : p())
            if (const QString c = QFileInfo(f).canonicalFilePath(); !c.isEmpty())
                keep.insert(c);
    CleanResult result;
    // the folder asked for may itself be a link (a cache moved to another disk); what lies in it
    // is still never followed
    const QFileInfo root(path);
    // Only the starting folder is resolved through a link. Passed as it stands, clearInto would
    // delete that link and leave the cache files behind it.
    clearInto(root.isSymLink() && root.isDir() ? root.canonicalFilePath() : path, keep, result);
    return result;
}

CleanResult FileUtils::cleanTempDirectory(const QString& dir) {
    return delDir(dir);
}

// Copies in pieces of 1 MiB, so a large video is never held in memory whole. dst keeps its old
// content until commit replaces it.
bool FileUtils::copyFile(const QString& src, const QString& dst) {
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QDir().mkpath(QFileInfo(dst).absolutePath());
    QSaveFile out(dst);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk;
    while (!(chunk = in.read(1024 * 1024)).isEmpty()) {
        if (out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return false;
        }
    }
    // read gives an empty chunk both at the end and on an error, so the error state decides
    // whether the copy is complete.
    if (in.error() != QFile::NoError) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

QCoro::Task<bool> FileUtils::saveImageToLocalWithUint8List(QByteArray bytes, bool showLoading) {
    co_return !(co_await saveImageBytesWithDialog(std::move(bytes), showLoading)).isEmpty();
}

// showLoading governs both the dismissal and the toast; without it the returned path is the only
// sign of the outcome.
QCoro::Task<QString> FileUtils::saveImageBytesWithDialog(QByteArray bytes, bool showLoading) {
    const QString chosen =
        FileDialogs::save(QStringLiteral("请选择保存路径"),
                          QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) + '/' +
                              QString::number(Clock::nowMs()) + QStringLiteral(".png"),
                          QStringLiteral("图片 (*.png *.jpg *.jpeg)"));
    if (chosen.isEmpty()) {
        if (showLoading)
            UiHooks::dismiss();
        co_return QString();
    }
    // The bytes are written unchanged, so choosing a ".jpg" name does not convert the picture.
    QSaveFile out(chosen);
    bool exists = false;
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size())
        exists = out.commit();
    else
        out.cancelWriting();
    if (showLoading) {
        UiHooks::dismiss();
        UiHooks::toast(exists ? QStringLiteral("图片已保存") : QStringLiteral("图片保存失败"));
    }
    co_return exists ? chosen : QString();
}

QCoro::Task<bool> FileUtils::saveImageToLocalWithFile(QString file) {
    co_return !(co_await saveFileWithDialog(file, false)).isEmpty();
}

QCoro::Task<bool> FileUtils::saveVideoToLocalWithFile(QString file) {
    co_return !(co_await saveFileWithDialog(file, true)).isEmpty();
}

QCoro::Task<QString> FileUtils::saveVideoWithDialog(QString file) {
    co_return co_await saveFileWithDialog(file, true);
}
