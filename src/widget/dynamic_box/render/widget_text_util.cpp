/*
 * Lays text out as glyph outlines and paints them. Horizontal text goes through a line layout;
 * vertical and curved text is shaped grapheme by grapheme and placed by transforms.
 * WidgetTextUtil::prepare() builds this geometry, in document units, and the paint bounds once.
 * Prepared then turns the glyphs into an alpha mask in device pixels that shadows, fill and
 * texture share, with a second mask for the stroke. The measuring methods run the flat layouts
 * without outlines. Smaller working images are kept per thread, so such a mask is overwritten by
 * the next request for its role.
 */
#include "widget/dynamic_box/render/widget_text_util.h"

#include "widget/dynamic_box/render/glyph_outline_cache.h"
#include "widget/dynamic_box/render/glyph_sprite_cache.h"
#include "widget/dynamic_box/render/render_paint.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

namespace {

// Caps the radius of very slight curves: below a curvature of 1/100000 the circle stays at this
// size, so a nearly straight text keeps finite coordinates.
constexpr double kMaxRadius = 100000;
// paintWith() compares the font colour with this exact string. A match switches off the fill and
// its decoration, while a fill texture is still drawn.
const QString kTransparentFill = QStringLiteral("#00000000");

// Text is shaped in document units: a point of this device is one unit.
const QImage& layoutDevice() {
    // One device per thread, made on first use. Fonts and layouts take their resolution from it,
    // and makeFont() divides that resolution out again.
    thread_local const QImage device = [] {
        QImage d(1, 1, QImage::Format_ARGB32_Premultiplied);
        return d;
    }();
    return device;
}

QFont makeFont(const TextWidget& t, const RenderContext& ctx) {
    QFont font;
    if (t.fontFamily && !t.fontFamily->isEmpty())
        font.setFamilies({ctx.resolveFamily(*t.fontFamily)});
    const double dpi = layoutDevice().logicalDpiY();
    const double size = std::clamp(t.fontSize, 0.01, 4000.0);
    // Converting with the device's own resolution makes the font's pixel size equal to fontSize:
    // at 96 dpi a size of 40 gives 30 points, which is 40 pixels again. The clamp before it keeps
    // the size above zero, as Qt rejects other point sizes.
    font.setPointSizeF(size * 72.0 / dpi);
    font.setWeight(t.fontBold ? QFont::Bold : QFont::Normal);
    font.setItalic(t.fontItalic);
    // Hinting would snap outlines and advances to a grid of whole document units, which is not the
    // pixel grid of the zoomed output.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    if (t.letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, t.letterSpacing);
    return QFont(font, &layoutDevice());
}

// Collects a text's glyphs and the box their ink takes.
class GlyphPieces {
public:
    explicit GlyphPieces(TextGeometry& g)
        : m_g(g) {}

    // Glyphs without an outline, such as spaces, are dropped, so pieces and ink describe visible
    // glyphs alone. Widths must therefore come from the layout's advances, not from the pieces.
    void add(const TextGlyph& glyph) {
        if (glyph.outline.isEmpty())
            return;
        m_g.ink |= glyph.place.mapRect(glyph.outline.boundingRect());
        m_g.pieces.push_back(glyph);
    }
    // The glyphs of a run at their positions (plus offset), outlines from the shared cache.
    void addRun(const QGlyphRun& run, const QPointF& offset = {}) {
        GlyphOutlineCache& cache = GlyphOutlineCache::instance();
        const QRawFont raw = run.rawFont();
        // The face id travels with the glyph; together with the glyph index it is what
        // GlyphCoverage::add() later hands to the sprite cache. One lookup per run is enough
        // because a run has a single raw font.
        const quint64 face = cache.faceId(raw);
        const auto indexes = run.glyphIndexes();
        const auto positions = run.positions();
        for (int i = 0; i < indexes.size(); ++i)
            add({face, indexes[i], cache.outline(raw, face, indexes[i]),
                 QTransform::fromTranslate(positions[i].x() + offset.x(), positions[i].y() + offset.y())});
    }

private:
    TextGeometry& m_g;
};

Qt::Alignment alignmentOf(TextAlignEnum a) {
    switch (a) {
    case TextAlignEnum::right:
        return Qt::AlignRight;
    case TextAlignEnum::center:
        return Qt::AlignHCenter;
    case TextAlignEnum::justify:
        return Qt::AlignJustify;
    default:
        return Qt::AlignLeft;
    }
}

enum class Decoration { None, Underline, LineThrough };
Decoration decorationOf(const TextWidget& t) {
    if (t.textDecoration == QLatin1String("underline"))
        return Decoration::Underline;
    if (t.textDecoration == QLatin1String("lineThrough"))
        return Decoration::LineThrough;
    return Decoration::None;
}

// Bar of the decoration between x0 and x1 for a line whose baseline is at `baseline`.
QRectF decorationBar(Decoration d, const QFontMetricsF& fm, double x0, double x1, double baseline) {
    // A floor of 0.5 units keeps the bar visible for fonts that report a very thin line. Underline
    // positions count downwards from the baseline and strike-out positions upwards, hence the
    // opposite signs below.
    const double lw = std::max(fm.lineWidth(), 0.5);
    const double y = d == Decoration::Underline ? baseline + fm.underlinePos() : baseline - fm.strikeOutPos();
    return QRectF(x0, y - lw / 2, std::max(0.0, x1 - x0), lw);
}

// outlines false lays the text out for its size alone.
TextGeometry horizontalGeometry(const TextWidget& t, double boxWidth, const RenderContext& ctx,
                                bool outlines = true) {
    TextGeometry g;
    QString text = t.content.value_or(QString());
    // QTextLayout handles one paragraph and does not break at a newline character; the line
    // separator forces a new line within the same layout.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    const QFont font = makeFont(t, ctx);
    const QFontMetricsF fm(font, &layoutDevice());
    QTextLayout layout(text, font, &layoutDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::LeftToRight);
    option.setUseDesignMetrics(true);
    // A width below one unit, such as the 0 that measureBox() leaves for a free side, means no
    // wrapping. The 0.01 of slack keeps a text exactly as wide as the box on one line despite
    // rounding.
    const bool wrap = boxWidth >= 1;
    double lineWidth = wrap ? boxWidth + 0.01 : 1e7;
    if (!wrap) {
        // Unbounded: lay out once to find the widest line, then align within it.
        option.setAlignment(Qt::AlignLeft);
        layout.setTextOption(option);
        layout.beginLayout();
        double widest = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(lineWidth);
            widest = std::max(widest, line.naturalTextWidth());
        }
        layout.endLayout();
        lineWidth = widest;
    }
    option.setAlignment(alignmentOf(t.textAlign));
    layout.setTextOption(option);

    // The first baseline sits at the line's natural ascent; the pitch governs the steps after it.
    // With ascent 30, descent 10 and a pitch of 48, the descent share is 12 and the ascent share
    // 36, so three baselines fall at 30, 78 and 126. The height then ends at 136, with the last
    // line's natural descent.
    const double pitch = WidgetTextUtil::lineHeightFactor(t) * t.fontSize;
    layout.beginLayout();
    std::vector<QTextLine> lines;
    double baseline = 0;
    double prevDescent = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(lineWidth);
        const double a = line.ascent();
        const double d = line.descent();
        if (lines.empty()) {
            baseline = a;
        } else {
            // The pitch is shared between descent and ascent in their own proportion.
            const double ad = std::max(a + d, 1e-6);
            baseline += prevDescent + pitch * a / ad;
        }
        prevDescent = pitch * d / std::max(a + d, 1e-6);
        // A line is positioned by its top, so the ascent comes off the baseline. The glyph runs
        // read later carry these positions, which is why addRun() needs no offset.
        line.setPosition(QPointF(0, baseline - a));
        lines.push_back(line);
    }
    layout.endLayout();

    double height = 0;
    double widest = 0;
    const Decoration deco = decorationOf(t);
    GlyphPieces pieces(g);
    for (const QTextLine& line : lines) {
        const double base = line.y() + line.ascent();
        height = base + line.descent();
        widest = std::max(widest, line.naturalTextWidth());
        if (!outlines)
            continue;
        // The sentinels leave x1 below x0 for a line without glyphs, which then gets no bar.
        // Otherwise the bar runs from the leftmost glyph to the furthest advance, following the
        // aligned text and not the box.
        double x0 = 1e18, x1 = -1e18;
        for (const QGlyphRun& run : line.glyphRuns()) {
            pieces.addRun(run);
            const auto positions = run.positions();
            const auto advances = run.rawFont().advancesForGlyphIndexes(run.glyphIndexes());
            for (int i = 0; i < positions.size(); ++i) {
                x0 = std::min(x0, positions[i].x());
                x1 = std::max(x1, positions[i].x() + (i < advances.size() ? advances[i].x() : 0.0));
            }
        }
        if (deco != Decoration::None && x1 > x0)
            g.decoration.addRect(decorationBar(deco, fm, x0, x1, base));
    }
    // A wrapping text reports the box width even when its lines are shorter; measuredSize() and
    // the curve fallback in prepare() build on this size.
    g.size = QSizeF(wrap ? boxWidth : widest, height);
    return g;
}

// One grapheme shaped on its own: its glyphs placed with the baseline at y 0 from x 0, and its
// advance.
struct Cluster {
    QString text;
    TextGeometry glyphs;
    double advance = 0;
    // Whether it stands upright in a column; verticalGeometry() then uses the font size as its
    // length in place of its advance.
    bool upright = false;
};

// Shapes graphemes singly, so no kerning or ligature joins neighbours and each can be placed by
// its own transform. Repeated graphemes come from the cache, whose entries depend on the font and
// the outlines flag, both fixed for the shaper's lifetime.
class ClusterShaper {
public:
    // outlines false shapes for the advances alone.
    ClusterShaper(const TextWidget& t, const RenderContext& ctx, bool outlines = true)
        : m_font(makeFont(t, ctx))
        , m_fm(m_font, &layoutDevice())
        , m_outlines(outlines) {}

    const QFontMetricsF& metrics() const { return m_fm; }

    Cluster shape(const QString& s) {
        auto it = m_cache.constFind(s);
        if (it != m_cache.constEnd())
            return *it;
        Cluster c;
        c.text = s;
        QTextLayout layout(s, m_font, &layoutDevice());
        QTextOption option;
        option.setUseDesignMetrics(true);
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) {
            line.setLineWidth(1e7);
            // Moving the line up by its ascent puts the baseline on y 0, the origin that the
            // column and circle transforms assume.
            line.setPosition(QPointF(0, -line.ascent()));
        }
        layout.endLayout();
        if (line.isValid()) {
            if (m_outlines) {
                GlyphPieces pieces(c.glyphs);
                for (const QGlyphRun& run : line.glyphRuns())
                    pieces.addRun(run);
            }
            c.advance = line.naturalTextWidth();
        }
        // The first code point decides for the whole grapheme, so combining marks after it follow
        // its direction.
        c.upright = !s.isEmpty() && WidgetTextUtil::isUprightInVertical(s.toUcs4().value(0));
        m_cache.insert(s, c);
        return c;
    }

    // Paragraphs of graphemes.
    std::vector<std::vector<Cluster>> paragraphs(const QString& text) {
        std::vector<std::vector<Cluster>> out;
        // An empty paragraph still yields an empty list, which becomes a blank column in vertical
        // text and adds nothing to a curve.
        for (const QString& para : text.split(QLatin1Char('\n'))) {
            std::vector<Cluster> clusters;
            QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, para);
            int start = 0;
            while (finder.toNextBoundary() != -1) {
                const int end = finder.position();
                if (end > start)
                    clusters.push_back(shape(para.mid(start, end - start)));
                start = end;
            }
            out.push_back(std::move(clusters));
        }
        return out;
    }

private:
    // Must stay declared ahead of m_fm: members are initialised in declaration order, and the
    // metrics are built from this font.
    QFont m_font;
    QFontMetricsF m_fm;
    bool m_outlines;
    QHash<QString, Cluster> m_cache;
};

// Columns run from left to right, one pitch apart. Clusters fill a column until the next would
// pass the limit; alignment then shifts them along the column. Without outlines the columns are
// still formed, because the size depends on their number and length, but no glyph is placed.
TextGeometry verticalGeometry(const TextWidget& t, double boxHeight, const RenderContext& ctx,
                              bool outlines = true) {
    TextGeometry g;
    ClusterShaper shaper(t, ctx, outlines);
    const QFontMetricsF& fm = shaper.metrics();
    const double em = t.fontSize;
    const double a = fm.ascent();
    const double d = fm.descent();
    const double pitch = WidgetTextUtil::lineHeightFactor(t) * em;
    // An upright cluster takes the font size plus letter spacing down the column. A turned one
    // takes its advance, in which the font has already counted the spacing.
    auto along = [&](const Cluster& c) { return c.upright ? em + t.letterSpacing : c.advance; };

    // Columns of clusters, each remembering whether it ends its paragraph.
    struct Column {
        std::vector<Cluster> clusters;
        double length = 0;
        bool lastOfParagraph = false;
    };
    const bool bounded = boxHeight >= 1;
    const double limit = bounded ? boxHeight + 0.01 : 1e18;
    std::vector<Column> columns;
    for (auto& para : shaper.paragraphs(t.content.value_or(QString()))) {
        Column col;
        for (const Cluster& c : para) {
            const double adv = along(c);
            // A column accepts its first cluster whatever its length, so one longer than the box
            // does not leave an empty column before it. In a box of 100 at size 40 without letter
            // spacing, two upright clusters make 80, and a third, reaching 120, opens the next
            // column.
            if (!col.clusters.empty() && col.length + adv > limit) {
                columns.push_back(std::move(col));
                // The moved-from column still holds its old length, so a fresh one has to replace
                // it.
                col = Column();
            }
            col.clusters.push_back(c);
            col.length += adv;
        }
        col.lastOfParagraph = true;
        columns.push_back(std::move(col));
    }
    double span = bounded ? boxHeight : 0;
    if (!bounded) {
        for (const Column& c : columns)
            span = std::max(span, c.length);
    }
    const Decoration deco = decorationOf(t);
    GlyphPieces pieces(g);
    for (size_t i = 0; i < columns.size() && outlines; ++i) {
        const Column& col = columns[i];
        const double cx = i * pitch + pitch / 2;
        // Right alignment means the lower end of the column. For a span of 100 and a length of 80,
        // free is 20: centre starts at 10, right at 20, and justify shares the 20 among the gaps,
        // except in a paragraph's last column. An overlong column has no free room and starts at
        // the top.
        const double free = std::max(0.0, span - col.length);
        double y = 0;
        double gap = 0;
        switch (t.textAlign) {
        case TextAlignEnum::right:
            y = free;
            break;
        case TextAlignEnum::center:
            y = free / 2;
            break;
        case TextAlignEnum::justify:
            if (!col.lastOfParagraph && col.clusters.size() > 1)
                gap = free / double(col.clusters.size() - 1);
            break;
        default:
            break;
        }
        const double y0 = y;
        for (const Cluster& c : col.clusters) {
            const double adv = along(c);
            QTransform tr;
            if (c.upright) {
                // Centres the band from ascent to descent in the cell. The band's middle lies (a -
                // d) / 2 above the baseline, so the baseline goes that far below y + em / 2.
                tr.translate(cx - c.advance / 2, y + (em + a - d) / 2);
            } else {
                // A quarter turn clockwise; the ascent-descent band is centred on the column.
                tr.translate(cx, y);
                // Transform calls reach a point in reverse order: the glyph is shifted across its
                // line, turned, then moved to the column. Shifting after the turn would move it
                // along the column instead.
                tr.rotate(90);
                tr.translate(0, (a - d) / 2);
            }
            for (const TextGlyph& glyph : c.glyphs.pieces)
                pieces.add({glyph.face, glyph.index, glyph.outline, glyph.place * tr});
            y += adv + gap;
        }
        if (deco != Decoration::None && y > y0) {
            const double lw = std::max(fm.lineWidth(), 0.5);
            // The turned line's underline falls on the left of the column, a line-through on its axis.
            const double x = deco == Decoration::Underline ? cx - (a - d) / 2 - fm.underlinePos()
                                                           : cx - (a - d) / 2 + fm.strikeOutPos();
            // The loop adds a gap after the last cluster too; taking it off makes the bar end with
            // the text.
            g.decoration.addRect(QRectF(x - lw / 2, y0, lw, y - gap - y0));
        }
    }
    g.size = QSizeF(columns.size() * pitch, span);
    return g;
}

// Angles are in radians, clockwise from the top of the circle. Clusters spread to both sides of
// the start angle: with a total of 1, clockwise text runs from 0.5 before it to 0.5 after it, and
// the other direction the opposite way. No decoration is added, so a bent text shows no underline
// or line-through.
TextGeometry curvedGeometry(const TextWidget& t, const CurvedText& curve, const QSizeF& box,
                            const RenderContext& ctx) {
    TextGeometry g;
    ClusterShaper shaper(t, ctx);
    const QFontMetricsF& fm = shaper.metrics();
    const double a = fm.ascent();
    const double d = fm.descent();
    const double h = WidgetTextUtil::lineHeightFactor(t) * t.fontSize;
    const double r = curve.radius();
    const bool cw = curve.clockwise();
    std::vector<Cluster> clusters;
    for (auto& para : shaper.paragraphs(curve.text)) {
        // One line along the circle: paragraph breaks join.
        clusters.insert(clusters.end(), para.begin(), para.end());
    }
    // r runs through the middle of the line, so the edge nearer the centre, where neighbours crowd
    // first, has radius r - h / 2. The floor keeps the division below defined when the two are
    // equal.
    const double inner = std::max(std::abs(r - h / 2), 1e-6);
    std::vector<double> angles;
    double total = 0;
    for (const Cluster& c : clusters) {
        // Treats the advance as a chord on the inner edge: 20 units at an inner radius of 100 give
        // 2 * asin(0.1), about 0.2 radians. The clamp holds a cluster wider than the inner circle
        // at half a turn, where asin would otherwise return NaN.
        const double ang = 2 * std::asin(std::clamp(c.advance / (2 * inner), -1.0, 1.0));
        angles.push_back(ang);
        total += ang;
    }
    const QPointF centre = QPointF(box.width() / 2, box.height() / 2) + curve.canvasShift();
    // The line's middle lies on the circle and its height is split in the ratio of ascent to
    // descent. For h 48, ascent 30 and descent 10 the baseline is 12 below the middle.
    const double baselineInLine = -h / 2 + h * a / std::max(a + d, 1e-6);
    double run = 0;
    GlyphPieces pieces(g);
    for (size_t i = 0; i < clusters.size(); ++i) {
        const double mid = run + angles[i] / 2;
        run += angles[i];
        const double phi = cw ? curve.startAngle() - total / 2 + mid : curve.startAngle() + total / 2 - mid;
        QTransform tr;
        tr.translate(centre.x() + r * std::sin(phi), centre.y() - r * std::cos(phi));
        // Counter-clockwise glyphs get half a turn less, so at the bottom of the circle, where phi
        // is pi, they stand upright.
        tr.rotateRadians(cw ? phi : phi - M_PI);
        tr.translate(-clusters[i].advance / 2, baselineInLine);
        for (const TextGlyph& glyph : clusters[i].glyphs.pieces)
            pieces.add({glyph.face, glyph.index, glyph.outline, glyph.place * tr});
    }
    g.size = box;
    return g;
}

// Scales the texture to cover the box, with its corner at the box origin. A 100 x 50 texture in a
// 200 x 200 box is scaled by 4 to 400 x 200, so its right half falls outside. Texture brushes
// repeat, so ink beyond the image gets the next tile.
QBrush textureBrush(const QImage& texture, const QSizeF& box) {
    QBrush b(texture);
    const double s =
        std::max(box.width() / std::max(1, texture.width()), box.height() / std::max(1, texture.height()));
    if (s > 0)
        b.setTransform(QTransform::fromScale(s, s));
    return b;
}

// An image held by the text itself wins over its file; strokeTexture() follows the same order. A
// null result means no texture.
QImage fillTexture(const TextWidget& t, const RenderContext& ctx) {
    if (!t.fontShaderImage.isNull())
        return t.fontShaderImage;
    return t.imgLocalFile ? ctx.picture(*t.imgLocalFile) : QImage();
}

QImage strokeTexture(const TextWidget& t, const RenderContext& ctx) {
    if (!t.strokeShader.isNull())
        return t.strokeShader;
    return t.strokeImgLocalFile ? ctx.picture(*t.strokeImgLocalFile) : QImage();
}

bool hasEntries(const std::optional<std::vector<QString>>& list) {
    return list && !list->empty();
}

// A positive width alone draws nothing: a colour, a gradient or a texture must be present too, the
// sources paintWith() chooses from.
bool drawsStroke(const TextWidget& t, const QImage& strokeTex) {
    return t.fontStrokeWidth > 0 && ((t.fontStrokeColor && !t.fontStrokeColor->isEmpty()) ||
                                     hasEntries(t.fontStrokeGradient) || !strokeTex.isNull());
}

// Blur radius to standard deviation, as text shadows have always converted it.
double shadowSigma(double radius) {
    // A radius of 10 gives about 6.27. Zero and negative radii give exactly 0, for which
    // paintShadow() uses the coverage unblurred.
    return radius > 0 ? radius * 0.57735 + 0.5 : 0;
}

// The working images of one text's paint, kept by each thread from one text to the next: fresh
// ones every time would each be faulted in by the system page by page and handed back. An image
// asked for is valid until the same role is asked for again on this thread.
enum class Scratch { fill, stroke, blurred, layer, count };
QImage scratch(Scratch role, const QSize& size, QImage::Format format) {
    // Beyond this a text's working image is its own, so no thread keeps much memory.
    constexpr qint64 kKeptBytes = 4ll * 1024 * 1024;
    // Counts four bytes a pixel whatever the format, so the kept buffers serve sizes up to 1024 x
    // 1024 pixels or the same area.
    if (qint64(size.width()) * size.height() * 4 > kKeptBytes)
        return QImage(size, format);
    // The fill's mask is still needed while the stroke's is drawn, and a blurred mask while its
    // coloured layer is made, so each has a role of its own. Scratch::count sizes the array and
    // must stay last in the enum.
    thread_local std::array<QImage, std::size_t(Scratch::count)> kept;
    QImage& k = kept[std::size_t(role)];
    // Grows to cover both the old and the new size, so wide and tall texts in turn settle on one
    // buffer and do not reallocate it again and again.
    if (k.isNull() || k.format() != format || k.width() < size.width() || k.height() < size.height())
        k = QImage(size.expandedTo(k.isNull() || k.format() != format ? QSize() : k.size()), format);
    // A view of the buffer's top left part that owns no memory and uses the buffer's row stride.
    // Its pixels still hold the previous drawing, so callers must clear it or overwrite it whole.
    return QImage(k.bits(), size.width(), size.height(), k.bytesPerLine(), format);
}

// The coverage of a text's pieces in the target's device pixels, rasterised once: the shadows
// blur it, the fill and the texture are laid through it. Pieces that overlap add up as one
// outline would, so a see-through fill shows no seams between them.
class GlyphCoverage {
public:
    // local: what the pieces may touch, in painter units; reach: how far (device pixels) a
    // shadow may carry ink from outside the target into it.
    GlyphCoverage(const QPainter& target, const QRectF& local, int reach, Scratch role) {
        // This transform includes the device pixel ratio and so leads straight to pixels; draw()
        // divides by the same ratio to place a layer.
        m_device = target.deviceTransform();
        m_dpr = target.device() ? target.device()->devicePixelRatioF() : 1.0;
        QRect r = m_device.mapRect(local).toAlignedRect().adjusted(-1, -1, 1, 1);
        if (target.device() && target.device()->devType() == QInternal::Image) {
            // Nothing beyond the image's edge is seen, except what a shadow carries in.
            const auto* img = static_cast<const QImage*>(target.device());
            r &= img->rect().adjusted(-reach, -reach, reach, reach);
        }
        constexpr qint64 kMaxPixels = 64ll * 1000 * 1000;
        // The mask stays null when nothing can be seen or the area is too large. Callers check
        // isNull() before adding glyphs; paintWith() then draws glyph by glyph.
        if (r.isEmpty() || qint64(r.width()) * r.height() > kMaxPixels)
            return;
        m_topLeft = r.topLeft();
        // Applies the painter's transform first, then moves the mask's corner to the origin. A
        // glyph's place times this maps its outline to mask pixels.
        m_toMask = m_device * QTransform::fromTranslate(-r.left(), -r.top());
        m_mask = scratch(role, r.size(), QImage::Format_Alpha8);
        m_mask.fill(0);
    }
    bool isNull() const { return m_mask.isNull(); }

    // A coverage as made, its mask its own (not the thread's scratch image), to paint again.
    struct State {
        QImage mask;
        QPoint topLeft;
        QTransform device;
        QTransform toMask;
        double dpr = 1;
    };
    // Shares the kept mask instead of copying it: paint() and paintShadow() just read it, and
    // paintWith() adds no glyphs to a restored coverage.
    explicit GlyphCoverage(const State& s)
        : m_mask(s.mask)
        , m_topLeft(s.topLeft)
        , m_device(s.device)
        , m_toMask(s.toMask)
        , m_dpr(s.dpr) {}
    // The deep copy is needed because m_mask may be a view of the thread's scratch buffer, which a
    // later text overwrites.
    State state() const { return {m_mask.copy(), m_topLeft, m_device, m_toMask, m_dpr}; }
    qint64 pixels() const { return qint64(m_mask.width()) * m_mask.height(); }

    // The glyphs filled (strokeWidth 0) or stroked, from the glyph-sprite cache; overlapping
    // glyphs add up as the coverage of one outline would.
    void add(const std::vector<TextGlyph>& glyphs, double strokeWidth) {
        GlyphSpriteCache& sprites = GlyphSpriteCache::instance();
        std::optional<QPainter> direct;
        for (const TextGlyph& g : glyphs) {
            const QTransform toMask = g.place * m_toMask;
            const GlyphSpriteCache::Placed s = sprites.place(g.face, g.index, g.outline, toMask, strokeWidth);
            if (!s.coverage.isNull()) {
                over(s.coverage, s.topLeft);
                continue;
            }
            // Too large to keep: drawn here.
            if (!direct) {
                // Opened at the first glyph without a sprite, so a text made of sprites alone
                // needs no painter on the mask.
                direct.emplace(&m_mask);
                direct->setRenderHint(QPainter::Antialiasing);
            }
            direct->setTransform(toMask);
            const QPainterPath own = GlyphOutlineCache::ownCopy(g.outline);
            if (strokeWidth > 0) {
                // Has to match the pen paintWith() uses when there is no coverage. The padding for
                // strokes is derived from this miter limit as well.
                QPen pen(Qt::black, strokeWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
                pen.setMiterLimit(4);
                direct->strokePath(own, pen);
            } else {
                direct->fillPath(own, Qt::black);
            }
        }
    }

    // brush (painter units) through the coverage.
    void paint(QPainter& target, const QBrush& brush) const {
        // A false return means blendOnto() has drawn nothing, so the layer route can follow
        // without laying the ink down twice.
        if (!blendOnto(target, m_mask, brush, m_toMask, m_topLeft))
            draw(target, through(m_mask, brush, m_toMask), QRectF(m_topLeft, QSizeF(m_mask.size())));
    }

    // The coverage blurred by sigma and moved by offset (both in painter units), in colour.
    void paintShadow(QPainter& target, const QColor& colour, double sigma, const QPointF& offset) const {
        // A sigma of 6 device pixels gives k 2, sigmaK 3 and a pad of 10, which is 20 device
        // pixels on each side. The padding of three sigmas gives the blur room to fade out before
        // the image ends.
        const double sigmaPx = sigma * RenderPaint::deviceScale(target);
        // A wide blur is made at half the resolution and drawn back smoothly: a quarter of the
        // pixels to blur and tint, and nothing a blur that wide would show.
        const int k = sigmaPx >= 2 ? 2 : 1;
        const double sigmaK = sigmaPx / k;
        const int pad = sigmaK > 0 ? int(std::ceil(3 * sigmaK)) + 1 : 0;
        QImage blurred = m_mask;
        if (k > 1 || pad > 0) {
            const int w = (m_mask.width() + k - 1) / k, h = (m_mask.height() + k - 1) / k;
            blurred = scratch(Scratch::blurred, QSize(w + 2 * pad, h + 2 * pad), QImage::Format_Alpha8);
            blurred.fill(0);
            for (int y = 0; y < h; ++y) {
                uchar* out = blurred.scanLine(y + pad) + pad;
                if (k == 1) {
                    std::memcpy(out, m_mask.constScanLine(y), size_t(w));
                    continue;
                }
                const uchar* a = m_mask.constScanLine(2 * y);
                // With an odd width or height the last blocks are incomplete, and what lies beyond
                // the mask counts as no coverage. The average is rounded: 255, 255, 0 and 0 give
                // 512 / 4 = 128.
                const uchar* b = 2 * y + 1 < m_mask.height() ? m_mask.constScanLine(2 * y + 1) : nullptr;
                for (int x = 0; x < w; ++x) {
                    const bool right = 2 * x + 1 < m_mask.width();
                    const uint sum = a[2 * x] + (right ? a[2 * x + 1] : 0) +
                                     (b ? b[2 * x] + (right ? b[2 * x + 1] : 0) : 0);
                    out[x] = uchar((sum + 2) / 4);
                }
            }
            if (pad > 0)
                RenderPaint::gaussianBlur(blurred, sigmaK, sigmaK, RenderPaint::BlurEdge::Decal);
        }
        // The offset turns and scales with the element; a blurred shadow lands on whole pixels.
        const QPointF d = m_device.map(offset) - m_device.map(QPointF(0, 0));
        // The corner of the padded image in device pixels; pad counts pixels of the blurred image,
        // hence the factor k.
        const QPoint at = m_topLeft - QPoint(pad * k, pad * k) + QPoint(qRound(d.x()), qRound(d.y()));
        // At half resolution the layer must be scaled up, which blendOnto() does not do, so k = 2
        // goes through draw().
        if (k == 1 && blendOnto(target, blurred, colour, QTransform(), at))
            return;
        draw(target, through(blurred, colour, QTransform()), QRectF(at, QSizeF(blurred.size()) * k));
    }

private:
    // Coverage c laid over the mask at (x, y) as a painter lays alpha over alpha.
    void over(const QImage& c, const QPoint& at) {
        // A sprite may reach past the mask, which was cut to the target, so the copy is limited to
        // the part they share.
        const QRect r = QRect(at, c.size()) & m_mask.rect();
        for (int y = r.top(); y <= r.bottom(); ++y)
            RenderPaint::coverageOver(m_mask.scanLine(y) + r.left(),
                                      c.constScanLine(y - at.y()) + (r.left() - at.x()), r.width());
    }

    // A layer of the mask's size filled with brush (painter units mapped by toLayer).
    static QImage brushLayer(const QImage& mask, const QBrush& brush, const QTransform& toLayer) {
        QImage layer = scratch(Scratch::layer, mask.size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(0);
        QPainter lp(&layer);
        lp.setCompositionMode(QPainter::CompositionMode_Source);
        lp.setTransform(toLayer);
        // Mapping the layer's rectangle back to painter units yields one that covers the whole
        // layer even when the element is turned.
        lp.fillRect(toLayer.inverted().mapRect(QRectF(layer.rect())), brush);
        return layer;
    }

    // brush, in painter units mapped by toLayer, laid through mask: a layer of the mask's size.
    static QImage through(const QImage& mask, const QBrush& brush, const QTransform& toLayer) {
        // A single colour needs no brush layer. Its scratch image is not cleared here, so
        // colourByCoverage() has to set each pixel, those without coverage included.
        const bool solid = brush.style() == Qt::SolidPattern;
        QImage layer = solid ? scratch(Scratch::layer, mask.size(), QImage::Format_ARGB32_Premultiplied)
                             : brushLayer(mask, brush, toLayer);
        // What DestinationIn with the mask makes, in one pass over the layer.
        const QRgb colour = qPremultiply(brush.color().rgba());
        for (int y = 0; y < layer.height(); ++y) {
            const uchar* m = mask.constScanLine(y);
            auto* out = reinterpret_cast<QRgb*>(layer.scanLine(y));
            if (solid)
                RenderPaint::colourByCoverage(out, m, colour, layer.width());
            else
                RenderPaint::multiplyByCoverage(out, m, layer.width());
        }
        return layer;
    }

    // What draw() of through()'s layer at device pixel `at` makes, blended straight into the
    // target's pixels: only where that draw is a plain source-over at whole pixels onto a
    // premultiplied image, else false and nothing is drawn.
    static bool blendOnto(QPainter& target, const QImage& mask, const QBrush& brush,
                          const QTransform& toLayer, const QPoint& at) {
        QPaintDevice* device = target.device();
        // Writing pixels directly would bypass clipping, opacity and other composition modes, so
        // painters that use them are left to draw().
        if (!device || device->devType() != QInternal::Image || target.hasClipping() ||
            target.opacity() != 1.0 || target.compositionMode() != QPainter::CompositionMode_SourceOver)
            return false;
        auto* image = static_cast<QImage*>(device);
        // On a shared image bits() would detach, moving the pixels to a new buffer while the
        // painter is still open on the old one.
        if (image->format() != QImage::Format_ARGB32_Premultiplied || !image->isDetached())
            return false;
        const QRect r = QRect(at, mask.size()) & image->rect();
        // No part of the mask lies on the image, which counts as done; false would make the caller
        // build a layer nobody sees.
        if (r.isEmpty())
            return true;
        const bool solid = brush.style() == Qt::SolidPattern;
        const QImage fill = solid ? QImage() : brushLayer(mask, brush, toLayer);
        const QRgb colour = qPremultiply(brush.color().rgba());
        uchar* bits = image->bits();
        const qsizetype bpl = image->bytesPerLine();
        // Leads from the visible part back into the mask: with the mask at x = -5 and r starting
        // at 0, reading begins at column 5.
        const int dx = r.left() - at.x();
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* out = reinterpret_cast<QRgb*>(bits + y * bpl) + r.left();
            const uchar* m = mask.constScanLine(y - at.y()) + dx;
            if (solid)
                RenderPaint::colourThroughCoverageOver(out, m, colour, r.width());
            else
                RenderPaint::pixelsThroughCoverageOver(
                    out, reinterpret_cast<const QRgb*>(fill.constScanLine(y - at.y())) + dx, m, r.width());
        }
        return true;
    }

    // A layer over device pixels `where`, smoothly scaled when it is smaller.
    void draw(QPainter& target, const QImage& layer, const QRectF& where) const {
        target.save();
        // Makes one painter unit one device pixel: at a pixel ratio of 2 the scale is 0.5. The
        // target's clip, opacity and composition mode stay in force, which covers the cases
        // blendOnto() declines.
        target.setTransform(QTransform::fromScale(1 / m_dpr, 1 / m_dpr));
        if (where.size() == QSizeF(layer.size())) {
            target.drawImage(where.topLeft(), layer);
        } else {
            target.setRenderHint(QPainter::SmoothPixmapTransform);
            target.drawImage(where, layer);
        }
        target.restore();
    }

    QImage m_mask;
    QPoint m_topLeft;
    QTransform m_device;
    QTransform m_toMask; // painter units -> mask pixels
    double m_dpr = 1;
};

} // namespace

double CurvedText::radius() const {
    double r = curvature != 0 ? 1 / std::abs(curvature) : kMaxRadius;
    // The negated comparison also catches NaN, which r > kMaxRadius would let through.
    if (!(r <= kMaxRadius))
        r = kMaxRadius;
    return r;
}

// Adds the arc's rise to the side across the text. A base of 200 x 30 on a radius of 100 spans 2
// radians; the rise is 100 - 100 * cos(1), about 46, so the box is about 200 x 76.
QSizeF CurvedText::boxSize() const {
    const double r = radius();
    if (isHorizontal) {
        const double c = std::cos(baseSize.width() / r / 2);
        return {baseSize.width(), r - r * c + baseSize.height()};
    }
    const double c = std::cos(baseSize.height() / r / 2);
    return {r - r * c + baseSize.width(), baseSize.height()};
}

// Where the middle of the text sits on the circle: top or bottom for horizontal text, left (3 pi /
// 2) or right (pi / 2) for vertical text.
double CurvedText::startAngle() const {
    if (isHorizontal)
        return clockwise() ? 0 : M_PI;
    return clockwise() ? 3 * M_PI / 2 : M_PI / 2;
}

// The way from the box's centre to the circle's. For a base of 200 x 30 and a radius of 100, r * c
// is about 54 and a third of the box height about 25, so the circle's centre lies about 79 below
// the box's centre when clockwise and as far above it otherwise.
QPointF CurvedText::canvasShift() const {
    const double r = radius();
    const QSizeF box = boxSize();
    if (isHorizontal) {
        const double c = std::cos(baseSize.width() / r / 2);
        const double dy = r * c + box.height() / 3;
        return {0, clockwise() ? dy : -dy};
    }
    const double c = std::cos(baseSize.height() / r / 2);
    const double dx = r * c + box.width() / 3 - baseSize.width() / 6;
    return {clockwise() ? dx : -dx, 0};
}

// lineHeight has two meanings. In vertical text it is the factor itself; in horizontal text it
// counts tenths added to 1, so a value of 2 gives 1.2.
double WidgetTextUtil::lineHeightFactor(const TextWidget& t) {
    if (t.textAxis == TextAxis::vertical)
        return t.lineHeight > 0 ? t.lineHeight : 1.0; // 0 would stack every column on the first
    return 1 + t.lineHeight / 10;
}

bool WidgetTextUtil::isUprightInVertical(char32_t u) {
    // These exceptions lie inside the broad range from 0x2E80 to 0x9FFF and so must be tested
    // before it. They turn with the line, as do characters outside the ranges below, such as Latin
    // letters.
    if (u >= 0x3000 && u <= 0x301C)
        return false;
    if ((u >= 0x3251 && u <= 0x325F) || (u >= 0x32B1 && u <= 0x32BF))
        return false;
    return (u >= 0x1100 && u <= 0x11FF) || (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7FF) ||
           (u >= 0xF900 && u <= 0xFAFF) || u > 0x1F000;
}

bool WidgetTextUtil::isCurved(const TextWidget& t) {
    return t.curvature != 0 && std::isfinite(t.curvature);
}

// A side left at 0 is unbounded for measure(). Flat horizontal text of fixed size passes just its
// width, since the height follows from the lines; vertical text passes just its height. The result
// goes to measure(), whose size goes to measuredSize(). e.textWidget must be set.
QSizeF WidgetTextUtil::measureBox(const Widgets& e) {
    const TextWidget& t = *e.textWidget;
    const bool curved = isCurved(t);
    const bool vertical = t.textAxis == TextAxis::vertical;
    QSizeF box(0, 0);
    if (e.fixedSize) {
        if (curved || !vertical)
            box.setWidth(e.width);
        if (curved || vertical)
            box.setHeight(e.height);
    }
    return box;
}

// Turns the flat size from measure() into the element's. Bending changes the side across the text
// and keeps the flat extent along it. For unbent text of fixed size the element's own width, or
// height when vertical, wins.
QSizeF WidgetTextUtil::measuredSize(const Widgets& e, const QSizeF& flat) {
    const TextWidget& t = *e.textWidget;
    if (isCurved(t)) {
        const QSizeF bent = curvedTextSize(t, flat);
        return t.textAxis == TextAxis::vertical ? QSizeF(bent.width(), flat.height())
                                                : QSizeF(flat.width(), bent.height());
    }
    const bool vertical = t.textAxis == TextAxis::vertical;
    return {e.fixedSize && !vertical ? e.width : flat.width(),
            e.fixedSize && vertical ? e.height : flat.height()};
}

// The same rise as in CurvedText::boxSize(), with the curvature given in hundredths: 1 means a
// radius of 100, and a flat 200 x 30 becomes about 200 x 76.
QSizeF WidgetTextUtil::curvedTextSize(const TextWidget& t, const QSizeF& flat) {
    const double k = std::abs(t.curvature / 100);
    double r = k > 0 ? 1 / k : 100000;
    if (!std::isfinite(r) || std::abs(r) > 100000)
        r = 100000;
    if (t.textAxis == TextAxis::vertical)
        return {r - r * std::cos(flat.height() / r / 2) + flat.width(), flat.height()};
    return {flat.width(), r - r * std::cos(flat.width() / r / 2) + flat.height()};
}

QSizeF WidgetTextUtil::measure(const TextWidget& text, const QSizeF& box, const RenderContext& ctx) {
    return text.textAxis == TextAxis::vertical ? verticalGeometry(text, box.height(), ctx, false).size
                                               : horizontalGeometry(text, box.width(), ctx, false).size;
}

// Packs the inputs that decide measure()'s result as raw bytes. The length prefix and the zero
// byte keep content and family from running into each other. Alignment, decoration and colours are
// left out because the size does not depend on them. A new field that changes the layout must be
// added here, or texts of different sizes would share a key.
QByteArray WidgetTextUtil::measureKey(const TextWidget& t, const QSizeF& box, const RenderContext& ctx) {
    QByteArray key;
    auto put = [&key](const auto& v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
    const QString content = t.content.value_or(QString());
    put(qint32(content.size()));
    key.append(reinterpret_cast<const char*>(content.constData()), content.size() * 2);
    key += ctx.resolveFamily(t.fontFamily.value_or(QString())).toUtf8();
    key += '\0';
    const bool vertical = t.textAxis == TextAxis::vertical;
    put(vertical);
    put(vertical ? box.height() : box.width());
    put(t.fontSize);
    put(t.fontBold);
    put(t.fontItalic);
    put(t.letterSpacing);
    put(t.lineHeight);
    return key;
}

QPainterPath TextGeometry::glyphs() const {
    QPainterPath all;
    // Winding fill joins overlapping glyphs; the default odd-even rule would leave holes where
    // they cross.
    all.setFillRule(Qt::WindingFill);
    for (const TextGlyph& piece : pieces)
        all.addPath(piece.place.map(GlyphOutlineCache::ownCopy(piece.outline)));
    return all;
}

WidgetTextUtil::Prepared WidgetTextUtil::prepare(const TextWidget& text, const QSizeF& box,
                                                 const RenderContext& ctx, double zoom) {
    Prepared p;
    p.m_text = text;
    p.m_ctx = ctx;
    p.m_box = box;
    p.m_zoom = zoom;
    const bool vertical = text.textAxis == TextAxis::vertical;
    // Made for curved text as well, because its size stands in when no base size is stored. The
    // curve's curvature is a hundredth of the text's, with the sign reversed for vertical text.
    p.m_flat =
        vertical ? verticalGeometry(text, box.height(), ctx) : horizontalGeometry(text, box.width(), ctx);
    p.m_isCurved = isCurved(text);
    if (p.m_isCurved) {
        CurvedText curve;
        curve.curvature = vertical ? -text.curvature / 100 : text.curvature / 100;
        curve.text = text.content.value_or(QString());
        // The element view stores the flat size when it bends a text; without it, the flat
        // layout measured here stands in.
        const double bw = text.baseCurvatureWidth.value_or(0);
        const double bh = text.baseCurvatureHeight.value_or(0);
        curve.baseSize = (bw > 0 && bh > 0) ? QSizeF(bw, bh) : p.m_flat.size;
        curve.isHorizontal = !vertical;
        p.m_curved = curvedGeometry(text, curve, box, ctx);
    }

    const TextGeometry& shown = p.m_isCurved ? p.m_curved : p.m_flat;
    QRectF ink = shown.ink | shown.decoration.boundingRect();
    // A miter limit of 4 times half the stroke width is twice the width; a width of 3 gives a pad
    // of 7.
    const double pad = std::max(0.0, text.fontStrokeWidth) * 2 + 1;
    QRectF bounds = QRectF(QPointF(0, 0), box) | ink.adjusted(-pad, -pad, pad, pad);
    if (text.fontShadow) {
        for (const FontShadow& s : *text.fontShadow) {
            // Three sigmas plus one unit around the moved ink. The stroke's pad is not included,
            // as the stroke casts no shadow.
            const double spread = 3 * shadowSigma(s.blurRadius * zoom) + 1;
            bounds |= ink.translated(s.offsetX, s.offsetY).adjusted(-spread, -spread, spread, spread);
        }
    }
    p.m_bounds = bounds;
    return p;
}

// The coverages one paint made, and what they were made for.
struct WidgetTextUtil::Prepared::KeptCoverage {
    // Transform, target size and reach decide where the mask lies and how it is cut, so a kept
    // coverage is taken up again when these three match.
    QTransform device;
    QSize target; // the image painted into
    int reach = 0;
    std::optional<GlyphCoverage::State> fill;
    std::optional<GlyphCoverage::State> stroke;
};

// The layout, the bounds and any kept coverages are carried over without being checked against the
// new text. It may therefore differ in colours, gradients, textures and opacities, but not in
// content, font, spacing, alignment, curvature or stroke width.
WidgetTextUtil::Prepared WidgetTextUtil::Prepared::withText(const TextWidget& text) const {
    Prepared p = *this;
    p.m_text = text;
    return p;
}

void WidgetTextUtil::Prepared::paint(QPainter& p) const {
    paintWith(p, nullptr);
}

// The new set replaces m_kept after painting, because paintWith() reads the old one while it
// works. Painting onto something other than an image leaves nothing kept.
void WidgetTextUtil::Prepared::paintKeepingCoverage(QPainter& p) {
    std::shared_ptr<const KeptCoverage> kept;
    paintWith(p, &kept);
    m_kept = std::move(kept);
}

// Paints from the bottom up: shadows, stroke, fill, texture. With a null keep it still uses
// coverages kept earlier but hands none back.
void WidgetTextUtil::Prepared::paintWith(QPainter& p, std::shared_ptr<const KeptCoverage>* keep) const {
    const TextWidget& t = m_text;
    const RenderContext& ctx = m_ctx;
    const QRectF box(QPointF(0, 0), m_box);
    const TextGeometry& g = m_isCurved ? m_curved : m_flat;
    const bool transparentFill = t.fontColor && *t.fontColor == kTransparentFill;
    const bool gradientFill = hasEntries(t.gradient);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);

    // Gathered before the coverage is made because its reach depends on them. Fully transparent
    // shadows drop out. The pointers lead into m_text, which does not change during the paint.
    std::vector<std::pair<QColor, const FontShadow*>> shadows;
    if (t.fontShadow) {
        for (const FontShadow& s : *t.fontShadow) {
            const QColor c = RenderPaint::withOpacity(RenderPaint::parseColor(s.color, ctx), s.opacity);
            if (c.alpha() > 0)
                shadows.emplace_back(c, &s);
        }
    }
    const QImage strokeTex = strokeTexture(t, ctx);
    const QImage fillTex = fillTexture(t, ctx);
    const bool fillShown = !transparentFill && !(!g.hasGlyphs() && g.decoration.isEmpty());

    // The glyphs' coverage, made once for the shadows, the fill and the texture.
    int reach = 0;
    const double scale = RenderPaint::deviceScale(p);
    // An unblurred shadow moved by (3, 4) at scale 2 needs 10 pixels plus 2 spare, so glyphs up to
    // 12 pixels outside the image are still rasterised for it.
    for (const auto& [c, s] : shadows)
        reach = std::max(reach, int(std::ceil((std::hypot(s->offsetX, s->offsetY) +
                                               3 * shadowSigma(s->blurRadius * m_zoom)) *
                                              scale)) +
                                    2);
    // Coverages kept from a paint of this layout into the same image through the same transform
    // are the same; large ones are not kept.
    constexpr qint64 kKeptPixels = 4ll * 1000 * 1000;
    const QSize target = p.device() && p.device()->devType() == QInternal::Image
                             ? static_cast<const QImage*>(p.device())->size()
                             : QSize();
    const KeptCoverage* reuse = m_kept && target.isValid() && m_kept->target == target &&
                                        m_kept->reach == reach && m_kept->device == p.deviceTransform()
                                    ? m_kept.get()
                                    : nullptr;
    std::shared_ptr<KeptCoverage> made;
    if (keep && target.isValid())
        made = std::make_shared<KeptCoverage>(KeptCoverage{p.deviceTransform(), target, reach, {}, {}});
    std::optional<GlyphCoverage> coverage;
    // A fill texture needs the coverage even when the fill is transparent and there are no
    // shadows. A stroke alone does not, as it makes its own.
    if (g.hasGlyphs() && (!shadows.empty() || fillShown || !fillTex.isNull())) {
        if (reuse && reuse->fill) {
            coverage.emplace(*reuse->fill);
        } else {
            coverage.emplace(p, g.ink, reach, Scratch::fill);
            if (coverage->isNull())
                coverage.reset();
            else
                coverage->add(g.pieces, 0);
        }
        // A reused state is passed on as it is, sharing its mask, while a new one has to be copied
        // out of the scratch buffer.
        if (made && coverage && coverage->pixels() <= kKeptPixels)
            made->fill = reuse && reuse->fill ? *reuse->fill : coverage->state();
    }
    // Without a coverage (a text of more than 64 M device pixels) the glyphs are drawn one by one.
    const auto each = [&g](const std::function<void(const QPainterPath&)>& draw) {
        for (const TextGlyph& piece : g.pieces)
            draw(piece.place.map(GlyphOutlineCache::ownCopy(piece.outline)));
    };
    auto fillGlyphs = [&](const QBrush& brush) {
        if (coverage)
            coverage->paint(p, brush);
        else
            each([&](const QPainterPath& glyph) { p.fillPath(glyph, brush); });
    };

    // 1. Shadows: the glyphs alone, blurred; no decoration.
    for (const auto& [c, s] : shadows) {
        const double sigma = shadowSigma(s->blurRadius * m_zoom);
        if (coverage) {
            coverage->paintShadow(p, c, sigma, QPointF(s->offsetX, s->offsetY));
        } else {
            each([&, c = c, s = s](const QPainterPath& glyph) {
                RenderPaint::fillBlurredPath(p, glyph.translated(s->offsetX, s->offsetY), c, sigma);
            });
        }
    }

    // 2. Stroke, centred on the outline: texture, else gradient, else colour.
    if (drawsStroke(t, strokeTex) && g.hasGlyphs()) {
        // The fill comes later and, when opaque, hides the inner half: a stroke 4 wide then shows
        // 2 outside the outline.
        QBrush brush;
        if (!strokeTex.isNull())
            brush = textureBrush(strokeTex, m_box);
        else if (hasEntries(t.fontStrokeGradient))
            brush = RenderPaint::linearGradient(box, *t.fontStrokeGradient, t.fontStrokeGradientDegree, ctx);
        else
            brush = RenderPaint::withOpacity(
                RenderPaint::parseColor(t.fontStrokeColor, ctx, QStringLiteral("#000000")),
                t.fontStrokeOpacity);
        // A miter reaches at most its limit times half the width beyond the outline.
        const double pad = 2 * t.fontStrokeWidth + 1;
        std::optional<GlyphCoverage> kept;
        if (reuse && reuse->stroke)
            kept.emplace(*reuse->stroke);
        // The reach is 0 because shadows come from the fill's coverage, so stroke ink beyond the
        // image's edge is of no use.
        GlyphCoverage stroke =
            kept ? std::move(*kept)
                 : GlyphCoverage(p, g.ink.adjusted(-pad, -pad, pad, pad), 0, Scratch::stroke);
        if (!stroke.isNull()) {
            if (!(reuse && reuse->stroke))
                stroke.add(g.pieces, t.fontStrokeWidth);
            if (made && stroke.pixels() <= kKeptPixels)
                made->stroke = reuse && reuse->stroke ? *reuse->stroke : stroke.state();
            stroke.paint(p, brush);
        } else {
            QPen pen(brush, t.fontStrokeWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            pen.setMiterLimit(4);
            each([&](const QPainterPath& glyph) { p.strokePath(glyph, pen); });
        }
    }

    // 3. Fill with its decoration; hidden for a transparent fill and, flat, under a curve.
    if (fillShown) {
        // Two brushes, because fontOpacity goes into the glyphs' brush and not into the
        // decoration's. Gradients span the box, not the ink.
        QBrush fill, deco;
        if (gradientFill) {
            // White at fontOpacity multiplied by the gradient is the gradient at that opacity.
            fill = RenderPaint::linearGradient(box, *t.gradient, t.gradientDegree, ctx, {}, t.fontOpacity);
            deco = RenderPaint::linearGradient(box, *t.gradient, t.gradientDegree, ctx);
        } else {
            fill = RenderPaint::withOpacity(
                RenderPaint::parseColor(t.fontColor, ctx, QStringLiteral("#000000")), t.fontOpacity);
            deco = RenderPaint::parseColor(t.fontColor, ctx, QStringLiteral("#000000"));
        }
        if (g.hasGlyphs())
            fillGlyphs(fill);
        p.fillPath(g.decoration, deco);
    }

    // 4. Texture over the fill, ignoring fontOpacity.
    if (!fillTex.isNull()) {
        // Not tied to fillShown, so a text with the transparent fill colour still shows its
        // texture.
        const QBrush tex = textureBrush(fillTex, m_box);
        if (g.hasGlyphs())
            fillGlyphs(tex);
        p.fillPath(g.decoration, tex);
    }
    p.restore();
    if (keep)
        *keep = std::move(made);
}

// Lays the text out anew on each call; a caller that repaints the same text can keep prepare()'s
// result. zoom affects the shadows' blur alone. An element without a text draws nothing.
void WidgetTextUtil::paint(QPainter& p, const Widgets& element, const RenderContext& ctx, double zoom) {
    if (!element.textWidget)
        return;
    prepare(*element.textWidget, QSizeF(element.width, element.height), ctx, zoom).paint(p);
}
