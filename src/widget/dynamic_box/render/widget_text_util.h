#pragma once
// Text elements: shadows, stroke, fill and texture drawn from the same glyph outlines, so the
// layers lie exactly over each other whatever the letter spacing or justification.
#include "model/vuvorozo/text_widget.h"
#include "model/vuvorozo/widgets.h"
#include "widget/dynamic_box/render/render_context.h"

#include <QPainter>
#include <QPainterPath>
#include <QSizeF>
#include <QTransform>

#include <memory>
#include <vector>

// One glyph of a text: its outline in glyph units (shared with the glyph-outline cache, never
// drawn directly: see GlyphOutlineCache::ownCopy) and where it goes in the box.
struct TextGlyph {
    quint64 face = 0; // GlyphOutlineCache::faceId
    quint32 index = 0;
    QPainterPath outline;
    QTransform place; // glyph units -> box units
};

// The glyphs of one text in box coordinates, and the size of its flat layout. A text is filled,
// stroked and shadowed glyph by glyph: Qt's rasteriser goes over a whole path again for each band
// of rows its small cell pool holds, so its work grows with the square of a path's length, and one
// glyph at a time it also comes from the glyph-sprite cache.
struct TextGeometry {
    std::vector<TextGlyph> pieces;
    QRectF ink;              // the bounding box of the pieces
    QPainterPath decoration; // underline or line-through bars
    QSizeF size;

    // Every piece in one path (for tests and hit areas, not for drawing).
    QPainterPath glyphs() const;
    bool hasGlyphs() const { return !pieces.empty(); }
};

// A text bent along a circle: the box it takes and where its circle lies.
struct CurvedText {
    double curvature = 0; // payload curvature / 100 (vertical text: its negative)
    QString text;
    QSizeF baseSize; // the flat size
    bool isHorizontal = true;

    double radius() const;
    bool clockwise() const { return !std::signbit(curvature); }
    QSizeF boxSize() const;
    double startAngle() const; // radians from the top of the circle, clockwise
    QPointF canvasShift() const;
};

class WidgetTextUtil {
public:
    // A text laid out for one box, ready to paint; shaping happens once.
    class Prepared {
    public:
        // Everything paint() may touch, in box coordinates.
        QRectF bounds() const { return m_bounds; }
        QSizeF flatSize() const { return m_flat.size; }
        void paint(QPainter& p) const;
        // paint(), keeping the glyphs' coverage: a later paint into an image of the same size
        // through the same transform, of this layout or one made from it by withText(), reuses it.
        void paintKeepingCoverage(QPainter& p);
        // This layout for another version of its text that the caller knows lays out the same:
        // only what paint() alone reads changed (colours, opacities, gradients, textures).
        Prepared withText(const TextWidget& text) const;
        const TextGeometry& flat() const { return m_flat; }
        const TextGeometry& curved() const { return m_curved; }

    private:
        friend class WidgetTextUtil;
        struct KeptCoverage;
        void paintWith(QPainter& p, std::shared_ptr<const KeptCoverage>* keep) const;
        TextWidget m_text;
        RenderContext m_ctx;
        QSizeF m_box;
        double m_zoom = 1;
        bool m_isCurved = false;
        TextGeometry m_flat;
        TextGeometry m_curved;
        QRectF m_bounds;
        std::shared_ptr<const KeptCoverage> m_kept;
    };

    // zoom multiplies the shadow blur (the canvas passes its zoom, exports and previews 1).
    static Prepared prepare(const TextWidget& text, const QSizeF& box, const RenderContext& ctx,
                            double zoom = 1);
    // Draws the text into the element's box (painter origin at the box's top-left, document units);
    // the element's opacity is the caller's.
    static void paint(QPainter& p, const Widgets& element, const RenderContext& ctx, double zoom = 1);

    // The flat layout size, which the element view measures.
    static QSizeF measure(const TextWidget& text, const QSizeF& box, const RenderContext& ctx);
    // What measure() reads: equal keys give equal sizes, so a change of colour, gradient, shadow
    // or opacity measures nothing again.
    static QByteArray measureKey(const TextWidget& text, const QSizeF& box, const RenderContext& ctx);
    // The sides of a text element that stay as they are when it is measured (0: the side follows
    // the text); the box to hand measure().
    static QSizeF measureBox(const Widgets& element);
    // The element's width and height for its measured flat size: fixed sides kept, a curved text
    // grown by its arc.
    static QSizeF measuredSize(const Widgets& element, const QSizeF& flat);
    // Whether the text is bent along an arc.
    static bool isCurved(const TextWidget& text);
    // The box a text of this flat size takes once bent along its arc.
    static QSizeF curvedTextSize(const TextWidget& text, const QSizeF& flat);
    // Characters that stand upright in vertical text; the others turn with the column.
    static bool isUprightInVertical(char32_t firstCodePoint);
    // Drawn line pitch factor: horizontal 1 + lineHeight / 10, vertical lineHeight itself.
    static double lineHeightFactor(const TextWidget& text);
};
