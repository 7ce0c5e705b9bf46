/*
 * Clips image and video elements to masks given as SVG path strings, and draws such masks into PNG
 * files. A mask comes either straight from a list of paths or from a picked picture that is
 * uploaded, converted to paths and then applied. Both routes end in applyMask, which takes an
 * element id and looks up the index itself, so a result that arrives late still reaches the right
 * element. The two PNG builders change no element and return what saveImage gives, or an empty
 * string when nothing could be drawn.
 */
#include "common/api/api_asset_provider.h"
#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "widget/dynamic_box/dynamic_box_logic.h"
#include "widget/dynamic_box/geometry/svg_path_parser.h"
#include "widget/dynamic_box/render/widget_image_util.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <cmath>

std::optional<QPainterPath> DynamicBoxLogic::getClipPath(const QStringList& paths) {
    return SvgPathParser::unite(paths);
}

// Returns false, without running done, when nothing is selected or the selection is not an image.
bool DynamicBoxLogic::updateImageInfo(std::function<void()> done, const QStringList& paths) {
    const int i = m_state->validSelectIndex();
    if (i < 0 || m_state->widgetList()[std::size_t(i)]->type != WidgetType::image)
        return false;
    return applyMask(m_state->widgetList()[std::size_t(i)]->id, paths, false, done);
}

bool DynamicBoxLogic::updateVideoInfo(std::function<void()> done, const QStringList& paths) {
    const int i = m_state->validSelectIndex();
    if (i < 0 || m_state->widgetList()[std::size_t(i)]->type != WidgetType::video)
        return false;
    return applyMask(m_state->widgetList()[std::size_t(i)]->id, paths, true, done);
}

// Fits the element to the mask's aspect ratio and stores the paths. It returns true and runs done
// only once the edit has been made. An unusable mask or element size raises a toast, while a
// missing element, video payload or controller fails silently.
bool DynamicBoxLogic::applyMask(qint64 id, const QStringList& paths, bool isVideo,
                                const std::function<void()>& done) {
    const int i = m_state->indexOfId(id);
    if (i < 0)
        return false;
    const std::optional<QPainterPath> shape = getClipPath(paths);
    const QRectF bounds = shape ? shape->boundingRect() : QRectF();
    // A mask without area has no aspect ratio to fit the element to.
    if (!shape || !(bounds.width() > 0) || !(bounds.height() > 0)) {
        toast(CardCommands::kMaskUnusable);
        return false;
    }
    const Widgets& current = *m_state->widgetList()[std::size_t(i)];
    // The negated comparisons also turn away NaN, which a plain "<= 0" would let through. The new
    // width and height are divisors further down.
    if (!(current.width > 0) || !(current.height > 0)) {
        toast(CardCommands::kMaskUnusable);
        return false;
    }
    std::shared_ptr<VideoEditorController> controller;
    if (isVideo) {
        // Fetched and checked before the edit starts, because the edit lambda dereferences both
        // the controller and the video payload without looking again.
        controller = getVideoEditorController(id);
        if (!current.videoWidget || !controller)
            return false;
    }
    editElementAt(i, [&](Widgets& e) {
        // The ratio is width over height: mask bounds of 200 by 100 ask for 2. The element's x and
        // y stay as they are.
        const QSizeF fitted =
            CardCommands::fitToAspect({e.width, e.height}, bounds.width() / bounds.height());
        e.width = fitted.width();
        e.height = fitted.height();
        if (isVideo) {
            VideoWidget& v = *e.videoWidget;
            const QPointF start = controller->minCrop();
            if (v.width > 0 && v.height > 0) {
                // Crop points are fractions of the whole video's displayed size, so this must
                // follow the resize above. With a start of 0.25, a fitted width of 200 and a video
                // width of 400, the end is 0.25 + 0.5 = 0.75.
                const QPointF end(start.x() + e.width / v.width, start.y() + e.height / v.height);
                v.cacheMaxCrop = {end.x(), end.y()};
                // The controller gets the same end as the element's own data, and it has to be
                // cached before applyCacheCrop puts it to use.
                controller->cacheMaxCrop(end);
                controller->applyCacheCrop();
                controller->setPreferredCropAspectRatio(e.width / e.height);
            }
        }
        e.clipPath = std::vector<QString>(paths.begin(), paths.end());
        // the box changed size: its corners are made again from it
        e.cornerPoint.reset();
        e.cornerPoint = cornerPointsOf(e);
    });
    if (done)
        done();
    return true;
}

// Picks a picture, uploads it and starts the conversion to paths as a detached task. This
// coroutine therefore finishes before the mask is applied; done is what reports success.
QCoro::Task<void> DynamicBoxLogic::uploadMaskImage(std::function<void()> done, bool isVideo) {
    // A copy held in the coroutine frame, so errors can still be shown after an await during which
    // the editor was destroyed.
    const CardCommandActions sv = services();
    // The mask lands on the element the dialog was opened for, wherever the selection goes.
    const int i = m_state->validSelectIndex();
    if (i < 0)
        co_return;
    const qint64 id = m_state->widgetList()[std::size_t(i)]->id;
    QPointer<DynamicBoxLogic> self(this);
    QCoro::Task<Picked<FilesEntity>> picking = sv.pickImage();
    const Picked<FilesEntity> picked = co_await std::move(picking);
    if (!self)
        co_return;
    // A pick may fail without an error text, and then it ends quietly.
    if (!picked.ok()) {
        if (!picked.error.isEmpty())
            toast(picked.error);
        co_return;
    }
    QCoro::Task<CosUploadResult> uploading = sv.upload(picked.value->file, ResourceType::asset_image);
    const CosUploadResult uploaded = co_await std::move(uploading);
    if (!uploaded.ok()) {
        sv.showError(CardCommands::kSaveFailed);
        co_return;
    }
    // Converted after the future completes, as the dialog expects.
    startDetached(
        [](QPointer<DynamicBoxLogic> self, CardCommandActions sv, QString key, qint64 id, bool isVideo,
           std::function<void()> done) -> QCoro::Task<void> {
            sv.showLoading();
            QCoro::Task<std::optional<QStringList>> converting = api::call(&ApiAssetProvider::pngToSvg, key);
            const std::optional<QStringList> paths = co_await std::move(converting);
            // Comes before the check on self, so the loading overlay goes away even when the
            // editor has closed.
            sv.dismissLoading();
            if (!self)
                co_return;
            // no paths: the element keeps the mask it has
            if (!paths || paths->isEmpty()) {
                self->toast(QStringLiteral("蒙版加载失败"));
                co_return;
            }
            self->applyMask(id, *paths, isVideo, done);
        }(self, sv, *uploaded.key, id, isVideo, std::move(done)),
        QStringLiteral("custom mask"));
}

// Draws a green sheet of the given size with the mask's shape left transparent.
QCoro::Task<QString> DynamicBoxLogic::createMaskImage(QStringList paths, QSizeF size) {
    const CardCommandActions sv = services();
    // Fractions are cut off, so a side of 0.5 becomes 0 pixels and the call returns an empty
    // string.
    const QSize pixels(int(size.width()), int(size.height()));
    const std::optional<QPainterPath> shape = getClipPath(paths);
    if (!shape || pixels.width() <= 0 || pixels.height() <= 0)
        co_return QString();
    const QRectF b = shape->boundingRect();
    QPainterPath overlay;
    // With the odd-even rule a point inside both the rectangle and the mask counts twice and stays
    // unpainted, which is what cuts the hole.
    overlay.setFillRule(Qt::OddEvenFill);
    overlay.addRect(QRectF(0, 0, size.width(), size.height()));
    // A shape without area cuts nothing, and the sheet stays green all over.
    if (b.width() > 0 && b.height() > 0) {
        // The smaller factor keeps the whole mask within the sheet. A 100 by 100 mask on a 300 by
        // 200 sheet gets min(3, 2) = 2, becomes 200 by 200 and is moved right by 50.
        const double scale = std::min(size.width() / b.width(), size.height() / b.height());
        const QSizeF fitted(b.width() * scale, b.height() * scale);
        const double ox = std::max(0.0, (size.width() - fitted.width()) / 2);
        const double oy = std::max(0.0, (size.height() - fitted.height()) / 2);
        // Scaled about the path's origin, not its corner, as the export expects.
        QTransform t;
        // QTransform applies the later call to the points first: they are scaled, then moved, so
        // the offsets remain in sheet pixels.
        t.translate(ox, oy);
        t.scale(scale, scale);
        overlay.addPath(t.map(*shape));
    }
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is saved.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(overlay, QColor(0x00, 0xFF, 0x00));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        co_return QString();
    co_return sv.saveImage(png);
}

// The counterpart of createMaskImage: the inside of the mask is white and the outside transparent,
// and the placement comes from fittedMask.
QCoro::Task<QString> DynamicBoxLogic::createAlphaMaskImage(QStringList paths, QSizeF size) {
    const CardCommandActions sv = services();
    const QSize pixels(int(size.width()), int(size.height()));
    const std::optional<QPainterPath> inside =
        WidgetImageUtil::fittedMask(std::vector<QString>(paths.begin(), paths.end()), size);
    if (!inside || pixels.width() <= 0 || pixels.height() <= 0)
        co_return QString();
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(*inside, Qt::white);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        co_return QString();
    co_return sv.saveImage(png);
}
