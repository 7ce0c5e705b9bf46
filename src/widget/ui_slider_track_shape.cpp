/*
 * Paints a slider's track and thumb from values passed in on each call, so the caller owns
 * position and enabled state. The track's paint takes its bar from preferredRect and splits it at
 * the thumb centre; the thumb is two stacked discs. Both restore the painter when done.
 */
#include "widget/ui_slider_track_shape.h"

#include "res/screen_util.h"

#include <QPainter>
#include <QPainterPath>

QRectF UiSliderTrackShape::preferredRect(const QSizeF& box, const SliderThemeData& theme,
                                         QPointF offset) const {
    const double h = theme.trackHeight.value_or(1);
    // Full width, centred in height: a box 20 high with a track of 4 puts the track 8 below the
    // box's top.
    return QRectF(offset.x(), offset.y() + (box.height() - h) / 2, box.width(), h);
}

void UiSliderTrackShape::paint(QPainter& p, const QRectF& box, const SliderThemeData& theme,
                               const QPointF& thumbCenter) const {
    const QRectF t = preferredRect(box.size(), theme, box.topLeft());
    const double r = t.height() / 2;
    // A thumb centre beyond the track would give one part a negative width and make the other too
    // long.
    const double x = std::clamp(thumbCenter.x(), t.left(), t.right());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Joins a fully rounded bar with a square half, so the outer end is round and the end at the
    // thumb flat. roundLeft squares the right half. With a track from 0 to 100 and the thumb at
    // 30, the parts are 0 to 30 and 30 to 100.
    auto part = [&](const QRectF& rect, bool roundLeft, const QColor& c) {
        if (rect.width() <= 0)
            return;
        QPainterPath path;
        QPainterPath rounded;
        rounded.addRoundedRect(rect, r, r);
        QPainterPath square;
        square.addRect(roundLeft ? QRectF(rect.center().x(), rect.top(), rect.width() / 2, rect.height())
                                 : QRectF(rect.left(), rect.top(), rect.width() / 2, rect.height()));
        path = rounded.united(square);
        p.fillPath(path, c);
    };
    part(QRectF(t.left(), t.top(), x - t.left(), t.height()), true,
         theme.activeTrackColor.value_or(Qt::white));
    part(QRectF(x, t.top(), t.right() - x, t.height()), false, theme.inactiveTrackColor);
    p.restore();
}

void UiRoundSliderThumbShape::paint(QPainter& p, const QPointF& c, const SliderThemeData& theme,
                                    double enableT) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme.activeTrackColor.value_or(Qt::white));
    p.drawEllipse(c, thumbRadius, thumbRadius);
    const QColor a = theme.disabledThumbColor, b = theme.thumbColor;
    // Blends each channel, alpha included: with the default colours, 0.5 turns 189 and 255 into
    // about 222.
    const double t = std::clamp(enableT, 0.0, 1.0);
    const QColor inner =
        QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                         a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
    p.setBrush(inner);
    // The smaller disc leaves a ring W(1) wide; a thumb thinner than that gets radius 0, not a
    // negative one.
    const double ir = std::max(0.0, thumbRadius - W(1));
    p.drawEllipse(c, ir, ir);
    p.restore();
}
