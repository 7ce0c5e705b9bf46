#include "service/seed_covers.h"

#include "model/vuvorozo/card_document_reader.h"
#include "page/tabbar/tabbar_home/detail/template_preloader.h"
#include "widget/dynamic_box/card_capture.h"
#include "widget/dynamic_box/render/element_renderer.h"
#include "widget/dynamic_box/render/png_encoder.h"

#include <QPainter>

#include <map>

namespace mivora::service {

QImage SeedCovers::draw(const std::string& document, const Sources& sources) {
    const auto read = CardDocumentReader::read(QByteArray::fromStdString(document));
    if (!read.ok())
        return {};
    CardTemplateEntity doc = *read.value;
    RenderContext ctx;
    ctx.fontFamilies = sources.fontFamilies;
    // What the preloader downloads before the editor opens, here found by key: each file's local
    // path is its key, and the context holds the picture under that key.
    std::map<qint64, QImage> frames;
    for (const TemplatePreloader::RemoteFile& file : TemplatePreloader::remoteFiles(doc)) {
        const std::string key = file.url.toStdString();
        if (file.field == TemplatePreloader::RemoteField::video) {
            const QImage frame = sources.videoFrame ? sources.videoFrame(key) : QImage();
            if (!frame.isNull())
                frames[doc.widgets[size_t(file.element)]->id] = frame;
        } else if (const QImage picture = sources.picture ? sources.picture(key) : QImage();
                   !picture.isNull()) {
            ctx.images->insert(file.url, picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        }
        TemplatePreloader::setLocalFile(doc, file, file.url);
    }
    if (!frames.empty())
        ctx.videos = std::make_shared<FixedVideoCovers>(std::move(frames));
    ctx.scale = 1.0;
    const QImage card = CardRenderer::render(doc, ctx);
    if (card.isNull())
        return {};
    QImage cover(card.size(), QImage::Format_RGB32);
    cover.fill(Qt::white);
    QPainter p(&cover);
    p.drawImage(0, 0, card);
    p.end();
    return cover;
}

std::string SeedCovers::png(const QImage& cover) {
    return PngEncoder::encode(cover).toStdString();
}

} // namespace mivora::service
