/*
 * Turns a choice in the open-file dialog into a Picked result that holds either a value or a
 * message. Each select method passes the permission gate first, then opens the dialog, then checks
 * or measures what came back. A path goes to PickedFiles only after those checks, so a refused
 * file is not remembered. Pictures are measured at once, while videos wait on a still frame and
 * then a probe, whose JSON is reduced to width, height and duration.
 */
#include "common/utils/file_picker_util.h"

#include "common/http/ui_hooks.h"
#include "common/utils/ffmpeg_util.h"
#include "common/utils/file_dialogs.h"
#include "common/utils/image_util.h"
#include "common/utils/picked_files.h"
#include "res/strings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
const QString kImageFilter = QStringLiteral("图片 (*.png *.jpg *.jpeg *.gif *.webp *.bmp)");

// The name is read once, on the first call, so the application's name must be set before any of
// the texts below is built.
QString appName() {
    static const QString name = QCoreApplication::applicationName();
    return name;
}

// A permission refused: the error toast, then as if nothing was picked.
bool gate() {
    if (PermissionUtil::checkPermission())
        return true;
    UiHooks::toast(Strings::tr(QStringLiteral("noPermission")));
    return false;
}

// Gives 0 for a null or non-object parent, a missing key, another type, or text that is no number,
// so callers can take 0 as "try the next source". Strings are parsed because ffprobe writes
// durations as text: "12.480000" becomes 12.48.
double numberAt(const Json* object, const char* key) {
    if (!object || !object->is_object())
        return 0;
    const Json* v = json::find(*object, key);
    if (!v)
        return 0;
    double out = 0;
    if (v->is_number())
        out = v->get<double>();
    else if (v->is_string())
        out = QString::fromStdString(v->get<std::string>()).toDouble();
    return std::isfinite(out) ? out : 0;
}
} // namespace

QString PermissionUtil::photoAuthority() {
    return QStringLiteral("“") + appName() +
           QStringLiteral("”需要访问手机存储读写权限(照片)，才能正常访问手机相册。");
}
QString PermissionUtil::storageAuthority() {
    return QStringLiteral("“") + appName() +
           QStringLiteral("”需要访问手机存储读写权限(照片、视频、音频)，才能正常存储。");
}
QString PermissionUtil::videoAuthority() {
    return QStringLiteral("“") + appName() +
           QStringLiteral("”需要访问手机存储读写权限(视频)，才能正常访问手机视频文件。");
}
QString PermissionUtil::fileAuthority() {
    return QStringLiteral("“") + appName() +
           QStringLiteral("”需要访问手机存储读写权限，才能正常访问文件目录。");
}

VideoFacts VideoFacts::fromProbe(const std::optional<Json>& probe) {
    VideoFacts f;
    if (!probe || !probe->is_object())
        return f;
    const Json* streams = json::find(*probe, "streams");
    // Both point into the probe's own JSON, and with a single stream they are the same element.
    // They stay null without streams, which numberAt accepts.
    const Json* first = nullptr;
    const Json* last = nullptr;
    if (streams && streams->is_array() && !streams->empty()) {
        first = &streams->front();
        last = &streams->back();
    }
    const Json* format = json::find(*probe, "format");
    // If the last stream has no duration and the first says "12.5", the result is 12.5 and the
    // format's value is not read.
    f.duration = numberAt(last, "duration");
    if (f.duration == 0)
        f.duration = numberAt(first, "duration");
    if (f.duration == 0)
        f.duration = numberAt(format, "duration");
    // When the first stream is audio it has no width, so the last stream is asked. Height falls
    // back in the same way, on its own.
    f.width = numberAt(first, "width");
    if (f.width == 0)
        f.width = numberAt(last, "width");
    f.height = numberAt(first, "height");
    if (f.height == 0)
        f.height = numberAt(last, "height");
    return f;
}

std::optional<FilesEntity> FilePickerUtil::imageEntity(const QString& file) {
    const std::optional<QSizeF> size = ImageUtil::getImageSize(file);
    if (!size)
        return std::nullopt;
    FilesEntity e;
    e.file = file;
    e.width = size->width();
    e.height = size->height();
    e.reviewStatus = ReviewStatus::reviewing;
    return e;
}

// The path is taken by value because the coroutine uses it again after being suspended.
QCoro::Task<FilesEntity> FilePickerUtil::videoEntity(QString file) {
    FilesEntity e;
    e.file = file;
    e.reviewStatus = ReviewStatus::reviewing;
    const std::optional<QString> frame = co_await FFmpegUtil::getVideoThumbnail(file);
    if (!frame || !QFileInfo::exists(*frame))
        co_return e;
    QFile f(*frame);
    if (f.open(QIODevice::ReadOnly))
        e.thumbnail = f.readAll();
    // Closed before the removal, since Windows does not delete a file that is still open.
    f.close();
    QFile::remove(*frame); // the bytes travel in the record
    const VideoFacts facts = VideoFacts::fromProbe(co_await FFmpegUtil::getMediaInfo(file));
    e.width = facts.width;
    e.height = facts.height;
    e.duration = facts.duration;
    co_return e;
}

QCoro::Task<Picked<FilesEntity>> FilePickerUtil::selectSingleImage(bool, int) {
    if (!gate())
        co_return Picked<FilesEntity>{std::nullopt, kNoImage};
    const QStringList files = FileDialogs::open(QStringLiteral("选择图片"), kImageFilter, false);
    if (files.isEmpty() || files.first().isEmpty())
        co_return Picked<FilesEntity>{std::nullopt, kNoImage};
    std::optional<FilesEntity> e = imageEntity(files.first());
    // An unreadable picture gets its own message, distinct from a cancelled dialog.
    if (!e)
        co_return Picked<FilesEntity>{std::nullopt, QStringLiteral("图片无法读取")};
    PickedFiles::add(files.first());
    co_return Picked<FilesEntity>{std::move(e), {}};
}

QCoro::Task<Picked<std::vector<FilesEntity>>> FilePickerUtil::selectMultiImage() {
    if (!gate())
        co_return Picked<std::vector<FilesEntity>>{std::nullopt, kNoImage};
    const QStringList files = FileDialogs::open(QStringLiteral("选择图片"), kImageFilter, true);
    std::vector<FilesEntity> out;
    // Unreadable pictures are skipped without a message: five picked with two unreadable give
    // three records. If none can be read, the result is the same as a cancel.
    for (const QString& file : files) {
        if (std::optional<FilesEntity> e = imageEntity(file)) {
            PickedFiles::add(file);
            out.push_back(std::move(*e));
        }
    }
    if (out.empty())
        co_return Picked<std::vector<FilesEntity>>{std::nullopt, kNoImage};
    co_return Picked<std::vector<FilesEntity>>{std::move(out), {}};
}

QCoro::Task<Picked<FilesEntity>> FilePickerUtil::selectVideo() {
    if (!gate())
        co_return Picked<FilesEntity>{std::nullopt, kNoVideo};
    const QStringList files =
        FileDialogs::open(QStringLiteral("选择视频"), QStringLiteral("视频 (*.mp4)"), false);
    if (files.isEmpty() || files.first().isEmpty())
        co_return Picked<FilesEntity>{std::nullopt, kNoVideo};
    FilesEntity e = co_await videoEntity(files.first());
    // Exactly 60 seconds passes; 60.5 is refused.
    if (e.duration.value_or(0) > kMaxVideoSeconds) {
        UiHooks::toast(kTooLong);
        co_return Picked<FilesEntity>{std::nullopt, kTooLong};
    }
    PickedFiles::add(files.first());
    co_return Picked<FilesEntity>{std::move(e), {}};
}

QCoro::Task<Picked<QString>> FilePickerUtil::selectSingleFileAllowedExtensions(QStringList extensions) {
    if (!gate())
        co_return Picked<QString>{std::nullopt, kNoFile};
    // Extensions are placed inside a Qt name filter, where spaces and parentheses have meaning, so
    // only plain letters and digits get through. "PDF" becomes "*.pdf", while ".pdf" and "tar.gz"
    // are dropped.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,10}$"));
    QStringList patterns;
    for (const QString& ext : extensions)
        if (plain.match(ext).hasMatch())
            patterns << QStringLiteral("*.") + ext.toLower();
    // With no usable extension the dialog is not opened at all.
    if (patterns.isEmpty())
        co_return Picked<QString>{std::nullopt, kNoFile};
    const QStringList files =
        FileDialogs::open(QStringLiteral("选择文件"),
                          QStringLiteral("文件 (") + patterns.join(' ') + QStringLiteral(")"), false);
    if (files.size() != 1 || files.first().isEmpty())
        co_return Picked<QString>{std::nullopt, kNoFile};
    PickedFiles::add(files.first());
    co_return Picked<QString>{files.first(), {}};
}
