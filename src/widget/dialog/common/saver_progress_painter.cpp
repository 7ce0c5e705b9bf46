/*
 * Draws a rounded square as a pale track and lays the covered share of the same outline over it.
 * progressPath() walks eight segments clockwise from the top left, sides and corners in turn, and
 * gives each a share of 100 percent.
 */
#include "widget/dialog/common/saver_progress_painter.h"

#include "res/screen_util.h"
#include "res/theme_config.h"

#include <QPainter>

SaverProgressPainter::SaverProgressPainter(double p)
    : progress(p)
    , radius(W(16)) {
    // Flat caps end the stroke exactly where the path ends; round ones would show more progress
    // than there is.
    trackPaint = QPen(QColor(0xEC, 0xF2, 0xFF), W(6), Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    progressPaint = QPen(ThemeConfig::primaryColor(), W(6), Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
}

double SaverProgressPainter::sidePercent(double L, double r) {
    return L > 0 ? 100.0 * (L - 2 * r) / (4 * L) : 0;
}

QPainterPath SaverProgressPainter::trackPath(double L, double r) {
    QPainterPath p;
    p.moveTo(r, 0);
    p.lineTo(L - r, 0);
    p.arcTo(QRectF(L - 2 * r, 0, 2 * r, 2 * r), 90, -90);
    p.lineTo(L, L - r);
    p.arcTo(QRectF(L - 2 * r, L - 2 * r, 2 * r, 2 * r), 0, -90);
    p.lineTo(r, L);
    p.arcTo(QRectF(0, L - 2 * r, 2 * r, 2 * r), -90, -90);
    p.lineTo(0, r);
    p.arcTo(QRectF(0, 0, 2 * r, 2 * r), 180, -90);
    return p;
}

QPainterPath SaverProgressPainter::progressPath(double L, double r, double progress) {
    QPainterPath path;
    if (progress <= 0 || progress > 100)
        return path;
    const double s = sidePercent(L, r);
    // A side and a corner together make a quarter. With L = 70 and r = 16 a side takes 13.57
    // percent and a corner 11.43.
    const double c = 25 - s;
    const double side = L - 2 * r;
    path.moveTo(r, 0);
    // Qt angles turn counter-clockwise, so a clockwise sweep on screen is negative
    auto arc = [&](double cx, double cy, double startDeg, double f) {
        path.arcTo(QRectF(cx - r, cy - r, 2 * r, 2 * r), -startDeg, -90 * f);
    };
    double start = 0;
    for (int seg = 0; seg < 8; ++seg) {
        const double len = seg % 2 == 0 ? s : c;
        // The filled fraction of this segment. At 20 percent with those sizes, the first side is
        // full and the corner gets (20 − 13.57) / 11.43 = 0.56, an arc of about 51 degrees.
        const double f = len > 0 ? std::clamp((progress - start) / len, 0.0, 1.0) : 1.0;
        switch (seg) {
        case 0:
            path.lineTo(r + side * f, 0);
            break;
        case 1:
            arc(L - r, r, -90, f);
            break;
        case 2:
            path.lineTo(L, r + side * f);
            break;
        case 3:
            arc(L - r, L - r, 0, f);
            break;
        case 4:
            // The bottom and left sides run backwards along their axis, hence 1 − f.
            path.lineTo(r + side * (1 - f), L);
            break;
        case 5:
            arc(r, L - r, 90, f);
            break;
        case 6:
            path.lineTo(0, r + side * (1 - f));
            break;
        case 7:
            arc(r, r, 180, f);
            break;
        }
        start += len;
        if (progress <= start)
            break;
    }
    return path;
}

void SaverProgressPainter::paint(QPainter& p, double L) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(trackPaint);
    p.drawPath(trackPath(L, radius));
    const QPainterPath prog = progressPath(L, radius, progress);
    if (!prog.isEmpty()) {
        p.setPen(progressPaint);
        p.drawPath(prog);
    }
    p.restore();
}
