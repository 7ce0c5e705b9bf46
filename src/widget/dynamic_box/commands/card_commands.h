#pragma once
// What the card commands (uploads before saving, masks, media, text, song-list import) need of the
// window, the files and the object storage, and the arithmetic they share. Every empty member gets
// the app's default, so tests replace only what they fake. The network's answers (a mask's outline,
// the cut-out) come from the asset and tool providers.
#include "common/http/cos_upload_dio.h"
#include "common/utils/file_picker_util.h"
#include "common/utils/file_utils.h"
#include "model/asset/files_entity.h"
#include "model/asset/font_entity.h"
#include "model/vuvorozo/text_widget.h"

#include <QCoroTask>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

// Measures texts the way song-list import lays them out: one unbounded left-to-right paragraph.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Width of the widest line of text in the payload's style.
    virtual double width(const QString& text, const TextWidget& style) const = 0;
    // Height of the one-glyph text "字" in that style.
    virtual double lineHeight(const TextWidget& style) const = 0;
};

// QFontMetricsF with the style's size (pixels = document units), weight, italic, letter spacing
// and line height factor 1 + lineHeight / 10.
class FontMetricsTextMeasurer : public TextMeasurer {
public:
    double width(const QString& text, const TextWidget& style) const override;
    double lineHeight(const TextWidget& style) const override;
};

// A failed command that its caller must stop at (a save whose uploads failed).
class CardCommandError : public std::runtime_error {
public:
    explicit CardCommandError(const QString& message)
        : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// The optional arguments of DynamicBoxLogic::updateTextInfo; an empty one leaves its field alone.
struct TextInfoChange {
    std::optional<QString> content;
    std::optional<double> fontSize;
    std::optional<bool> isBold;
    std::optional<bool> isItalic;
    std::optional<QString> textDecoration;
    std::optional<TextAxis> textAxis;
    std::optional<TextAlignEnum> textAlign;
    std::optional<double> letterSpacing;
    std::optional<double> lineHeight;
    std::optional<double> fontStrokeWidth;
    std::optional<double> curvature;
    std::optional<bool> enableImport;
};

struct CardCommandActions {
    using UploadFn = std::function<QCoro::Task<CosUploadResult>(QString path, ResourceType kind)>;
    UploadFn upload;
    std::function<QString(const QString& path, ResourceType kind)> resourcePath;
    std::function<bool(const QString& path)> mayUpload;
    std::function<QCoro::Task<Picked<FilesEntity>>()> pickImage;
    std::function<QCoro::Task<Picked<FilesEntity>>()> pickVideo;
    std::function<QCoro::Task<FileOutcome>(QString url)> downloadImage;
    std::function<QCoro::Task<std::optional<QString>>(QString path, QSizeF size, double seconds)>
        videoCompress;
    std::function<QString(const QByteArray& png)> saveImage;
    std::shared_ptr<TextMeasurer> textMeasurer;
    // The loading overlay: shown without text, an error text in its place, dismissed.
    std::function<void()> showLoading;
    std::function<void(const QString&)> showError;
    std::function<void()> dismissLoading;
    // Dialogs: song-list import result; the font dialog (stays open, every pick is applied);
    // the text theme dialog (a style, or nothing when closed without one).
    std::function<void(const QString& placed, const QString& unplaced)> showImportResult;
    std::function<void(const FontEntity& current, const std::vector<FontEntity>& templateFonts,
                       std::function<void(std::optional<FontEntity>)> onPick)>
        openFontDialog;
    std::function<QCoro::Task<std::optional<TextWidget>>()> openThemeDialog;
    // Runs fn after ms on the UI thread while context lives.
    std::function<void(int ms, QObject* context, std::function<void()> fn)> later;

    // Fills every empty member with the app's default.
    CardCommandActions withDefaults() const;
};

namespace CardCommands {

inline const QString kUploadFailedOverlay = QStringLiteral("图片未上传成功，请重新提交");
inline const QString kUploadFailed = QStringLiteral("图片上传失败");
inline const QString kSaveFailed = QStringLiteral("保存失败");
inline const QString kMaskUnusable = QStringLiteral("蒙版无法使用，请换一个");
inline const QString kTooManyVideos = QStringLiteral("视频数量不能超过5个");
inline const QString kCompressFailed = QStringLiteral("视频压缩失败");
inline const QString kVideoUnreadable = QStringLiteral("无法读取该视频");
inline const QString kMattingFailed = QStringLiteral("抠图失败");
inline const QString kNothingToImport = QStringLiteral("没有可导入的内容");
inline const QString kSystemFont = QStringLiteral("系统字体");

// The size a video is prepared at: the short side at most 1080 for a non-square video, the long
// side scaled and rounded up to an even number; every side even (encoders need it).
QSizeF videoTargetSize(double w, double h);
// The smallest size of aspect a that covers frame.
QSizeF coveringSize(const QSizeF& frame, double a);
// A new video element's box: half the document's shorter side high, centred.
QRectF centredPlacement(double docWidth, double docHeight, double w, double h);
// The element size after fitting a box of that size to mask aspect r (shrinks one side).
QSizeF fitToAspect(const QSizeF& box, double r);
// Lines of a pasted text: split at "\n", a trailing "\r" dropped, empty entries dropped.
QStringList importLines(const QString& text);

// One place of the song-list import and the columns it took.
struct ImportPlace {
    TextWidget style;
    double x = 0;
    double y = 0;
    double rotationAngle = 0;
    bool flipX = false;
    bool flipY = false;
    bool fixedSize = true;
    double opacity = 1;
    QStringList columns;
    std::vector<double> widths;
};
// Pours lines into the places in their order; returns n, the index after the last line handed
// out (it may pass the line count by less than one column).
int distributeLines(const QStringList& lines, std::vector<ImportPlace>& places, const TextMeasurer& measurer);
// How many lines of that height fit into height (0 for a non-positive line height).
int linesThatFit(double height, double lineHeight);
// The gap between the columns of a place.
double columnGap(const ImportPlace& place);
// The id of column k of place p: "1", p and k as digits; with ten or more places or columns each
// number takes the same width, so no two columns share an id.
qint64 columnId(int p, int k, int placeCount, int maxColumns);

} // namespace CardCommands
