#pragma once
// The shade and extension badge that the space's media cards and the source picker's cells draw
// over their pictures (on the worker that cuts the picture, so it takes no widget).
class QFont;
class QPainter;
class QRectF;
class QString;

struct BadgeMetrics {
    double inset; // from the top and right edges
    double pad;   // added to the text's width
    double height;
    double radius;
};

// The dark shade towards the bottom of a card and the extension badge in its top right corner.
void paintShadeAndBadge(QPainter& p, const QRectF& box, double radius, const QString& badge,
                        const QFont& badgeFont, const BadgeMetrics& m);
