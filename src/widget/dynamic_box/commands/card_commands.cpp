/*
 * Holds what the card commands share: text measuring, the default actions, and the arithmetic for
 * media sizes and song-list import. The import helpers build on each other: importLines cuts the
 * pasted text, distributeLines pours the lines into places and records each column's width, and
 * columnGap and columnId work from the filled places. The arithmetic keeps no state between calls;
 * distributeLines alone changes an argument, the places it is given.
 */
#include "widget/dynamic_box/commands/card_commands.h"

#include "common/http/ui_hooks.h"
#include "common/utils/ffmpeg_util.h"
#include "common/utils/image_util.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

// Looks the style's family up among the registered ones and falls back to the name as given;
// without a name Qt's default family stays. The pixel size is held to at least 1 because Qt
// rejects zero or less: a size of 0.3 rounds to 0 and becomes 1.
QFont fontOf(const TextWidget& style) {
    QFont f;
    const QHash<QString, QString> families = FileUtils::registeredFamilies();
    if (style.fontFamily && !style.fontFamily->isEmpty())
        f.setFamily(families.value(*style.fontFamily, *style.fontFamily));
    f.setPixelSize(std::max(1, int(std::lround(style.fontSize))));
    f.setWeight(style.fontBold ? QFont::Bold : QFont::Normal);
    f.setItalic(style.fontItalic);
    f.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing);
    return f;
}

// Rounds up to an even whole number: 606.2 becomes 607, then 2 × 304 = 608.
double evenCeil(double v) {
    return 2 * std::ceil(std::ceil(v) / 2);
}

} // namespace

double FontMetricsTextMeasurer::width(const QString& text, const TextWidget& style) const {
    const QFontMetricsF m(fontOf(style));
    double widest = 0;
    // horizontalAdvance does not break at a newline, so every line is measured by itself. Empty
    // text gives 0.
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, m.horizontalAdvance(line));
    return widest;
}

double FontMetricsTextMeasurer::lineHeight(const TextWidget& style) const {
    const QFontMetricsF m(fontOf(style));
    // The height of a one-line paragraph of "字": the font's line height times the style's factor.
    return m.height() * (1 + style.lineHeight / 10);
}

CardCommandActions CardCommandActions::withDefaults() const {
    CardCommandActions d = *this;
    if (!d.upload)
        d.upload = [](QString path, ResourceType kind) {
            return CosUploadDio::upload(path, kind, [](qint64, qint64) {});
        };
    if (!d.resourcePath)
        d.resourcePath = &CosUploadDio::getResourcePath;
    if (!d.mayUpload)
        d.mayUpload = &CosUploadDio::mayUpload;
    if (!d.pickImage)
        d.pickImage = [] { return FilePickerUtil::selectSingleImage(); };
    if (!d.pickVideo)
        d.pickVideo = [] { return FilePickerUtil::selectVideo(); };
    if (!d.downloadImage)
        d.downloadImage = [](QString url) { return FileUtils::processImageToolLoadImageAtFilePath(url); };
    if (!d.videoCompress)
        d.videoCompress = [](QString path, QSizeF size, double seconds) {
            return FFmpegUtil::videoCompress(path, size, seconds);
        };
    if (!d.saveImage)
        d.saveImage = &ImageUtil::saveImage;
    if (!d.textMeasurer)
        d.textMeasurer = std::make_shared<FontMetricsTextMeasurer>();
    if (!d.showLoading)
        d.showLoading = [] { UiHooks::loading(); };
    if (!d.showError)
        d.showError = [](const QString& text) {
            UiHooks::dismiss();
            UiHooks::toast(text);
        };
    if (!d.dismissLoading)
        d.dismissLoading = [] { UiHooks::dismiss(); };
    // The defaults of the three dialogs do nothing: no import result appears, the font callback is
    // not called, and the theme dialog answers as if closed without a style.
    if (!d.showImportResult)
        d.showImportResult = [](const QString&, const QString&) {};
    if (!d.openFontDialog)
        d.openFontDialog = [](const FontEntity&, const std::vector<FontEntity>&,
                              std::function<void(std::optional<FontEntity>)>) {};
    if (!d.openThemeDialog)
        d.openThemeDialog = []() -> QCoro::Task<std::optional<TextWidget>> { co_return std::nullopt; };
    if (!d.later)
        d.later = [](int ms, QObject* context, std::function<void()> fn) {
            QTimer::singleShot(ms, context, std::move(fn));
        };
    return d;
}

namespace CardCommands {

QSizeF videoTargetSize(double w, double h) {
    // A 1440 × 2560 video becomes 1080 × 1920. A square one matches neither case, so 2000 × 2000
    // keeps its size; a small one is merely evened, 607 × 1081 to 608 × 1082.
    if (w < h && w > 1080)
        return {1080, evenCeil(1080 * h / w)};
    if (w > h && h > 1080)
        return {evenCeil(1080 * w / h), 1080};
    return {evenCeil(w), evenCeil(h)};
}

QSizeF coveringSize(const QSizeF& frame, double a) {
    // At most one side grows: a 400 × 300 frame becomes 600 × 300 for a = 2 and 400 × 400 for a =
    // 1. The aspect is width over height and must be positive.
    return {std::max(frame.width(), frame.height() * a), std::max(frame.height(), frame.width() / a)};
}

QRectF centredPlacement(double docWidth, double docHeight, double w, double h) {
    // For an 800 × 600 document and a 1920 × 1080 video the height is 300, the width about 533,
    // and the corner about (133, 150). The video's height h must not be zero.
    const double height = (docWidth > docHeight ? docHeight : docWidth) / 2;
    const double width = height * w / h;
    return {(docWidth - width) / 2, (docHeight - height) / 2, width, height};
}

QSizeF fitToAspect(const QSizeF& box, double r) {
    // A mask relatively wider than the box keeps the width, a narrower one keeps the height: 400 ×
    // 300 gives 400 × 200 for r = 2 and 300 × 300 for r = 1.
    if (r >= box.width() / box.height())
        return {box.width(), box.width() / r};
    return {box.height() * r, box.height()};
}

QStringList importLines(const QString& text) {
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

int linesThatFit(double height, double lineHeight) {
    // Also refuses NaN. Without this test a zero or negative line height would keep the loop below
    // running forever.
    if (!(lineHeight > 0))
        return 0;
    int count = 0;
    double sum = 0;
    while (sum + lineHeight <= height) {
        sum += lineHeight;
        ++count;
    }
    return count;
}

int distributeLines(const QStringList& lines, std::vector<ImportPlace>& places,
                    const TextMeasurer& measurer) {
    const int total = int(lines.size());
    int n = 0;
    int r = total;
    for (ImportPlace& place : places) {
        if (n >= total)
            break;
        const TextWidget& st = place.style;
        const int e = st.editLines;
        // A place without room for a line is passed over; this also guards the division below
        // against zero.
        if (e < 1)
            continue;
        // The loop runs up to q inclusive to reach a last, shorter column: 7 lines at 3 per column
        // give q = 2 and columns of 3, 3 and 1. As n grows by whole columns it ends at 9, so
        // callers must clamp it.
        const int q = r / e;
        double sum = 0;
        for (int j = 0; j <= q && n < total; ++j) {
            const int count = std::min(e, total - n);
            const QString candidate = lines.mid(n, count).join(QLatin1Char('\n'));
            const double w = measurer.width(candidate, st);
            sum += w;
            const double sumWithGaps = sum + j * st.editInterval;
            const bool full = sumWithGaps >= st.editWidth;
            // The first column is taken however wide it is. A later one may overrun by less than
            // one interval: in a width of 200 with interval 20, two columns of 95 reach 210 and
            // both stay, while two of 100 reach 220 and the second is left for the next place.
            if (full && !place.columns.isEmpty() && sumWithGaps - st.editInterval >= st.editWidth)
                break;
            place.columns << candidate;
            place.widths.push_back(w);
            r -= count;
            n += e;
            if (full)
                break;
        }
    }
    return n;
}

double columnGap(const ImportPlace& place) {
    const TextWidget& st = place.style;
    const int count = int(place.columns.size());
    if (count > 1 && st.enableFill) {
        double sum = 0;
        for (double w : place.widths)
            sum += w;
        // Spreads the leftover width: columns of 60, 60 and 50 in 200 leave 30, so each gap is 15.
        // Columns that already overrun the width get 0 instead of a negative gap.
        const double gap = (st.editWidth - sum) / (count - 1);
        return gap > 0 ? gap : 0;
    }
    return st.editInterval;
}

qint64 columnId(int p, int k, int placeCount, int maxColumns) {
    if (placeCount <= 10 && maxColumns <= 10)
        return QStringLiteral("1%1%2").arg(p).arg(k).toLongLong();
    // Padding keeps ids apart: without it, place 1 column 11 and place 11 column 1 would both read
    // 1111. With 12 places and 3 columns, place 1 column 2 is 1, 01, 2, so 1012.
    const int pw = int(QString::number(std::max(0, placeCount - 1)).size());
    const int kw = int(QString::number(std::max(0, maxColumns - 1)).size());
    return QStringLiteral("1%1%2")
        .arg(p, pw, 10, QLatin1Char('0'))
        .arg(k, kw, 10, QLatin1Char('0'))
        .toLongLong();
}

} // namespace CardCommands
