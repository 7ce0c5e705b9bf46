/*
 * Shows a list of network pictures one page at a time, with dragging, an animated page change and
 * wheel zoom. The view is described by m_page, m_offset (a shift in page widths), m_scale and
 * m_pan; the input handlers and the animation change these and ask for a repaint, and paintEvent()
 * draws from them. Pictures arrive asynchronously into m_images, which runs parallel to m_urls.
 * Dragging moves the page at fitted size and the picture when zoomed in.
 */
#include "page/tool/video_extract/extract_photos_preview/preview_gallery.h"

#include "widget/ui_load_image.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

PreviewGallery::PreviewGallery(QStringList urls, int initialPage, QColor background, QWidget* parent)
    : QWidget(parent)
    , m_urls(std::move(urls))
    , m_images(static_cast<size_t>(m_urls.size()))
    , m_background(std::move(background)) {
    setObjectName(QStringLiteral("gallery"));
    // An empty list is handled apart because std::clamp needs a lower bound no greater than the
    // upper, and size - 1 would be -1. With 3 pictures, an initial page of 9 becomes 2.
    m_page = m_urls.isEmpty() ? 0 : std::clamp(initialPage, 0, static_cast<int>(m_urls.size()) - 1);
    load(m_page);
}

bool PreviewGallery::hasPicture(int page) const {
    return page >= 0 && page < pageCount() && !m_images[static_cast<size_t>(page)].isNull();
}

void PreviewGallery::load(int page) {
    // Out-of-range pages are ignored, so callers can ask for m_page - 1 and m_page + 1 without
    // checking the ends.
    if (page < 0 || page >= pageCount() || hasPicture(page))
        return;
    const QString url = m_urls[page];
    if (url.isEmpty())
        return;
    // The picture may arrive after the gallery is gone; the QPointer lets the callback notice
    // that.
    QPointer<PreviewGallery> self(this);
    const size_t k = static_cast<size_t>(page);
    UiLoadImage::resolve(LoadType::network, ImageSource(url), this, [self, k](const QImage& img) {
        if (self && k < self->m_images.size()) {
            self->m_images[k] = img;
            self->update();
        }
    });
}

void PreviewGallery::settleOn(int page) {
    const bool changed = page != m_page;
    m_page = page;
    m_offset = 0;
    m_scale = 1;
    m_pan = {};
    load(m_page - 1);
    load(m_page);
    load(m_page + 1);
    update();
    if (changed)
        Q_EMIT pageChanged(m_page);
}

// Requests made during a slide are dropped, not queued.
void PreviewGallery::animateToPage(int page) {
    if (page < 0 || page >= pageCount() || page == m_page || isAnimating())
        return;
    load(page);
    // A hidden gallery has no slide to show, so it takes the page over at once.
    if (!isVisible()) {
        settleOn(page);
        return;
    }
    // slide from where the pages are now to the target
    const double from = m_offset + m_page - page;
    m_page = page;
    m_offset = from;
    auto* anim = new QVariantAnimation(this);
    anim->setDuration(kPageMs);
    anim->setStartValue(from);
    anim->setEndValue(0.0);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    connect(anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_offset = v.toDouble();
        update();
    });
    m_anim = anim;
    anim->start(QAbstractAnimation::DeleteWhenStopped);
    m_scale = 1;
    m_pan = {};
    // Sent as the slide starts, so listeners have the new index before the picture has come to
    // rest.
    Q_EMIT pageChanged(m_page);
    // DeleteWhenStopped destroys the animation after it ends, which makes this the closing step:
    // the neighbours are fetched only then.
    connect(anim, &QObject::destroyed, this, [this] {
        m_offset = 0;
        load(m_page - 1);
        load(m_page + 1);
        update();
    });
}

void PreviewGallery::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_background);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = std::max(0, m_page - 1); i <= std::min(pageCount() - 1, m_page + 1); ++i) {
        // At width 800 and offset -0.25 the current page is drawn at -200 and the next one at 600.
        const double shift = (i - m_page + m_offset) * width();
        if (std::abs(shift) >= width())
            continue;
        const QImage& img = m_images[static_cast<size_t>(i)];
        if (img.isNull())
            continue;
        const QRectF page = QRectF(rect()).translated(shift, 0);
        QRectF dst = fittedRect(QSizeF(img.size()) / img.devicePixelRatio(), page, BoxFit::contain);
        // The centre is taken before resizing because setSize() keeps the top-left corner; moving
        // the centre back makes the zoom spread evenly around it.
        if (i == m_page && m_scale > 1) {
            const QPointF c = dst.center() + m_pan;
            dst.setSize(dst.size() * m_scale);
            dst.moveCenter(c);
        }
        p.drawImage(dst, img);
    }
}

// Zoom stays between 1 and 8: fifteen upward steps of 1.15 would give about 8.14 and are held at
// 8. Back at 1 the pan is dropped, so the picture is centred again.
void PreviewGallery::wheelEvent(QWheelEvent* e) {
    // the fitted size is the smallest
    m_scale = std::clamp(m_scale * (e->angleDelta().y() > 0 ? 1.15 : 1 / 1.15), 1.0, 8.0);
    if (m_scale == 1.0)
        m_pan = {};
    update();
    e->accept();
}

void PreviewGallery::mousePressEvent(QMouseEvent* e) {
    // Leaves m_pressed false, so the moves and release of this press are ignored too and don't
    // compete with the animation for m_offset.
    if (isAnimating())
        return;
    m_pressed = true;
    m_press = m_last = e->position();
    e->accept();
}

void PreviewGallery::mouseMoveEvent(QMouseEvent* e) {
    if (!m_pressed)
        return;
    const QPointF d = e->position() - m_last;
    m_last = e->position();
    if (m_scale > 1) {
        m_pan += d;
    } else if (width() > 0) {
        // a page follows the finger; none beyond the ends
        double offset = (e->position().x() - m_press.x()) / width();
        if ((m_page == 0 && offset > 0) || (m_page == pageCount() - 1 && offset < 0))
            offset = 0;
        m_offset = offset;
    }
    update();
}

void PreviewGallery::mouseReleaseEvent(QMouseEvent* e) {
    if (!m_pressed)
        return;
    m_pressed = false;
    if (m_scale > 1)
        return;
    const double moved = m_offset;
    // At width 800 a drag must pass 120 to turn the page. A leftward drag is negative and leads to
    // the next page; a shorter one springs back.
    if (std::abs(moved) > 0.15) {
        const int target = m_page + (moved < 0 ? 1 : -1);
        animateToPage(target);
        return;
    }
    m_offset = 0;
    update();
    e->accept();
}
