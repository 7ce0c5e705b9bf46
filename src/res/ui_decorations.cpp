/*
 * Draws box decorations with QPainter and builds the named ones. Painting goes from back to front:
 * shadows, then fill, then border, all through the same rounded path builder so that their corners
 * agree. The named getters put together a new decoration per call, passing design sizes through W.
 */
#include "res/ui_decorations.h"

#include "res/screen_util.h"
#include "res/theme_config.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

QPainterPath BoxDecoration::roundedPath(const QRectF& r, const CornerRadii& c) {
    // Half the shorter side is the largest radius at which neighbouring corners still fit: a 100
    // by 20 box cuts a radius of 14 to 10. A negative radius becomes 0. The rectangle must not
    // have a negative side, since std::clamp needs its upper bound at or above the lower.
    const double m = std::min(r.width(), r.height()) / 2;
    const double tl = std::clamp(c.topLeft, 0.0, m), tr = std::clamp(c.topRight, 0.0, m);
    const double br = std::clamp(c.bottomRight, 0.0, m), bl = std::clamp(c.bottomLeft, 0.0, m);
    QPainterPath path;
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    // Qt angles start at three o'clock and grow counter-clockwise, so a sweep of -90 turns
    // clockwise like the lines. A zero radius skips the arc and leaves a square corner.
    if (tr > 0)
        path.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(r.right(), r.bottom() - br);
    if (br > 0)
        path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(r.left() + bl, r.bottom());
    if (bl > 0)
        path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(r.left(), r.top() + tl);
    if (tl > 0)
        path.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

QRectF BoxDecoration::borderLine(const QRectF& rect) const {
    if (!border)
        return rect;
    // A pen paints half its width on either side of its line, so moving the line by that half
    // keeps the stroke wholly inside or outside the edge.
    const double h = border->width / 2;
    return border->align == BorderSide::Align::inside ? rect.adjusted(h, h, -h, -h)
                                                      : rect.adjusted(-h, -h, h, h);
}

void BoxDecoration::paint(QPainter& p, const QRectF& rect) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // soft shadows: layered translucent rounded rectangles approximate the blur
    for (const BoxShadow& s : shadows) {
        const QRectF base = rect.translated(s.offset).adjusted(-s.spreadRadius, -s.spreadRadius,
                                                               s.spreadRadius, s.spreadRadius);
        // At least one layer, which avoids dividing by zero and still draws a shadow without blur.
        // A blur of 10 gives ten layers that grow the box by 5 down to 0.5 on each side.
        const int steps = std::max(1, static_cast<int>(s.blurRadius));
        for (int i = steps; i >= 1; --i) {
            const double grow = s.blurRadius * i / steps / 2;
            QColor c = s.color;
            // The layers overlap, so each takes an equal share of the opacity: the centre builds
            // up towards the shadow's colour while the rim stays faint.
            c.setAlphaF(s.color.alphaF() / steps);
            CornerRadii r{radii.topLeft + grow, radii.topRight + grow, radii.bottomRight + grow,
                          radii.bottomLeft + grow};
            p.fillPath(roundedPath(base.adjusted(-grow, -grow, grow, grow), r), c);
        }
    }
    if (color)
        p.fillPath(roundedPath(rect, radii), *color);
    // In Qt a pen of width 0 still draws a one-pixel line, so such a border is skipped here.
    if (border && border->width > 0) {
        const double h = border->width / 2;
        // The radii shift along with the centre line, which keeps the stroke's curve concentric
        // with the edge of the fill.
        const double sign = border->align == BorderSide::Align::inside ? -h : h;
        CornerRadii r{std::max(0.0, radii.topLeft + sign), std::max(0.0, radii.topRight + sign),
                      std::max(0.0, radii.bottomRight + sign), std::max(0.0, radii.bottomLeft + sign)};
        QPen pen(border->color, border->width);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(roundedPath(borderLine(rect), r));
    }
    p.restore();
}

namespace {
BoxDecoration fill(QColor c, CornerRadii r) {
    return BoxDecoration{c, r, std::nullopt, {}};
}
BoxDecoration fillR(QRgb c, double r) {
    return fill(QColor::fromRgba(c), CornerRadii::all(W(r)));
}
BoxDecoration dialog(double r) {
    BoxDecoration d = fillR(0xFFFFFFFF, r);
    d.border = BorderSide{QColor::fromRgba(UiColors::border), W(0.3), BorderSide::Align::inside};
    d.shadows = UiColors::blackShadowDesktop();
    return d;
}
} // namespace

BoxDecoration UiDecorations::whiteRound8() {
    return fillR(0xFFFFFFFF, 8);
}
BoxDecoration UiDecorations::whiteRound10() {
    return fillR(0xFFFFFFFF, 10);
}
BoxDecoration UiDecorations::whiteRoundedDesktop() {
    return fillR(0xFFFFFFFF, 12);
}
BoxDecoration UiDecorations::whiteRoundTop14() {
    return fill(Qt::white, CornerRadii::top(W(14)));
}
BoxDecoration UiDecorations::whiteRoundTop16() {
    return fill(Qt::white, CornerRadii::top(W(16)));
}
BoxDecoration UiDecorations::primaryRound8() {
    // The theme colour is read at the call, so a decoration kept across a theme change holds the
    // old colour.
    return fill(ThemeConfig::primaryColor(), CornerRadii::all(W(8)));
}
BoxDecoration UiDecorations::f1f2f4Round6() {
    return fillR(0xFFF1F2F4, 6);
}
BoxDecoration UiDecorations::f1f2f4Round8() {
    return fillR(0xFFF1F2F4, 8);
}
BoxDecoration UiDecorations::f1f2f6Round8() {
    return fillR(0xFFF2F2F6, 8);
}
BoxDecoration UiDecorations::colorF8F8FARound6() {
    return fillR(0xFFF8F8FA, 6);
}
BoxDecoration UiDecorations::colorF8F8FARound8() {
    return fillR(0xFFF8F8FA, 8);
}
BoxDecoration UiDecorations::colorF8F8FARound14() {
    return fillR(0xFFF8F8FA, 14);
}
BoxDecoration UiDecorations::d5d5daOutLineBorder() {
    return BoxDecoration{std::nullopt,
                         CornerRadii::all(W(6)),
                         BorderSide{QColor::fromRgba(UiColors::border), W(0.5), BorderSide::Align::outside},
                         {}};
}
BoxDecoration UiDecorations::d5d5daOutLineBorderR12() {
    return BoxDecoration{std::nullopt,
                         CornerRadii::all(W(12)),
                         BorderSide{QColor::fromRgba(UiColors::border), W(0.5), BorderSide::Align::inside},
                         {}};
}
BoxDecoration UiDecorations::desktopDialogBoxDecoration() {
    return dialog(6);
}
BoxDecoration UiDecorations::desktopDialogBoxDecorationR12() {
    return dialog(12);
}

const std::vector<UiDecorations::Named>& UiDecorations::all() {
// The name string is made from the getter's own identifier, so the two can't drift apart.
#define MIVORA_LIST_DECORATION(name) {#name, &UiDecorations::name},
    static const std::vector<Named> list{MIVORA_DECORATIONS(MIVORA_LIST_DECORATION)};
#undef MIVORA_LIST_DECORATION
    return list;
}
