/*
 * Shows a picture from a file, the package, memory or the network. The constructor settles the
 * size and calls start(), which loads by type and reports through setPhase(); paintEvent() then
 * draws according to the phase. Local kinds are settled before the constructor returns, while a
 * download ends in a callback that first checks that the widget still exists. Raster pictures are
 * painted from m_image, SVGs through UiPictureCache at the size being painted.
 */
#include "widget/ui_load_image.h"

#include "res/screen_util.h"
#include "widget/dialog_route.h"
#include "widget/network_image_cache.h"
#include "widget/photo_view_gallery_page.h"
#include "widget/ui_assets.h"
#include "widget/ui_picture_cache.h"

#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <qdrawutil.h>

namespace {
// An absent size and an infinite one both count as not fixed, so that axis expands.
bool finite(const std::optional<double>& v) {
    return v && std::isfinite(*v);
}
} // namespace

UiLoadImage::UiLoadImage(Args args, QWidget* parent)
    : QWidget(parent)
    , m_args(std::move(args)) {
    if (finite(m_args.width))
        setFixedWidth(qRound(*m_args.width));
    if (finite(m_args.height))
        setFixedHeight(qRound(*m_args.height));
    if (!finite(m_args.width) || !finite(m_args.height))
        setSizePolicy(finite(m_args.width) ? QSizePolicy::Fixed : QSizePolicy::Expanding,
                      finite(m_args.height) ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    // without preview the picture takes no taps: they reach the controls around it
    setAttribute(Qt::WA_TransparentForMouseEvents, !m_args.isPreview);
    if (m_args.isPreview)
        setCursor(Qt::PointingHandCursor);
    // Signals sent from here come before a caller can connect, so the outcome of a local load has
    // to be read from phase().
    start();
}

// Fixed sizes win, and if only one is given the other is hinted as 0. Without them a picture of 96
// pixels at device pixel ratio 2 hints 48.
QSize UiLoadImage::sizeHint() const {
    const int w = finite(m_args.width) ? qRound(*m_args.width) : 0;
    const int h = finite(m_args.height) ? qRound(*m_args.height) : 0;
    if (w || h)
        return {w, h};
    if (!m_image.isNull())
        return (QSizeF(m_image.size()) / m_image.devicePixelRatio()).toSize();
    return {0, 0};
}

// The phase is stored before the signal goes out, so a slot that asks phase() sees the new one.
// The signal is sent even when the phase has not changed.
void UiLoadImage::setPhase(Phase p) {
    m_phase = p;
    if (m_indicator)
        m_indicator->setVisible(p == Phase::loading);
    update();
    Q_EMIT phaseChanged(p);
}

UiLoadImage* UiLoadImage::svgIcon(const QString& path, double side, QWidget* parent,
                                  std::optional<QColor> tint) {
    Args a;
    a.url = path;
    a.loadType = LoadType::svg;
    a.width = W(side);
    a.height = W(side);
    a.color = tint;
    auto* img = new UiLoadImage(std::move(a), parent);
    img->setFixedSize(Wi(side), Wi(side));
    img->setAttribute(Qt::WA_TransparentForMouseEvents);
    return img;
}

QImage UiLoadImage::renderSvg(const QByteArray& svg, QSize size, std::optional<QColor> color) {
    QSvgRenderer r(svg);
    if (!r.isValid())
        return {};
    // An empty size falls back to the SVG's own, and to 24 × 24 when it states none.
    if (size.isEmpty())
        size = r.defaultSize().isEmpty() ? QSize(24, 24) : r.defaultSize();
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    // The background must be transparent: source-in keeps the alpha already there, so an opaque
    // fill would turn the tint into a solid rectangle.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    r.render(&p);
    if (color) {
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(img.rect(), *color);
    }
    return img;
}

// File, asset, memory and packaged SVG sources call done before this returns, with a null image on
// failure.
void UiLoadImage::resolve(LoadType type, const ImageSource& src, QObject* receiver,
                          std::function<void(const QImage&)> done, QSize svgSize) {
    const QString text = sourceText(src);
    switch (type) {
    case LoadType::file: {
        QImage img(text);
        done(img);
        return;
    }
    case LoadType::asset:
        done(UiPictureCache::asset(text));
        return;
    case LoadType::memory: {
        const QByteArray* bytes = std::get_if<QByteArray>(&src);
        done(bytes ? QImage::fromData(*bytes) : QImage());
        return;
    }
    case LoadType::svg:
        done(UiPictureCache::svg(text, svgSize));
        return;
    case LoadType::network:
        NetworkImageCache::instance().load(QUrl(text), receiver, std::move(done));
        return;
    case LoadType::svgNetwork:
        // The callback holds copies of done and svgSize because it can run after this call has
        // returned.
        NetworkImageCache::instance().fetch(
            QUrl(text), receiver, [done, svgSize](const QByteArray& b) { done(renderSvg(b, svgSize)); });
        return;
    }
}

void UiLoadImage::start() {
    // No source at all is not a failure: it gets the placeholder phase, not failed.
    if (isMissingSource(m_args.url)) {
        setPhase(Phase::placeholder);
        return;
    }
    const QString text = sourceText(m_args.url);
    switch (m_args.loadType) {
    case LoadType::file:
        m_image = QImage(text);
        // An unreadable picture becomes failed when there is a placeholder to show and empty when
        // there is none; empty paints nothing.
        setPhase(m_image.isNull() ? (m_args.placeholder.isEmpty() ? Phase::empty : Phase::failed)
                                  : Phase::loaded);
        return;
    case LoadType::asset:
    case LoadType::memory:
        // The phase below is read from m_image, which works because these two kinds answer before
        // resolve() returns.
        resolve(m_args.loadType, m_args.url, this, [this](const QImage& img) { m_image = img; });
        setPhase(m_image.isNull() ? (m_args.placeholder.isEmpty() ? Phase::empty : Phase::failed)
                                  : Phase::loaded);
        return;
    case LoadType::svg:
        // Only checks that the SVG parses. Its pixels are made in paintEvent(), so m_image stays
        // null for this kind.
        setPhase(UiPictureCache::svgSize(text)
                     ? Phase::loaded
                     : (m_args.placeholder.isEmpty() ? Phase::empty : Phase::failed));
        return;
    case LoadType::network:
    case LoadType::svgNetwork: {
        // Taken over before the cache lookup, so the indicator has an owner even when no download
        // is needed. setParent() hides a widget; setPhase() shows it again for loading.
        if (m_args.progressIndicator) {
            m_indicator = m_args.progressIndicator;
            m_args.progressIndicator = nullptr;
            m_indicator->setParent(this);
        }
        const bool svg = m_args.loadType == LoadType::svgNetwork;
        if (!svg) {
            // A picture already in the cache skips the loading phase, so no indicator or
            // placeholder flashes up.
            if (QImage hit = NetworkImageCache::instance().cached(QUrl(text)); !hit.isNull()) {
                m_image = hit;
                setPhase(Phase::loaded);
                return;
            }
        }
        setPhase(Phase::loading);
        // Becomes null when the widget is destroyed, so a late answer is dropped instead of being
        // written into freed memory.
        QPointer<UiLoadImage> self(this);
        auto finish = [self, svg](const QImage& img, const QByteArray& bytes) {
            if (!self)
                return;
            self->m_image = img;
            // For a downloaded SVG m_image only tells success from failure and feeds sizeHint();
            // painting uses these bytes.
            if (svg)
                self->m_svg = bytes;
            if (img.isNull()) {
                // a failed download always shows the placeholder box
                self->m_useDefaultPlaceholderOnFail = true;
                self->setPhase(Phase::failed);
            } else {
                self->setPhase(Phase::loaded);
            }
        };
        if (svg)
            NetworkImageCache::instance().fetch(
                QUrl(text), this, [finish](const QByteArray& b) { finish(renderSvg(b, {}), b); });
        else
            NetworkImageCache::instance().load(QUrl(text), this,
                                               [finish](const QImage& img) { finish(img, {}); });
        return;
    }
    }
}

QString UiLoadImage::placeholderPath() const {
    // The default picture stands in only after a failed download, and only when the caller left
    // the placeholder blank.
    if (m_args.placeholder.isEmpty() && m_useDefaultPlaceholderOnFail)
        return kDefaultPlaceholder;
    return m_args.placeholder;
}

void UiLoadImage::paintPlaceholder(QPainter& p, const QRectF& box) {
    // The fill comes first: it shows around the fitted picture, and alone when the placeholder
    // cannot be loaded.
    p.fillRect(box, QColor::fromRgba(kPlaceholderFill));
    const QString path = placeholderPath();
    const QImage ph = UiPictureCache::asset(path);
    if (ph.isNull())
        return;
    // scaled once per size and then only copied, onto whole device pixels
    const qreal dpr = devicePixelRatioF();
    const QRectF fit = fittedRect(ph.size(), box, BoxFit::contain);
    const QSize px = (fit.size() * dpr).toSize();
    if (px.isEmpty())
        return;
    // At ratio 1.5 an x of 3.3 is 4.95 device pixels, rounded to 5 and divided back to 3.33. With
    // the size also in whole device pixels, the image is copied without resampling.
    const QPointF at(std::round(fit.x() * dpr) / dpr, std::round(fit.y() * dpr) / dpr);
    p.drawImage(QRectF(at, QSizeF(px) / dpr), UiPictureCache::assetScaled(path, px));
}

void UiLoadImage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (m_indicator) {
        // a square box of the picture's width centres the indicator
        const int side = finite(m_args.width) ? qRound(*m_args.width) : width();
        m_indicator->adjustSize();
        const QSize is = m_indicator->size();
        m_indicator->move((side - is.width()) / 2, (side - is.height()) / 2);
    }
}

void UiLoadImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(rect());
    if (m_args.radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(box, m_args.radius, m_args.radius);
        p.setClipPath(clip);
    }
    switch (m_phase) {
    case Phase::empty:
        return;
    case Phase::placeholder:
    case Phase::failed:
        if (m_phase == Phase::failed && m_args.placeholder.isEmpty() && !m_useDefaultPlaceholderOnFail)
            return;
        paintPlaceholder(p, box);
        return;
    case Phase::loading:
        // The indicator is a child that paints itself, so the placeholder is left out when there
        // is one.
        if (m_indicator || m_args.placeholder.isEmpty())
            return;
        paintPlaceholder(p, box);
        return;
    case Phase::loaded:
        break;
    }
    const bool isSvg = m_args.loadType == LoadType::svg || m_args.loadType == LoadType::svgNetwork;
    if (isSvg) {
        // drawn once per size and tint, not on every paint
        const QString key = sourceText(m_args.url);
        const bool packaged = m_args.loadType == LoadType::svg;
        const QSize size = (packaged ? UiPictureCache::svgSize(key) : UiPictureCache::svgDataSize(key, m_svg))
                               .value_or(QSize());
        // An SVG that gives no natural size takes the proportions of the box.
        const QSizeF natural = size.isEmpty() ? box.size() : QSizeF(size);
        const QRectF dst = fittedRect(natural, box, m_args.fit);
        // Drawn in device pixels to stay sharp: 24 × 24 at ratio 2 is made as 48 × 48 and painted
        // into the 24 × 24 rectangle.
        const QSize px = (dst.size() * devicePixelRatioF()).toSize();
        p.drawImage(dst, packaged ? UiPictureCache::svg(key, px, m_args.color)
                                  : UiPictureCache::svgData(key, m_svg, px, m_args.color));
        return;
    }
    // Shares pixels with m_image until painted on. The tints below then work on a separate copy,
    // so m_image stays untinted for the next paint.
    QImage img = m_image;
    const double ax = m_args.loadType == LoadType::network ? m_args.alignment.x() : 0;
    const double ay = m_args.loadType == LoadType::network ? m_args.alignment.y() : 0;
    if (m_args.loadType == LoadType::file && m_args.centerSlice) {
        const QRect c = *m_args.centerSlice;
        // QRect::right() is the last column inside, hence the extra 1: for an image 30 wide and a
        // slice at 10 of width 10, right() is 19 and the right margin 10.
        const QMargins m(c.left(), c.top(), img.width() - c.right() - 1, img.height() - c.bottom() - 1);
        if (m_args.color) {
            QPainter ip(&img);
            ip.setCompositionMode(m_args.colorBlendMode.value_or(QPainter::CompositionMode_SourceIn));
            ip.fillRect(img.rect(), *m_args.color);
        }
        qDrawBorderPixmap(&p, rect(), m, QPixmap::fromImage(img));
        return;
    }
    if (m_args.loadType == LoadType::file && m_args.color) {
        // Gives the image an alpha channel, which the blend mode needs to tell the shape from its
        // surroundings.
        img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter ip(&img);
        ip.setCompositionMode(m_args.colorBlendMode.value_or(QPainter::CompositionMode_SourceIn));
        ip.fillRect(img.rect(), *m_args.color);
    }
    p.drawImage(fittedRect(QSizeF(img.size()) / img.devicePixelRatio(), box, m_args.fit, ax, ay), img);
}

// Accepting the press keeps it from the parent and makes the matching release arrive here.
void UiLoadImage::mousePressEvent(QMouseEvent* e) {
    e->accept();
}

void UiLoadImage::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    // A release outside the picture cancels the tap.
    if (m_args.isPreview && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        openPreview();
}

void UiLoadImage::openPreview() {
    const PhotoViewGalleryArgs a =
        PhotoViewGalleryArgs::forPreview(m_args.url, m_args.placeholder, m_args.loadType, m_args.previewList,
                                         m_args.thumbnailList, m_args.initialIndex);
    PhotoViewGalleryPage::open(a);
}
