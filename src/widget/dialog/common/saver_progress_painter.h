#pragma once
// The percentage figure: a rounded square whose outline fills clockwise from the top left.
#include <QColor>
#include <QPainterPath>
#include <QPen>

class QPainter;

class SaverProgressPainter {
public:
    explicit SaverProgressPainter(double progress);

    double progress;
    QPen trackPaint;
    QPen progressPaint;
    double radius;

    // Percent taken by one straight side: 100·(L − 2r) / (4L).
    static double sidePercent(double L, double r);
    static QPainterPath trackPath(double L, double r);
    // The drawn share of the outline; empty when progress ≤ 0 or > 100.
    static QPainterPath progressPath(double L, double r, double progress);
    void paint(QPainter& p, double L) const;
};
