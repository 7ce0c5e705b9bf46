/*
 * Draws a template's cover from its document and brings the document's text boxes in line with
 * measured text. draw() fills a render context with pictures and video frames fetched through the
 * caller's callbacks, then paints the card over white. measured() reads the document twice, as
 * entities to measure and as plain JSON to edit, and joins the two by element id. A caller that
 * wants both calls measured() first and draws its result.
 */
#include "service/seed_covers.h"

#include "model/vuvorozo/card_document_reader.h"
#include "page/tabbar/tabbar_home/detail/template_preloader.h"
#include "widget/dynamic_box/card_capture.h"
#include "widget/dynamic_box/render/element_renderer.h"
#include "widget/dynamic_box/render/png_encoder.h"
#include "widget/dynamic_box/render/widget_text_util.h"

#include <nlohmann/json.hpp>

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
        // A video is stood in for by one still frame, filed under the element's id; a video
        // without a frame gets no entry.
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
    // RGB32 has no transparency, so the white fill shows wherever the card is see-through.
    QImage cover(card.size(), QImage::Format_RGB32);
    cover.fill(Qt::white);
    QPainter p(&cover);
    p.drawImage(0, 0, card);
    p.end();
    return cover;
}

std::string SeedCovers::measured(const std::string& document, const QHash<QString, QString>& fontFamilies) {
    const auto read = CardDocumentReader::read(QByteArray::fromStdString(document));
    // With exceptions off, broken text gives a discarded value, which the test below turns into an
    // empty result.
    nlohmann::json json = nlohmann::json::parse(document, nullptr, false);
    if (!read.ok() || json.is_discarded() || !json.is_object() || !json.contains("widgets") ||
        !json["widgets"].is_array())
        return {};
    // These pointers lead into json["widgets"], so that array must not grow or shrink while they
    // are in use. Editing the plain JSON keeps keys that the entities may not carry.
    std::map<qint64, nlohmann::json*> byId;
    for (nlohmann::json& w : json["widgets"])
        if (w.is_object() && w.contains("id") && w["id"].is_number_integer() &&
            w.value("textWidget", nlohmann::json()).is_object())
            byId[w["id"].get<qint64>()] = &w;
    RenderContext ctx;
    ctx.fontFamilies = fontFamilies;
    ctx.scale = 1.0;
    bool changed = false;
    for (const WidgetRef& ref : read.value->widgets) {
        const Widgets& e = *ref;
        const auto it = byId.find(e.id);
        // a turned box keeps its turned corner when measured, which the seed never needs
        if (e.type != WidgetType::text || !e.textWidget || e.rotationAngle != 0 || it == byId.end())
            continue;
        const QSizeF flat = WidgetTextUtil::measure(*e.textWidget, WidgetTextUtil::measureBox(e), ctx);
        const QSizeF size = WidgetTextUtil::measuredSize(e, flat);
        nlohmann::json& w = *it->second;
        // Sides are compared exactly; a box that already fits leaves the document unchanged.
        if (size.width() != e.width || size.height() != e.height) {
            w["width"] = size.width();
            w["height"] = size.height();
            changed = true;
        }
        if (WidgetTextUtil::isCurved(*e.textWidget)) {
            // The arc's base is the flat, unbent size, while width and height above take the
            // measured box. A curved text counts as a change even when the numbers were already
            // the same.
            w["textWidget"]["baseCurvatureWidth"] = flat.width();
            w["textWidget"]["baseCurvatureHeight"] = flat.height();
            changed = true;
        }
    }
    return changed ? json.dump() : std::string();
}

std::string SeedCovers::png(const QImage& cover) {
    return PngEncoder::encode(cover).toStdString();
}

} // namespace mivora::service
