#pragma once
#include "common/utils/cow_ptr.h"
#include "common/utils/json_util.h"
#include "model/vuvorozo/enum/widget_type.h"
#include "model/vuvorozo/image_widget.h"
#include "model/vuvorozo/shape_widget.h"
#include "model/vuvorozo/text_widget.h"
#include "model/vuvorozo/video_widget.h"
#include <QString>
#include <optional>
#include <vector>

// One element of the canvas. Exactly the payload that matches type is set. x, y, width and height
// are the unrotated box; rotationAngle turns it clockwise about its centre (radians).
struct Widgets {
    qint64 id = 0;
    WidgetType type = WidgetType::image;
    std::optional<TextWidget> textWidget;
    std::optional<ImageWidget> imageWidget;
    std::optional<ShapeWidget> shapeWidget;
    std::optional<VideoWidget> videoWidget;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double rotationAngle = 0;
    bool flipX = false;
    bool flipY = false;
    bool fixedSize = true;
    // Rotated corners top-left, top-right, bottom-right, bottom-left, then the centre.
    std::optional<std::vector<std::vector<double>>> cornerPoint;
    double opacity = 1;
    bool isQuickEdit = false;
    bool isLock = false;
    bool isEnable = true;
    std::optional<std::vector<QString>> clipPath; // SVG path data; the mask is their union
    std::optional<qint64> clipPathId;

    // In memory only, never read or written.
    bool isBatchEditSelect = false;
    bool isMoveSelect = false;
    bool isHandleResizing = false;
    bool isVisible = true; // the layer list can hide an element while editing

    Widgets() = default;
    Widgets(qint64 id, WidgetType type)
        : id(id)
        , type(type) {}

    template <class V> void visit(V& v) {
        v.required("id", id);
        v("type", type);
        v("textWidget", textWidget);
        v("imageWidget", imageWidget);
        v("shapeWidget", shapeWidget);
        v("videoWidget", videoWidget);
        v("x", x);
        v("y", y);
        v("width", width);
        v("height", height);
        v("rotationAngle", rotationAngle);
        v("flipX", flipX);
        v("flipY", flipY);
        v("fixedSize", fixedSize);
        v("cornerPoint", cornerPoint);
        v("opacity", opacity);
        v("isQuickEdit", isQuickEdit);
        v("isLock", isLock);
        v("isEnable", isEnable);
        v("clipPath", clipPath);
        v("clipPathId", clipPathId);
    }

    static std::optional<Widgets> fromJson(const Json& j, QString* error = nullptr);
    Json toJson() const;

    using Changes = RecordChanges<Widgets>;
    // A copy under the given id and type: the text payload is a copy of this one's
    // (TextWidget::copyWith) unless changes give one, the other payloads are copies;
    // isHandleResizing starts false. The copy shares nothing with this element.
    Widgets copyWith(qint64 newId, WidgetType newType, const Changes& changes = {}) const;
};

// How a document holds its elements: shared between the document and its copies and undo steps
// until one of them writes through edit(), which copies only that element.
using WidgetRef = CowPtr<Widgets>;
