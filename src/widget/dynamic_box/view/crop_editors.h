#pragma once
// The two crop editors the selection frame lays over the canvas: a picture moved, zoomed and
// turned behind its frame, and a video that always covers its crop window. Lengths are document
// units, angles radians; the canvas widget paints them and feeds them pointer input.
#include "model/vuvorozo/widgets.h"
#include "widget/dynamic_box/dynamic_box_logic.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <functional>
#include <optional>

class CropGeometry {
public:
    // Top-left of the axis-aligned rectangle of r's size centred on r's centre as seen on the
    // frame turned by theta about frameCentre; back() undoes it.
    static QPointF toCanvas(const QRectF& r, const QPointF& frameCentre, double theta);
    static QPointF back(const QRectF& r, const QPointF& frameCentre, double theta);
    // Everything but the inside of the four frame corners (or of the mask), over area.
    static QPainterPath dimPath(const QRectF& area, const std::vector<QPointF>& corners,
                                const std::optional<std::vector<QString>>& clipPath, const QRectF& frame,
                                double theta);
};

class ImageCropEditor {
public:
    static constexpr double kMinScale = 0.3;
    static constexpr double kMaxScale = 5.0;

    ImageCropEditor(DynamicBoxLogic& logic, const Widgets& element, std::vector<QPointF> framePoints,
                    std::function<void(const ImageWidget&)> report);

    void dragStart();
    void dragUpdate(const QPointF& delta); // document units
    void dragEnd();
    void wheel(double deltaY, const QPointF& focal);
    void controllerUpdateScale(bool zoomOut);
    void resetScale(const Widgets& element);
    void report();
    // Follows the frame (new points, rotation, flips) without losing the picture's place.
    void updateFrame(const Widgets& element, std::vector<QPointF> framePoints);
    void paint(QPainter& p, const QRectF& area, const RenderContext& ctx) const;

    double scale() const { return m_scale; }
    QRectF rect() const { return m_rect; }
    QRectF imageRect() const { return m_imageRect; }
    QPointF getGlobalPosition() const;
    QPointF backGlobalPosition() const;
    double pictureRotation() const;

private:
    void applyScale(double s, std::optional<QPointF> focal = std::nullopt);
    DynamicBoxLogic& m_logic;
    ImageWidget m_record;
    std::optional<std::vector<QString>> m_clipPath;
    double m_x = 0, m_y = 0, m_theta = 0;
    bool m_flipX = false, m_flipY = false;
    std::vector<QPointF> m_points;
    std::function<void(const ImageWidget&)> m_report;
    QRectF m_rect, m_imageRect;
    double m_scale = 1, m_baseScale = 1;
};

class VideoCropEditor {
public:
    VideoCropEditor(DynamicBoxLogic& logic, const Widgets& element, std::vector<QPointF> framePoints);

    void dragStart();
    void dragUpdate(const QPointF& delta);
    void wheel(double deltaY, const QPointF& focal);
    void controllerUpdateScale(bool zoomOut);
    // Reshapes the window for a ratio preset, keeping its rotated top-left corner; the video is
    // brought back over the window when the new one reaches past it.
    void correctedPosition(double newHeight, double newWidth);
    // The size a preset of ratio r gives the window (r = width / height).
    QSizeF presetSize(double ratio) const;
    void saveData();
    bool checkOverstep(double left, double top, double width, double height) const;
    void updateFlips(bool flipX, bool flipY);
    void paint(QPainter& p, const QRectF& area, const RenderContext& ctx) const;

    double scale() const { return m_scale; }
    QRectF rect() const { return m_rect; }
    QRectF imageRect() const { return m_imageRect; }
    double minCoverScale() const;
    const std::vector<QPointF>& cornerPoint() const { return m_cornerPoint; }

private:
    void applyScale(double s, std::optional<QPointF> focal = std::nullopt);
    DynamicBoxLogic& m_logic;
    qint64 m_id = 0;
    std::optional<std::vector<QString>> m_clipPath;
    double m_theta = 0, m_vw = 0, m_vh = 0;
    bool m_flipX = false, m_flipY = false;
    std::vector<QPointF> m_cornerPoint;
    QRectF m_rect, m_imageRect;
    double m_scale = 1, m_baseScale = 1;
    std::shared_ptr<VideoEditorController> m_controller;
    QImage m_cover;
};
