#pragma once
// The collage canvas of both collage pages: the template's ratio box scaled uniformly into the
// widget (centred), its frame and background, and the layout inside. A drag on the canvas moves
// the selected cell's picture, Ctrl + wheel zooms it, a drag on a handle moves a border and a tap
// selects a cell or, outside every cell, clears the selection. The controller is the page's
// CollageController, looked up in the scope the canvas is made in.
#include "common/base/scoped_logics.h"
#include "page/tool/collage/render/collage_renderer.h"
#include "page/tool/collage/view/collage_box.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <optional>

class CollageController;
class CollageLayoutWidget;
class CollagePictureLoader;
class QTimer;

class CollageCanvas : public QWidget {
    Q_OBJECT
public:
    static inline const QColor kDesktopFallback = QColor(0xF1, 0xF2, 0xF4);
    static inline const QColor kPhoneFallback = QColor(0xFF, 0xFF, 0xFF);
    static constexpr int kPinchEndMs = 250; // a wheel pause this long ends a Ctrl + wheel zoom

    // fallback: the background without colour or gradient.
    explicit CollageCanvas(QColor fallback, QWidget* parent = nullptr);
    ~CollageCanvas() override;

    CollageController* collageLogic() const;
    // Template pixels per screen unit; none while the area or the template is empty.
    std::optional<double> viewScale() const { return m_viewScale; }
    // The template box in widget coordinates.
    QRectF boxRect() const { return m_box; }
    CollageLayoutWidget* layoutWidget() const { return m_layout; }
    // Runs a pending layout pass now (painting does it too).
    void ensureLayout();
    // What the saved picture is drawn from: the document and cells as shown, with the canvas's art.
    CollageRenderInput renderInput() const;
    // Pictures already decoded for the canvas, by path; other local files are read from disk.
    CollageRenderer::ImageLoader imageLoader() const;
    // The collage as saved, at (template size x dpr) pixels.
    QImage renderImage(double dpr) const;
    // The canvas registered as a page's repaintKey as saved: PNG bytes at dpr pixels per template
    // pixel, empty when it is no canvas or nothing shows; and the pixel ratio of its window.
    static QByteArray pngOf(QObject* repaintKey, double dpr);
    static double pixelRatioOf(QObject* repaintKey);
    // Every picture shown is decoded and no cell moves.
    bool settled() const;

Q_SIGNALS:
    // After a layout pass that changed it; the pages store it in their state.
    void viewScaleChanged(double viewScale);

public Q_SLOTS:
    // Reads the controller again (its updated() signal calls this).
    void rebuild();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;
    void wheelEvent(QWheelEvent*) override;

private:
    enum class Drag { none, pending, handle, picture };

    QPointF toTemplate(const QPointF& widgetPoint) const;
    void layOutNow();
    void onBoxRepaint(const QRectF& templateRect);
    void onCellRepaint(CollageBox* box);
    void setHover(CollageBox* box);
    void updateCursor(const QPointF& templatePoint);
    void endPinch();
    CollageBoxArt art() const;

    ScopedLogics m_logics;
    QColor m_fallback;
    CollageLayoutWidget* m_layout;
    CollagePictureLoader* m_background;
    std::optional<double> m_viewScale;
    QRectF m_box;   // template box in widget coordinates
    QRectF m_inner; // the box inside the frame, template space
    bool m_dirty = true;
    QSize m_laidOutSize;
    bool m_layingOut = false;
    mutable std::optional<CollageBoxArt> m_art;

    Drag m_drag = Drag::none;
    QPointF m_pressAt; // widget coordinates
    QPointF m_lastAt;
    std::optional<CollageDirection> m_pressHandle;
    QPointer<CollageBox> m_hovered;
    QTimer* m_pinchEnd;
    bool m_pinching = false;
    double m_pinchScale = 1;
};
