#pragma once
// A horizontal pager of network pictures, each fitted inside its page on a background colour:
// a swipe or goTo() moves between pages (animated), the wheel zooms from the fitted size up.
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QVariantAnimation>
#include <QWidget>
#include <vector>

class PreviewGallery : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPageMs = 250;

    PreviewGallery(QStringList urls, int initialPage, QColor background, QWidget* parent = nullptr);

    int currentPage() const { return m_page; }
    int pageCount() const { return static_cast<int>(m_urls.size()); }
    // Moves to the page in a kPageMs animation (at once while hidden); outside the list: nothing.
    void animateToPage(int page);
    bool isAnimating() const { return m_anim && m_anim->state() == QAbstractAnimation::Running; }
    bool hasPicture(int page) const;

Q_SIGNALS:
    void pageChanged(int page);

protected:
    void paintEvent(QPaintEvent*) override;
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void load(int page);
    void settleOn(int page);

    QStringList m_urls;
    std::vector<QImage> m_images;
    QColor m_background;
    int m_page = 0;
    double m_offset = 0; // pages, while sliding or dragging
    double m_scale = 1;
    QPointF m_pan;
    QPointF m_press;
    QPointF m_last;
    bool m_pressed = false;
    QPointer<QVariantAnimation> m_anim;
};
