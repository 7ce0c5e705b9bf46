/*
 * The page owns a copy of its arguments and keeps one image slot per picture beside it. The
 * current index, scale and pan together decide what is painted, and the press fields tell a tap
 * from a drag between press and release.
 */
#pragma once
// A full-window black viewer that pages through pictures with zoom and an "n/N" counter.
#include "widget/photo_view_gallery_args.h"

#include <QImage>
#include <QWidget>
#include <vector>

class PhotoViewGalleryPage : public QWidget {
    Q_OBJECT
public:
    explicit PhotoViewGalleryPage(PhotoViewGalleryArgs args, QWidget* parent = nullptr);

    // Shows the viewer over the whole window (a dialog without barrier colour, 50 ms fade).
    static PhotoViewGalleryPage* open(const PhotoViewGalleryArgs& args);

    int currentIndex() const { return m_currentIndex; }
    // Out-of-range values are clamped. The signal is emitted only when the clamped index differs
    // from the current one.
    void setCurrentIndex(int index);
    const PhotoViewGalleryArgs& args() const { return m_args; }
    bool hasCounter() const { return m_args.images.size() > 1; }
    QString counterText() const {
        return PhotoViewGalleryArgs::counterText(m_currentIndex, m_args.images.size());
    }
    double scale() const { return m_scale; }
    QRect counterBarRect() const;

Q_SIGNALS:
    void currentIndexChanged(int index);

protected:
    void paintEvent(QPaintEvent*) override;
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void loadPage(int index);

    PhotoViewGalleryArgs m_args;
    int m_currentIndex = 0;
    // Null until the picture has arrived; indexed like m_args.images.
    std::vector<QImage> m_images;
    std::vector<QImage> m_thumbs;
    // Relative to the fitted size, from 1 to 8.
    double m_scale = 1;
    // Offset of the picture's centre in widget pixels; reset on a page change.
    QPointF m_pan;
    QPointF m_pressPos;
    QPointF m_lastPos;
    bool m_pressed = false;
    bool m_dragged = false;
};
