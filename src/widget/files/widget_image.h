#pragma once
// Renders what a widget shows to PNG bytes, for exports of what is on screen.
#include <QByteArray>
#include <optional>

class QWidget;

class WidgetImage {
public:
    // PNG bytes of the widget at pixelRatio device pixels per logical pixel; none when there is
    // no widget (it is gone) or it has no size.
    static std::optional<QByteArray> getImageData(QWidget* boundary, double pixelRatio = 3.0);
};
