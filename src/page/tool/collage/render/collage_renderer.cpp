#include "page/tool/collage/render/collage_renderer.h"

#include "common/utils/color_util.h"
#include "page/tool/collage/logic/collage_controller.h"
#include "page/tool/collage/logic/collage_logic.h"
#include "page/tool/collage/logic/collage_slots.h"

#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <cmath>
#include <numbers>

namespace {

const QColor kEmptyCell(0x19, 0x65, 0xE5, qRound(255 * 0.03));

QSize decodeBound(const QSizeF& drawn, double dpr) {
    const double k = std::max(1.0, dpr) * 2;
    return QSize(std::max(1, int(std::ceil(drawn.width() * k))),
                 std::max(1, int(std::ceil(drawn.height() * k))));
}

bool isUrl(const QString& path) {
    return path.startsWith(QLatin1String("http://")) || path.startsWith(QLatin1String("https://"));
}

// The picture's place in its cell: the fitted state, or the centred cover when none was fitted.
std::optional<std::pair<QRectF, double>> placement(const CollageItemLayoutEntity& cell,
                                                   const CollagePictureState* s, const QSizeF& cellSize) {
    if (s && s->imageOffset && s->imageSize)
        return std::make_pair(QRectF(*s->imageOffset, *s->imageSize), s->angle);
    const auto& img = *cell.imageEntity;
    double iw = img.width.value_or(cellSize.width());
    double ih = img.height.value_or(cellSize.height());
    if (!(iw > 0 && ih > 0 && cellSize.width() > 0 && cellSize.height() > 0))
        return std::nullopt;
    const double m = std::min(iw / cellSize.width(), ih / cellSize.height());
    const QSizeF size(iw / m, ih / m);
    return std::make_pair(
        QRectF(QPointF((cellSize.width() - size.width()) / 2, (cellSize.height() - size.height()) / 2), size),
        0.0);
}

} // namespace

CollageRenderInput CollageRenderer::snapshot(CollageController& controller, const QColor& fallback) {
    CollageRenderInput in;
    if (controller.viewModel().templateEntity)
        in.document = *controller.viewModel().templateEntity;
    in.groups = controller.groups;
    for (const auto& [id, cell] : controller.cells) {
        CollageItemLayoutEntity copy = cell;
        if (cell.key)
            in.pictures[id] = cell.key->state();
        copy.key.reset();
        in.cells[id] = std::move(copy);
    }
    in.fallback = fallback;
    return in;
}

QImage CollageRenderer::loadLocal(const QString& path, const QSize& maxSize) {
    if (path.isEmpty() || isUrl(path))
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid() && (full.width() > maxSize.width() || full.height() > maxSize.height()))
        reader.setScaledSize(full.scaled(maxSize, Qt::KeepAspectRatio));
    return reader.read();
}

QImage CollageRenderer::render(const CollageRenderInput& input, double dpr, const ImageLoader& load) {
    const double tw = input.document.templateWidth();
    const double th = input.document.scaleEntity ? input.document.scaleEntity->height : 1000.0;
    if (!(dpr > 0) || !(tw > 0) || !(th > 0))
        return {};
    QImage image(QSize(int(std::lround(tw * dpr)), int(std::lround(th * dpr))),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    p.scale(dpr, dpr);
    paint(p, input, dpr, load);
    p.end();
    return image;
}

void CollageRenderer::paint(QPainter& p, const CollageRenderInput& input, double dpr,
                            const ImageLoader& loadIn) {
    const ImageLoader load = loadIn ? loadIn : ImageLoader(&CollageRenderer::loadLocal);
    const CollageTemplateEntity& doc = input.document;
    const double tw = doc.templateWidth();
    const double th = doc.scaleEntity ? doc.scaleEntity->height : 1000.0;
    const QRectF box(0, 0, tw, th);

    // background: the gradient when it has colours, else the colour; a picture stretched above
    if (const auto stops = CollageLogic::gradient(doc, input.fallback)) {
        QLinearGradient g(box.topLeft(), box.topRight());
        g.setStops(*stops);
        p.fillRect(box, g);
    } else {
        p.fillRect(box, doc.backgroundColor ? ColorUtil::hexToColor(*doc.backgroundColor, input.fallback)
                                            : input.fallback);
    }
    if (doc.backgroundImage && !doc.backgroundImage->isEmpty()) {
        const QImage bg = load(*doc.backgroundImage, decodeBound(box.size(), dpr));
        if (!bg.isNull())
            p.drawImage(box, bg);
    }
    if (!doc.layoutEntity)
        return;

    const double frame = doc.padding.value_or(0) * tw / 750.0;
    const QRectF inner = box.adjusted(frame, frame, -frame, -frame);
    if (inner.width() <= 0 || inner.height() <= 0)
        return;
    const CollageSlots placed =
        collageSlots(&*doc.layoutEntity, input.cells, input.groups, inner.size(), doc.margin, tw);
    const double radius = doc.radius.value_or(0) / 100.0 * tw / 2;

    for (const CollageSlots::Cell& slot : placed.cells) {
        const QRectF view = slot.view.translated(inner.topLeft());
        if (view.width() <= 0 || view.height() <= 0)
            continue;
        const CollageItemLayoutEntity& cell = input.cells.at(slot.id);
        p.save();
        QPainterPath clip;
        clip.addRoundedRect(view, radius, radius);
        p.setClipPath(clip);
        if (!cell.imageEntity || cell.imageEntity->path.isEmpty()) {
            p.fillRect(view, kEmptyCell);
            p.restore();
            continue;
        }
        auto it = input.pictures.find(slot.id);
        const CollagePictureState* state = it != input.pictures.end() ? &it->second : nullptr;
        const auto place = placement(cell, state, view.size());
        if (place) {
            const QImage picture = load(cell.imageEntity->path, decodeBound(place->first.size(), dpr));
            if (!picture.isNull()) {
                const QRectF target = place->first.translated(view.topLeft());
                p.setOpacity(state ? state->opacity : cell.opacityOrDefault());
                p.translate(target.center());
                p.rotate(place->second * 180.0 / std::numbers::pi);
                p.drawImage(
                    QRectF(-target.width() / 2, -target.height() / 2, target.width(), target.height()),
                    picture);
            }
        }
        p.restore();
    }
}
