/*
 * Draws the filled part of a progress bar as a gradient. The raw value is clamped where it is
 * used, so the bar and the percentage text work from the same fraction.
 */
#include "widget/ui_custom_linear_progress_painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

// NaN is caught first because clamp would hand it back unchanged; it counts as full.
double UiCustomLinearProgressPainter::clampedValue(double v) {
    if (std::isnan(v))
        return 1;
    return std::clamp(v, 0.0, 1.0);
}

// From right to left the bar is anchored at the right: 0.25 of width 200 gives w 50 and x 150.
QRectF UiCustomLinearProgressPainter::barRect(const QSizeF& size) const {
    const double w = clampedValue(value) * size.width();
    if (w <= 0)
        return {};
    const double x = textDirection == Qt::RightToLeft ? size.width() - w : 0;
    return QRectF(x, 0, w, size.height());
}

QString UiCustomLinearProgressPainter::semanticsValue(double v) {
    return QStringLiteral("%1%").arg(std::lround(clampedValue(v) * 100));
}

void UiCustomLinearProgressPainter::paint(QPainter& p, const QSizeF& size) const {
    const QRectF bar = barRect(size);
    if (bar.isEmpty())
        return;
    QLinearGradient g(bar.topLeft(), bar.bottomRight());
    const auto n = colors.size();
    // Three colours sit at 0, 0.5 and 1; a single one takes 0, which avoids dividing by zero.
    for (qsizetype i = 0; i < n; ++i)
        g.setColorAt(n == 1 ? 0 : double(i) / double(n - 1), colors[i]);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (radius != 0) {
        QPainterPath path;
        path.addRoundedRect(bar, radius, radius);
        p.fillPath(path, g);
    } else {
        p.fillRect(bar, g);
    }
    p.restore();
}

bool UiCustomLinearProgressPainter::shouldRepaint(const UiCustomLinearProgressPainter& old) const {
    return value != old.value || animationValue != old.animationValue || textDirection != old.textDirection ||
           radius != old.radius;
}
