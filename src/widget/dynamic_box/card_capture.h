#pragma once
// Pictures of the card for covers, PNG exports and video layers: always the document drawn by
// the card painter (never a grab of the canvas widget), so the picture does not depend on the
// window's size or on what the pointer hovers.
#include "model/vuvorozo/card_template_entity.h"
#include "widget/dynamic_box/render/render_context.h"

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <map>
#include <memory>

class DynamicBoxLogic;

// Cover pictures of the card's videos, read once on the UI thread so that a worker may draw them.
class FixedVideoCovers : public VideoFrameProvider {
public:
    explicit FixedVideoCovers(std::map<qint64, QImage> covers)
        : m_covers(std::move(covers)) {}
    QImage cover(qint64 elementId) const override;
    QImage liveFrame(qint64) const override { return {}; }
    std::optional<QPointF> pendingCropTopLeft(qint64) const override { return std::nullopt; }

private:
    std::map<qint64, QImage> m_covers;
};

namespace CardCapture {

// The editor's drawing context with the selected cover of every video element.
RenderContext contextOf(const DynamicBoxLogic& logic);
// The card at ratio pixels per document unit (ratio 1: the card's own width × height), drawn on
// the editor's worker pool. Null when the card has no size.
QCoro::Task<QImage> render(CardTemplateEntity doc, RenderContext ctx, double ratio);
// The same as PNG bytes; empty when it cannot be drawn or encoded.
QCoro::Task<QByteArray> png(CardTemplateEntity doc, RenderContext ctx, double ratio);
// Layers of the card video, one document unit per pixel on a picture of that size: the card's
// background alone, or these elements alone on a transparent picture.
QCoro::Task<QImage> backgroundLayer(CardTemplateEntity doc, RenderContext ctx, QSize size);
QCoro::Task<QImage> elementsLayer(std::vector<WidgetRef> widgets, RenderContext ctx, QSize size);
// PNG bytes of a picture (encoded on the worker pool); empty on failure.
QCoro::Task<QByteArray> encode(QImage image);

} // namespace CardCapture
