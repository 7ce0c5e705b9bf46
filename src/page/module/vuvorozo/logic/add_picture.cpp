/*
 * Puts new pictures and nine-patch shapes on the card. Each entry point has newPictureBox() work
 * out a centred box from the source size, builds an element around that box and appends it to the
 * widget list. Editor-added pictures and shapes then go through selectAdded(), which announces,
 * selects and records an undo step; library images are announced and recorded without being
 * selected. A source without a usable size leaves the document unchanged.
 */
#include "common/utils/clock.h"
#include "common/utils/file_picker_util.h"
#include "page/module/vuvorozo/logic/vuvo_rozo_desktop_logic_mixin.h"

#include <QPointer>
#include <cmath>

namespace {
// The fields every new picture or nine-patch element starts with.
Widgets newPictureElement(qint64 id, WidgetType type, const QRectF& box) {
    // Expects a box that newPictureBox() has accepted. The type-specific record (imageWidget or
    // shapeWidget) is left for the caller to fill in.
    Widgets e(id, type);
    e.x = box.x();
    e.y = box.y();
    e.width = box.width();
    e.height = box.height();
    e.rotationAngle = 0;
    e.flipX = false;
    e.flipY = false;
    e.fixedSize = true;
    e.opacity = 1;
    e.isLock = false;
    e.isEnable = true;
    e.isQuickEdit = false;
    e.isBatchEditSelect = false;
    e.isMoveSelect = false;
    return e;
}

ImageWidget pictureRecord(const AssetsEntity& asset, const QRectF& box) {
    ImageWidget img;
    const QString url = asset.fileUrl.value_or(QString());
    // An empty address is left unset, so the record does not hold an empty string as if it were a
    // source.
    if (!url.isEmpty())
        img.imgUrl = url;
    img.imgLocalFile = asset.imgLocalFile;
    img.width = box.width();
    img.height = box.height();
    img.borderOpacity = 1;
    img.sigmaX = 0;
    img.sigmaY = 0;
    img.opacity = 1;
    return img;
}
} // namespace

std::optional<QRectF> VuvoRozoDesktopLogicMixin::newPictureBox(double docWidth, double docHeight, double w,
                                                               double h, bool keepTopEdge) {
    // Written as negated "greater than" tests so that NaN fails too. The width is a divisor below,
    // hence zero must not get past here.
    if (!(std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0) || !(docWidth > 0))
        return std::nullopt;
    const double half = docWidth / 2;
    // A picture at least half as wide as the card shrinks to half its width in proportion. On a
    // 1000 × 800 card, 2000 × 1000 becomes 500 × 250 at (250, 275). The height has to be worked
    // out first, because it needs the old width.
    if (w >= half) {
        h = half * h / w;
        w = half;
    }
    double x = (docWidth - w) / 2;
    double y = (docHeight - h) / 2;
    // Only the width is limited, so a tall picture can be higher than the card: 300 × 600 on a
    // 1000 × 400 card gives y = -100, which becomes 0 here. x cannot be negative, since w is at
    // most half the card.
    if (keepTopEdge) {
        x = std::max(0.0, x);
        y = std::max(0.0, y);
    }
    return QRectF(x, y, w, h);
}

// Only changes the list; announcing the change and recording the step are left to the caller. A
// missing width or height counts as 0 and is rejected by newPictureBox().
std::optional<Widgets> VuvoRozoDesktopLogicMixin::appendPicture(const AssetsEntity& asset, bool keepTopEdge) {
    VuvoRozoDesktopState& s = deskState();
    const std::optional<QRectF> box =
        newPictureBox(s.templateInfo.width, s.templateInfo.height, asset.width.value_or(0),
                      asset.height.value_or(0), keepTopEdge);
    if (!box)
        return std::nullopt;
    Widgets e = newPictureElement(uniqueId(Clock::nowMs()), WidgetType::image, *box);
    e.imageWidget = pictureRecord(asset, *box);
    s.widgetList().push_back(WidgetRef(e));
    return e;
}

// Takes the element by value, so it lives in the coroutine frame across the wait. The step is
// recorded after the selection has finished, and the result is false if the editor went away
// meanwhile.
QCoro::Task<bool> VuvoRozoDesktopLogicMixin::selectAdded(Widgets element) {
    QPointer<VuvoRozoDesktopLogicMixin> self(this);
    announce(Refresh::selection | Refresh::document, {element.id});
    QCoro::Task<void> selecting = selectItem(element);
    co_await std::move(selecting);
    if (!self)
        co_return false;
    saveStepNode();
    co_return true;
}

QCoro::Task<bool> VuvoRozoDesktopLogicMixin::addImage(AssetsEntity asset) {
    clearFocus();
    const std::optional<Widgets> e = appendPicture(asset, true);
    if (!e)
        co_return false;
    QCoro::Task<bool> selecting = selectAdded(*e);
    co_return co_await std::move(selecting);
}

QCoro::Task<bool> VuvoRozoDesktopLogicMixin::addShapeSource() {
    QPointer<VuvoRozoDesktopLogicMixin> self(this);
    clearFocus();
    QCoro::Task<Picked<FilesEntity>> picking = FilePickerUtil::selectSingleImage();
    const Picked<FilesEntity> picked = co_await std::move(picking);
    if (!self)
        co_return false;
    if (!picked.ok()) {
        // Ending the picker without an image is not an error for the user, so it passes without a
        // message.
        if (picked.error != FilePickerUtil::kNoImage)
            toast(picked.error); // a file that does not decode
        co_return false;
    }
    // The card size is read after the picker returns, so a size changed in the meantime is the one
    // used.
    VuvoRozoDesktopState& s = deskState();
    const std::optional<QRectF> box =
        newPictureBox(s.templateInfo.width, s.templateInfo.height, picked.value->width.value_or(0),
                      picked.value->height.value_or(0), true);
    if (!box)
        co_return false;
    Widgets e = newPictureElement(uniqueId(Clock::nowMs()), WidgetType::shape, *box);
    ShapeWidget shape;
    shape.width = box->width();
    shape.height = box->height();
    shape.imgLocalFile = picked.value->file;
    shape.opacity = 1;
    shape.gradientDegree = 0;
    // the stretchable centre covers the whole picture, in the shape's own width × height
    shape.centerSlice = std::vector<double>{0.0, 0.0, box->width(), box->height()};
    e.shapeWidget = shape;
    s.widgetList().push_back(WidgetRef(e));
    QCoro::Task<bool> selecting = selectAdded(e);
    co_return co_await std::move(selecting);
}

// Unlike addImage() this runs without waiting, leaves the element unselected and lets a tall
// picture stay centred with a negative y.
bool VuvoRozoDesktopLogicMixin::addLibraryImage(const AssetsEntity& asset) {
    const std::optional<Widgets> e = appendPicture(asset, false);
    if (!e)
        return false;
    announce(Refresh::document, {e->id});
    saveStepNode();
    clearFocus();
    return true;
}
