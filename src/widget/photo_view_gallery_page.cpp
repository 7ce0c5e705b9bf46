/*
 * Shows one picture at a time on black and turns wheel, drag, tap and key input into zoom, pan,
 * paging or closing. Page changes run through setCurrentIndex, which clamps the index, clears zoom
 * and pan, and asks loadPage for the picture. Loaded images land in per-page slots, and paintEvent
 * draws whatever the current slot holds at that moment. The slots must be sized before the first
 * page is set.
 */
#include "widget/photo_view_gallery_page.h"

#include "res/screen_util.h"
#include "widget/dialog_route.h"
#include "widget/ui_load_image.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

PhotoViewGalleryPage::PhotoViewGalleryPage(PhotoViewGalleryArgs args, QWidget* parent)
    : QWidget(parent)
    , m_args(std::move(args)) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    // Both vectors follow the number of pictures, not of thumbnails, so one page index is valid in
    // either. loadPage indexes them, so this precedes setCurrentIndex.
    const size_t n = static_cast<size_t>(m_args.images.size());
    m_images.resize(n);
    m_thumbs.resize(n);
    // With 0 as the starting value, opening at index 0 counts as no change and emits no signal,
    // while the picture is still loaded.
    m_currentIndex = 0;
    // the page starts at the given index
    setCurrentIndex(m_args.initialIndex);
}

PhotoViewGalleryPage* PhotoViewGalleryPage::open(const PhotoViewGalleryArgs& args) {
    OverlayHost* host = OverlayHost::instance();
    if (!host)
        return nullptr;
    auto* page = new PhotoViewGalleryPage(args);
    page->resize(host->size());
    // The page takes the host's size once here and follows later resizes through eventFilter. Qt
    // drops the filter by itself when the page is destroyed.
    host->installEventFilter(page);
    OverlayOptions o;
    o.barrierColor = QColor(0, 0, 0, 0);
    DialogRoute::show(page, o, 50);
    page->setFocus();
    return page;
}

bool PhotoViewGalleryPage::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::Resize && o == OverlayHost::instance())
        resize(static_cast<QWidget*>(o)->size());
    // The event is only observed, so the host still handles its own resize.
    return QWidget::eventFilter(o, e);
}

void PhotoViewGalleryPage::setCurrentIndex(int index) {
    const int i = PhotoViewGalleryArgs::clampIndex(index, m_args.images.size());
    // Taken before the assignment below. Going past either end clamps back to the same page: zoom
    // and pan are still reset, but no signal goes out.
    const bool changed = i != m_currentIndex;
    m_currentIndex = i;
    m_scale = 1;
    m_pan = {};
    loadPage(i);
    update();
    if (changed)
        Q_EMIT currentIndexChanged(i);
}

void PhotoViewGalleryPage::loadPage(int i) {
    if (i < 0 || i >= m_args.images.size())
        return;
    const size_t k = static_cast<size_t>(i);
    // A filled slot is kept, so returning to a page does not resolve its picture again. A slot
    // that is still null is requested anew.
    if (m_images[k].isNull()) {
        // The callback may run after the page is gone. The guarded pointer then reads as null and
        // the result is dropped. k is captured by value, so a late picture lands in its own slot
        // even if the user has moved on.
        QPointer<PhotoViewGalleryPage> self(this);
        UiLoadImage::resolve(
            m_args.loadType, m_args.images[i], this,
            [self, k](const QImage& img) {
                if (self) {
                    self->m_images[k] = img;
                    self->update();
                }
            },
            QSize(1024, 1024));
        // thumbnails stand in while a network picture arrives
        if (m_images[k].isNull() && i < m_args.thumbnails.size())
            UiLoadImage::resolve(
                m_args.loadType, m_args.thumbnails[i], this,
                [self, k](const QImage& img) {
                    if (self) {
                        self->m_thumbs[k] = img;
                        self->update();
                    }
                },
                QSize(512, 512));
    }
}

QRect PhotoViewGalleryPage::counterBarRect() const {
    return QRect(0, 0, width(), Wi(44));
}

void PhotoViewGalleryPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const size_t k = static_cast<size_t>(m_currentIndex);
    if (k < m_images.size()) {
        // The thumbnail is drawn only while the full picture is null. If both are null the page
        // stays black.
        const QImage& img = !m_images[k].isNull() ? m_images[k] : m_thumbs[k];
        if (!img.isNull()) {
            QRectF dst =
                fittedRect(QSizeF(img.size()) / img.devicePixelRatio(), QRectF(rect()), BoxFit::contain);
            // Zoom is applied around the centre of the fitted rect and the pan is added after it,
            // so m_pan is in widget pixels whatever the scale.
            const QPointF c = dst.center();
            dst = QRectF(0, 0, dst.width() * m_scale, dst.height() * m_scale);
            dst.moveCenter(c + m_pan);
            p.drawImage(dst, img);
        }
    }
    if (hasCounter()) {
        const QRect bar = counterBarRect();
        p.fillRect(bar, QColor(0, 0, 0, 0x1F));
        QFont f = font();
        f.setPixelSize(std::max(1, Wi(16)));
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(bar, Qt::AlignHCenter | Qt::AlignTop, counterText());
    }
}

void PhotoViewGalleryPage::wheelEvent(QWheelEvent* e) {
    const double step = e->angleDelta().y() > 0 ? 1.15 : 1 / 1.15;
    // Scale 1 is the fitted size and 8 the limit. At the lower limit clamp returns exactly 1.0, so
    // the comparison below holds and the picture is centred again.
    m_scale = std::clamp(m_scale * step, 1.0, 8.0);
    if (m_scale == 1.0)
        m_pan = {};
    update();
    e->accept();
}

void PhotoViewGalleryPage::mousePressEvent(QMouseEvent* e) {
    e->accept();
    m_pressed = true;
    m_dragged = false;
    m_pressPos = m_lastPos = e->position();
}

void PhotoViewGalleryPage::mouseMoveEvent(QMouseEvent* e) {
    if (!m_pressed)
        return;
    const QPointF d = e->position() - m_lastPos;
    m_lastPos = e->position();
    // Once set, the flag stays until the next press, so a drag that returns to its start is not
    // taken for a tap. Moving 4 across and 3 down gives 7, which is a drag.
    if ((e->position() - m_pressPos).manhattanLength() > 6)
        m_dragged = true;
    if (m_scale > 1) {
        m_pan += d;
        update();
    }
}

void PhotoViewGalleryPage::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    // A release without a press on this page must neither close nor turn it.
    if (!m_pressed)
        return;
    m_pressed = false;
    const QPointF d = e->position() - m_pressPos;
    if (!m_dragged) {
        // the counter bar takes its own taps; a tap on the picture area closes the viewer
        if (!(hasCounter() && counterBarRect().contains(e->position().toPoint())))
            DialogRoute::back();
        return;
    }
    // Swipes turn pages only at fitted size, because a drag on a zoomed picture pans it. At a
    // width of 800 the move must exceed 100 pixels; leftward (negative x) goes to the next
    // picture.
    if (m_scale <= 1 && m_args.photoViewType == PhotoViewType::gallery && std::abs(d.x()) > width() / 8.0)
        setCurrentIndex(m_currentIndex + (d.x() < 0 ? 1 : -1));
}

void PhotoViewGalleryPage::keyPressEvent(QKeyEvent* e) {
    if (m_args.photoViewType == PhotoViewType::gallery && e->key() == Qt::Key_Right)
        setCurrentIndex(m_currentIndex + 1);
    else if (m_args.photoViewType == PhotoViewType::gallery && e->key() == Qt::Key_Left)
        setCurrentIndex(m_currentIndex - 1);
    else if (e->key() == Qt::Key_Escape)
        DialogRoute::back();
    else
        QWidget::keyPressEvent(e);
}
