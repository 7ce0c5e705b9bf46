/*
 * Requests the picture in the constructor with a spinner as the content, then swaps the spinner
 * for the widget that the caller's builder makes from the image. A null image, a missing builder
 * or a builder that returns null leaves the spinner in place.
 */
#include "widget/asperct_raio_image.h"

#include "common/base/log_categories.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "widget/network_image_cache.h"
#include "widget/ui_spinner.h"

#include <QVBoxLayout>

AsperctRaioImage* AsperctRaioImage::network(const QString& url, Builder builder, QWidget* parent) {
    return new AsperctRaioImage(url, std::move(builder), parent);
}

AsperctRaioImage::AsperctRaioImage(QString url, Builder builder, QWidget* parent)
    : QWidget(parent)
    , m_url(std::move(url))
    , m_builder(std::move(builder)) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    auto* spin = new UiSpinner(ThemeConfig::primaryColor(), W(2), this);
    spin->setObjectName(QStringLiteral("spinner"));
    spin->setFixedSize(Wi(36), Wi(36));
    l->addWidget(spin, 0, Qt::AlignCenter);
    m_content = spin;
    // Lets the callback notice that this widget has been destroyed before it touches a member.
    QPointer<AsperctRaioImage> self(this);
    NetworkImageCache::instance().load(QUrl(m_url), this, [self](const QImage& img) {
        if (!self)
            return;
        if (img.isNull()) {
            // silent: the spinner stays and no user message is shown
            qCDebug(lcDownload).noquote() << "image failed to precache" << self->m_url;
            return;
        }
        self->showImage(img);
    });
}

void AsperctRaioImage::showImage(const QImage& img) {
    // Stored before the builder runs, so hasImage() turns true even when no view results.
    m_image = img;
    QWidget* view = m_builder ? m_builder(this, img, m_url) : nullptr;
    if (!view)
        return;
    if (m_content) {
        // A hidden widget gives up its place in the layout at once, while deleteLater keeps the
        // object until control is back in the event loop.
        m_content->hide();
        m_content->deleteLater();
    }
    view->setParent(this);
    layout()->addWidget(view);
    view->show();
    m_content = view;
}
