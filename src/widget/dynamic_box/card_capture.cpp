/*
 * Draws a card document into pictures and PNG bytes away from the calling thread. contextOf comes
 * first: it reads the editor's logic and swaps live video access for decoded covers, so the
 * context can then travel by value into the coroutines. Each drawing or encoding step copies its
 * inputs into a job on the io pool and awaits the result, and png chains render and encode.
 * Failure travels as a null image or empty bytes, so a null picture from render comes out of
 * encode as empty bytes.
 */
#include "widget/dynamic_box/card_capture.h"

#include "common/base/work_pools.h"
#include "widget/dynamic_box/dynamic_box_logic.h"
#include "widget/dynamic_box/render/element_renderer.h"
#include "widget/dynamic_box/render/png_encoder.h"

#include <QCoroFuture>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

QImage FixedVideoCovers::cover(qint64 elementId) const {
    const auto it = m_covers.find(elementId);
    return it == m_covers.end() ? QImage() : it->second;
}

RenderContext CardCapture::contextOf(const DynamicBoxLogic& logic) {
    RenderContext ctx = logic.renderContext();
    // Keyed by element id; for a repeated id, emplace keeps the first cover. An entry without a
    // controller is left out, and cover() then answers with a null image.
    std::map<qint64, QImage> covers;
    for (const VideoControllerEntry& e : logic.dynamicBoxState().videoControllers)
        if (e.controller)
            covers.emplace(e.id, QImage::fromData(e.controller->selectedCoverBytes()));
    // Replaces the provider that came with the editor's context, so a worker looks covers up in
    // this fixed map and does not reach a controller.
    ctx.videos = std::make_shared<FixedVideoCovers>(std::move(covers));
    return ctx;
}

QCoro::Task<QImage> CardCapture::render(CardTemplateEntity doc, RenderContext ctx, double ratio) {
    // The comparisons are negated so that NaN is refused too. An infinite ratio would pass the > 0
    // test, hence the separate check.
    if (!(doc.width > 0) || !(doc.height > 0) || !(ratio > 0) || !std::isfinite(ratio))
        co_return QImage();
    ctx.scale = ratio;
    // The painter spreads the elements over the cpu pool and waits for them: the whole capture
    // runs on the io pool so that it never waits on a thread of its own pool.
    QFuture<QImage> drawing =
        QtConcurrent::run(WorkPools::io(), [doc, ctx] { return CardRenderer::render(doc, ctx); });
    co_return co_await drawing;
}

QCoro::Task<QByteArray> CardCapture::encode(QImage image) {
    if (image.isNull())
        co_return QByteArray();
    QFuture<QByteArray> encoding =
        QtConcurrent::run(WorkPools::io(), [image] { return PngEncoder::encode(image); });
    co_return co_await encoding;
}

QCoro::Task<QByteArray> CardCapture::png(CardTemplateEntity doc, RenderContext ctx, double ratio) {
    QImage image = co_await render(std::move(doc), std::move(ctx), ratio);
    co_return co_await encode(std::move(image));
}

QCoro::Task<QImage> CardCapture::backgroundLayer(CardTemplateEntity doc, RenderContext ctx, QSize size) {
    if (size.isEmpty())
        co_return QImage();
    // Without elements and with the size overwritten, the background is laid out for the requested
    // picture: a 400 × 300 card asked for at 800 × 600 is painted as an 800 × 600 card at scale 1.
    doc.widgets.clear();
    doc.width = size.width();
    doc.height = size.height();
    ctx.scale = 1.0;
    QFuture<QImage> drawing = QtConcurrent::run(WorkPools::io(), [doc, ctx, size] {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, so it must be cleared before anything is
        // blended onto it.
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        CardRenderer::paintBackground(p, doc, ctx);
        return image;
    });
    co_return co_await drawing;
}

QCoro::Task<QImage> CardCapture::elementsLayer(std::vector<WidgetRef> widgets, RenderContext ctx,
                                               QSize size) {
    if (size.isEmpty())
        co_return QImage();
    ctx.scale = 1.0;
    QFuture<QImage> drawing = QtConcurrent::run(WorkPools::io(), [widgets, ctx, size] {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The vector's order is the stacking order: a later element covers an earlier one. Each
        // ref is dereferenced, so none may be null.
        for (const WidgetRef& w : widgets)
            ElementRenderer::paint(p, *w, ctx);
        return image;
    });
    co_return co_await drawing;
}
