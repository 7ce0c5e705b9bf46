#pragma once
// A horizontal slider that edits one component of an HSV colour, and the saturation/value palette
// beside it. Neither keeps a colour of its own beyond the one its owner last set: a press and
// every drag move report the new colour; the release is reported separately so that the owner
// can treat a drag's last change as final.
#include "widget/dialog/vuvorozo/color_picker_model.h"

#include <QImage>
#include <QWidget>
#include <functional>

class QPainter;

// Paints the track of a slider kind: the alpha checkerboard, then the kind's gradient, in a pill.
class TrackPainter {
public:
    TrackPainter(TrackType type, HsvColor color)
        : m_type(type)
        , m_color(color) {}
    // checker: the alpha kind's checkerboard too (a caller that keeps it drawn passes false).
    void paint(QPainter& p, const QRectF& box, bool checker = true) const;
    // The alpha kind's checkerboard in the pill.
    static void paintChecker(QPainter& p, const QRectF& box);

private:
    TrackType m_type;
    HsvColor m_color;
};

// Paints the thumb for a thumb box whose top-left is the thumb offset: shadow, white disc, colour.
class ThumbPainter {
public:
    explicit ThumbPainter(QColor color)
        : m_color(std::move(color)) {}
    void paint(QPainter& p, const QPointF& origin, const QSizeF& box) const;
    // The parts of paint(): the shadow and the white disc, which no colour changes, and the
    // colour over them.
    static void paintBase(QPainter& p, const QPointF& origin, const QSizeF& box);
    void paintColor(QPainter& p, const QPointF& origin, const QSizeF& box) const;

private:
    QColor m_color;
};

// A part of a widget's look drawn once into an image and placed on whole device pixels: it is
// drawn again when the device pixel ratio, its size or where it falls within a pixel change.
struct PixelSnappedSprite {
    QImage image;
    QPointF fraction{-1, -1}; // of the anchor within its device pixel, as drawn
    double dpr = 0;
    QSizeF size;
    // Draws anchor's sprite onto p; draw paints the part with its anchor at the origin. reach:
    // how far the part may extend from its anchor, in logical pixels.
    template <class Draw>
    void paint(QPainter& p, const QPointF& anchor, double dpr, double reach, const QSizeF& key, Draw&& draw);
    // The same without drawing: the image made for anchor and where its top-left goes.
    template <class Draw>
    QPointF place(const QPointF& anchor, double dpr, double reach, const QSizeF& key, Draw&& draw);
};

class ColorPickerSlider : public QWidget {
    Q_OBJECT
public:
    ColorPickerSlider(TrackType trackKind, HsvColor currentColor, std::function<void(HsvColor)> onChanged,
                      QWidget* parent = nullptr);
    void setCurrentColor(const HsvColor& c);
    const HsvColor& currentColor() const { return m_color; }
    TrackType trackKind() const { return m_type; }
    void setOnChangeEnd(std::function<void()> fn) { m_onEnd = std::move(fn); }
    // The thumb's centre along the width.
    double thumbOffset() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void slideEvent(double x);
    // The track's gradient in its pill.
    void paintTrack(QPainter& p, const QRectF& track);

    TrackType m_type;
    HsvColor m_color;
    std::function<void(HsvColor)> m_onChanged;
    std::function<void()> m_onEnd;
    bool m_dragging = false;
    // The alpha track's checkerboard, drawn once for its box: a colour change draws only the
    // gradient over it.
    QImage m_checker;
    QRectF m_checkerBox;
    // The thumb's shadow and white disc.
    PixelSnappedSprite m_thumbBase;
    // The coverage of the thumb's coloured disc, and the disc in the colour last painted.
    PixelSnappedSprite m_thumbDisc;
    QImage m_thumbColored;
    // The pill's coverage (Alpha8) over the track's device pixels, drawn once for the track.
    QImage m_pill;
    QRectF m_pillTrack;
    double m_pillDpr = 0;
    // The alpha track's row for white (its alpha is every colour's), drawn with the pill.
    QImage m_ramp;
    // The track's pixels of the last paint, kept for the next.
    QImage m_shaded;
};

// The saturation (left to right) and value (bottom to top) area for the hue of a colour.
class ColorPalette : public QWidget {
    Q_OBJECT
public:
    ColorPalette(HsvColor currentColor, std::function<void(HsvColor)> onChanged, QWidget* parent = nullptr);
    void setCurrentColor(const HsvColor& c);
    const HsvColor& currentColor() const { return m_color; }
    void setOnChangeEnd(std::function<void()> fn) { m_onEnd = std::move(fn); }
    void setRadius(double r);
    // The colour at a point of the widget (limited to the area).
    HsvColor colorAt(const QPointF& p) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    // Shows c: a move within the same hue repaints the marker's old and new places only.
    void showColor(const HsvColor& c);
    QRect markerRect(const HsvColor& c) const;

    HsvColor m_color;
    std::function<void(HsvColor)> m_onChanged;
    std::function<void()> m_onEnd;
    double m_radius = 0;
    bool m_dragging = false;
    // The two gradients for one hue and size, drawn once: a drag moves only the marker.
    QImage m_area;
    double m_areaHue = -1;
    double m_areaRadius = -1;
    // The marker's two rings, the same wherever it stands.
    PixelSnappedSprite m_marker;
};
