/*
 * Paints a small clickable preview of a fill. A caller describes the fill with Fill, setFill()
 * stores it and asks for a repaint, and paintEvent() turns it into a brush through brushFor().
 * That function is static and depends on nothing but the fill and the rectangle, so the same brush
 * can be made without a swatch.
 */
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/color_swatch_widget.h"

#include "common/utils/color_util.h"
#include "common/utils/gradient_aliment_util.h"
#include "res/screen_util.h"
#include "widget/ui_picture_cache.h"

#include <QLinearGradient>
#include <QPainter>

ColorSwatchWidget::Fill ColorSwatchWidget::Fill::solid(QString color, double opacity) {
    Fill f;
    f.kind = Kind::solid;
    f.color = std::move(color);
    f.opacity = opacity;
    return f;
}

ColorSwatchWidget::Fill ColorSwatchWidget::Fill::gradient(std::vector<QString> colors, double angle,
                                                          std::vector<double> opacities) {
    Fill f;
    f.kind = Kind::gradient;
    f.colors = std::move(colors);
    f.angle = angle;
    f.opacities = std::move(opacities);
    return f;
}

ColorSwatchWidget::ColorSwatchWidget(QWidget* parent)
    : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void ColorSwatchWidget::setFill(Fill fill) {
    m_fill = std::move(fill);
    update();
}

QBrush ColorSwatchWidget::brushFor(const Fill& fill, const QRectF& r) {
    const auto colourOf = [](const QString& text, double opacity) {
        QColor c = ColorUtil::hexToColor(text, QColor(Qt::white));
        // An opacity that is not finite counts as fully opaque, and others are held to 0..1 before
        // scaling: 0.5 gives alpha 128, and 1.7 gives 255.
        c.setAlpha(qRound(255 * std::clamp(std::isfinite(opacity) ? opacity : 1.0, 0.0, 1.0)));
        return c;
    };
    switch (fill.kind) {
    case Fill::Kind::solid:
        return colourOf(fill.color, fill.opacity);
    case Fill::Kind::gradient: {
        if (fill.colors.empty())
            return QBrush(Qt::white);
        // from the alignment of 180 − angle to that of −angle (0: left to right, 90: top to bottom)
        const auto at = [&r](QPointF a) {
            // Alignments are measured from the centre in half sizes: (-1, 0) lands on the middle
            // of the left edge and (1, 1) on the bottom right corner.
            return QPointF(r.center().x() + a.x() * r.width() / 2, r.center().y() + a.y() * r.height() / 2);
        };
        QLinearGradient g(at(GradientAlimentUtil::alignmentFromAngle(180 - fill.angle)),
                          at(GradientAlimentUtil::alignmentFromAngle(-fill.angle)));
        const std::size_t n = fill.colors.size();
        for (std::size_t i = 0; i < n; ++i) {
            const double opacity = i < fill.opacities.size() ? fill.opacities[i] : 1.0;
            // Stops are spread evenly, so three colours sit at 0, 0.5 and 1. A single colour is
            // placed at 0 directly, as the division would be 0 / 0.
            g.setColorAt(n == 1 ? 0.0 : double(i) / double(n - 1), colourOf(fill.colors[i], opacity));
        }
        if (n == 1)
            g.setColorAt(1.0, colourOf(fill.colors[0], fill.opacities.empty() ? 1.0 : fill.opacities[0]));
        return QBrush(g);
    }
    case Fill::Kind::texture: {
        QBrush b(fill.texture);
        if (!fill.texture.isNull() && fill.texture.width() > 0 && fill.texture.height() > 0) {
            // covers the swatch, tiled beyond it
            const double s = std::max(r.width() / fill.texture.width(), r.height() / fill.texture.height());
            // Qt applies the later call first: the picture is scaled, then moved to r's corner.
            // Taking the larger ratio leaves no gap: a 60 × 80 picture on a 30 × 20 swatch scales
            // by max(0.5, 0.25) = 0.5 to 30 × 40.
            QTransform t;
            t.translate(r.left(), r.top());
            t.scale(s, s);
            b.setTransform(t);
        }
        return b;
    }
    case Fill::Kind::none:
        break;
    }
    return QBrush(Qt::white);
}

void ColorSwatchWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(QColor(0xDD, 0xDD, 0xDD), 1));
    p.setBrush(brushFor(m_fill, r));
    p.drawRoundedRect(r, W(3), W(3));
    if (m_fill.kind == Fill::Kind::none) {
        // The icon is a centred square that leaves a margin on the shorter side, but never shrinks
        // below one pixel on a tiny swatch.
        const int side = std::max(1, std::min(width(), height()) - Wi(6));
        const QImage icon = UiPictureCache::svg(kClearIcon, QSize(side, side));
        if (!icon.isNull())
            p.drawImage(QPointF((width() - side) / 2.0, (height() - side) / 2.0), icon);
    }
}
