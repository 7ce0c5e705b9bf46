#pragma once
// Text elements: shadows, stroke, fill and texture drawn from the same glyph outlines, so the
// layers lie exactly over each other whatever the letter spacing or justification.
#include "page/module/vuvorozo/model/text_widget.h"
#include "page/module/vuvorozo/model/widgets.h"
#include "widget/dynamic_box/render/render_context.h"

#include <QPainter>
#include <QPainterPath>
#include <QSizeF>

#include <vector>

// The glyph outlines of one text in box coordinates, and the size of its flat layout. The outlines
// come in pieces of a bounded number of path elements, cut between glyphs and at line ends: the
// rasteriser's cost grows faster than the length of one path, so a long text is filled, stroked
// and shadowed piece by piece.
struct TextGeometry {
    std::vector<QPainterPath> pieces;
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
        const TextGeometry& flat() const { return m_flat; }
        const TextGeometry& curved() const { return m_curved; }

    private:
        friend class WidgetTextUtil;
        TextWidget m_text;
        RenderContext m_ctx;
        QSizeF m_box;
        double m_zoom = 1;
        bool m_isCurved = false;
        TextGeometry m_flat;
        TextGeometry m_curved;
        QRectF m_bounds;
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
    // Characters that stand upright in vertical text; the others turn with the column.
    static bool isUprightInVertical(char32_t firstCodePoint);
    // Drawn line pitch factor: horizontal 1 + lineHeight / 10, vertical lineHeight itself.
    static double lineHeightFactor(const TextWidget& text);
};
