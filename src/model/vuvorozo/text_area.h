#pragma once
#include "common/utils/json_util.h"
#include "model/vuvorozo/text_widget.h"
#include <QRectF>
#include <optional>

// A rectangle drawn in text-area mode, kept as dragged (start may lie right of or below end);
// song-list import fills it with texts styled like textWidget.
struct TextArea {
    double startX = 0;
    double startY = 0;
    double endX = 0;
    double endY = 0;
    TextWidget textWidget;

    TextArea() = default;
    TextArea(double startX, double startY, double endX, double endY, TextWidget textWidget)
        : startX(startX)
        , startY(startY)
        , endX(endX)
        , endY(endY)
        , textWidget(std::move(textWidget)) {}

    template <class V> void visit(V& v) {
        v.required("startX", startX);
        v.required("startY", startY);
        v.required("endX", endX);
        v.required("endY", endY);
        v.required("textWidget", textWidget);
    }

    // The rectangle spanned by the two points.
    QRectF rect() const { return QRectF(QPointF(startX, startY), QPointF(endX, endY)).normalized(); }

    static std::optional<TextArea> fromJson(const Json& j, QString* error = nullptr);
    Json toJson() const;
    TextArea copyWith() const;
};
