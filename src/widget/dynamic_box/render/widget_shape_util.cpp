/*
 * Stretches a picture over a box as a 3 x 3 grid and tints it. slices() turns the shape's centre
 * slice into four edges per axis, once in picture pixels and once in box units. paint() draws the
 * cells between those edges into a layer, lays the colour and then the gradient over them, and
 * puts the layer on the painter. A null picture ends in a placeholder instead.
 */
#include "widget/dynamic_box/render/widget_shape_util.h"

#include "widget/dynamic_box/render/render_paint.h"

#include <algorithm>
#include <cmath>

WidgetShapeUtil::Slices WidgetShapeUtil::slices(const ShapeWidget& shape, const QSize& picture,
                                                const QSizeF& box) {
    const double iw = picture.width(), ih = picture.height();
    const double spaceW = shape.width.value_or(0) > 0 ? *shape.width : iw;
    const double spaceH = shape.height.value_or(0) > 0 ? *shape.height : ih;
    Slices s;
    s.sourceX = {0, 0, iw, iw};
    s.sourceY = {0, 0, ih, ih};
    s.targetX = {0, 0, box.width(), box.width()};
    s.targetY = {0, 0, box.height(), box.height()};
    const auto& cs = shape.centerSlice;
    if (!cs || cs->size() != 4 || !(spaceW > 0 && spaceH > 0))
        return s;
    for (double v : *cs) {
        if (!std::isfinite(v))
            return s;
    }
    // Clamping r from l and b from t keeps the edges in ascending order, so a slice whose right
    // lies before its left gives an empty middle, not a negative one. For a space 100 wide, a
    // picture of 200 pixels and a slice from 20 to 80, sourceX becomes 0, 40, 160, 200; in a box
    // 300 wide targetX is 0, 20, 280, 300.
    const double l = std::clamp((*cs)[0], 0.0, spaceW);
    const double t = std::clamp((*cs)[1], 0.0, spaceH);
    const double r = std::clamp((*cs)[2], l, spaceW);
    const double b = std::clamp((*cs)[3], t, spaceH);
    const double kx = iw / spaceW, ky = ih / spaceH;
    s.sourceX = {0, l * kx, r * kx, iw};
    s.sourceY = {0, t * ky, b * ky, ih};
    double left = l, right = spaceW - r, top = t, bottom = spaceH - b;
    // The two axes shrink independently. Borders of 20 and 20 in a box 30 wide give k = 0.75: both
    // become 15, the middle column has no width and paint() skips it.
    if (left + right > box.width() && left + right > 0) {
        const double k = box.width() / (left + right);
        left *= k;
        right *= k;
    }
    if (top + bottom > box.height() && top + bottom > 0) {
        const double k = box.height() / (top + bottom);
        top *= k;
        bottom *= k;
    }
    s.targetX = {0, left, box.width() - right, box.width()};
    s.targetY = {0, top, box.height() - bottom, box.height()};
    return s;
}

void WidgetShapeUtil::paint(QPainter& p, const ShapeWidget& shape, const QSizeF& box,
                            const RenderContext& ctx) {
    const QRectF boxRect(QPointF(0, 0), box);
    const QString file = shape.imgLocalFile.value_or(QString());
    const QImage picture = ctx.picture(file);
    if (picture.isNull()) {
        RenderPaint::paintPlaceholder(p, boxRect);
        return;
    }
    // The tints use SourceAtop, which colours whatever pixels are already there. On the painter
    // itself that would include the content behind the shape, so the picture gets a layer of its
    // own.
    RenderPaint::DeviceLayer layer(p, boxRect);
    if (layer.isNull())
        return;
    QPainter lp;
    layer.begin(lp);
    lp.setRenderHint(QPainter::Antialiasing, false);
    const Slices s = slices(shape, picture.size(), box);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRectF source(QPointF(s.sourceX[col], s.sourceY[row]),
                                QPointF(s.sourceX[col + 1], s.sourceY[row + 1]));
            const QRectF target(QPointF(s.targetX[col], s.targetY[row]),
                                QPointF(s.targetX[col + 1], s.targetY[row + 1]));
            if (source.width() > 0 && source.height() > 0 && target.width() > 0 && target.height() > 0)
                lp.drawImage(target, picture, source);
        }
    }
    // Tints keep the picture's silhouette: colour first, the gradient over it.
    lp.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    if (shape.color && !shape.color->isEmpty())
        lp.fillRect(boxRect,
                    RenderPaint::withOpacity(RenderPaint::parseColor(*shape.color, ctx), shape.opacity));
    if (shape.gradient && !shape.gradient->empty()) {
        // Colours beyond the opacity list are opaque.
        const std::vector<double> alphas = shape.opacityList.value_or(std::vector<double>{1.0, 1.0});
        lp.fillRect(boxRect, RenderPaint::linearGradient(boxRect, *shape.gradient, shape.gradientDegree, ctx,
                                                         alphas, 1.0));
    }
    lp.end();
    layer.draw(p);
}
