#pragma once
// Draws a collage as it is saved: background, frame, every cell's picture clipped to the rounded
// corners, at its offset, size, rotation and opacity; no hover, selection, outline or handles. It
// reads only the snapshot it is given, so it may run off the interface thread.
#include "model/collage/collage_template_entity.h"
#include "page/tool/collage/logic/collage_box_model.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <map>
#include <optional>

class CollageController;
class QPainter;

struct CollageRenderInput {
    CollageTemplateEntity document;
    std::map<int, CollageItemLayoutEntity> cells; // keys dropped: the snapshot shares nothing
    std::map<int, CollageFlexEntity> groups;
    std::map<int, CollagePictureState> pictures; // each cell's picture state when it was fitted
    QColor fallback = Qt::white;                 // background without colour or gradient
    // What the canvas adds (it draws them from the app's assets): the empty cells' add icon, tinted,
    // with its side in template pixels, and the mark of a picture that does not load.
    QImage addIcon;
    double addIconSide = 0;
    QImage loadingMark;
};

class CollageRenderer {
public:
    // A decoded picture no larger than maxSize (keeping its aspect); a null image when unreadable.
    using ImageLoader = std::function<QImage(const QString& path, const QSize& maxSize)>;

    // Copies what drawing needs; on the interface thread.
    static CollageRenderInput snapshot(CollageController& controller, const QColor& fallback);
    // The collage at (template width x dpr) x (template height x dpr) pixels.
    static QImage render(const CollageRenderInput& input, double dpr, const ImageLoader& load = {});
    // Paints into a painter whose units are template pixels.
    static void paint(QPainter& painter, const CollageRenderInput& input, double dpr,
                      const ImageLoader& load = {});
    // Local files only, decoded at most at maxSize.
    static QImage loadLocal(const QString& path, const QSize& maxSize);

    // The pieces the canvas shares, so the screen and the saved picture are drawn alike. Units are
    // template pixels.
    static constexpr QRgb kEmptyCell = 0x081965E5; // #1965E5 at 0.03
    static inline const QString kAddIcon = QStringLiteral("assets/images/svg/collage/collage_image_add.svg");
    // What a picture drawn at drawn template pixels is decoded at, for dpr pixels per template pixel.
    static QSize decodeBound(const QSizeF& drawn, double dpr);
    static double cornerRadius(std::optional<double> setting, double templateWidth);
    // Colour or gradient, then the picture (when given) stretched over the whole box.
    static void paintBackground(QPainter& p, const CollageTemplateEntity& doc, const QRectF& box,
                                const QColor& fallback, const QImage& picture);
    // The picture at place (relative to the cell) turned by angle radians about its centre, clipped
    // to the cell's rounded corners.
    static void paintPicture(QPainter& p, const QRectF& cell, double radius, const QRectF& place,
                             double angle, double opacity, const QImage& picture);
    // The two halves of paintPicture: the cell's clip, and the picture over target (in the cell's
    // coordinates' parent, unclipped) turned by angle radians about its centre.
    static void clipToCell(QPainter& p, const QRectF& cell, double radius);
    static void drawPlaced(QPainter& p, const QRectF& target, double angle, const QImage& picture);
    // The empty cell's faint fill and its add icon (tinted unless active).
    static void paintEmptyCell(QPainter& p, const QRectF& cell, double radius, const QImage& icon,
                               double iconSide);
    // The placeholder a picture shows while it loads or when it does not: a light fill, the mark
    // fitted inside.
    static void paintLoading(QPainter& p, const QRectF& cell, double radius, const QImage& mark);
};
