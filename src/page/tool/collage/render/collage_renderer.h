#pragma once
// Draws a collage as it is saved: background, frame, every cell's picture clipped to the rounded
// corners, at its offset, size, rotation and opacity; no hover, selection, outline or handles. It
// reads only the snapshot it is given, so it may run off the interface thread.
#include "page/tool/collage/logic/collage_box_model.h"
#include "page/tool/collage/model/collage_template_entity.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <functional>
#include <map>

class CollageController;
class QPainter;

struct CollageRenderInput {
    CollageTemplateEntity document;
    std::map<int, CollageItemLayoutEntity> cells; // keys dropped: the snapshot shares nothing
    std::map<int, CollageFlexEntity> groups;
    std::map<int, CollagePictureState> pictures; // each cell's picture state when it was fitted
    QColor fallback = Qt::white;                 // background without colour or gradient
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
};
