/*
 * Lets the user move and zoom a picture or a video behind a crop window that may be turned, and
 * dims what lies outside that window. CropGeometry converts between the element's unturned
 * coordinates, in which offsets are recorded, and the canvas, where the drag works.
 * ImageCropEditor lets the picture go anywhere and hands a fresh record to its callback after a
 * move, zoom or reset; VideoCropEditor refuses moves that would uncover the window and writes the
 * result only in saveData. In both, zooming starts from the recorded size, so m_imageRect and
 * m_scale have to change together.
 */
#include "widget/dynamic_box/view/crop_editors.h"

#include "res/theme_config.h"

#include "widget/dynamic_box/geometry/box_geometry.h"
#include "widget/dynamic_box/geometry/collage_rotation_image_utils.h"
#include "widget/dynamic_box/geometry/svg_path_parser.h"
#include "widget/dynamic_box/render/widget_image_util.h"

#include <QTransform>
#include <cmath>
#include <numbers>

namespace {
QPointF turn(const QPointF& centre, const QPointF& p, double theta) {
    const double c = std::cos(theta), s = std::sin(theta);
    const QPointF d = p - centre;
    return centre + QPointF(d.x() * c - d.y() * s, d.x() * s + d.y() * c);
}

// Returns the top left of the unturned rectangle whose centre has been turned about the frame
// centre; drawing then turns it about its own centre. A 20x20 rectangle at (90, 40), turned a
// quarter about (50, 50), has its centre go from (100, 50) to (50, 100), so the result is (40,
// 90).
QPointF shiftBy(const QPointF& topLeft, const QSizeF& size, const QPointF& frameCentre, double theta) {
    const QPointF t = turn(frameCentre, topLeft, theta);
    const QPointF centre =
        DynamicBoxLogic::rotatePoint(t, t.x() + size.width() / 2, t.y() + size.height() / 2, theta);
    return centre - QPointF(size.width() / 2, size.height() / 2);
}

void drawPicture(QPainter& p, const QImage& img, const QRectF& r, double angle, bool flipX, bool flipY) {
    if (img.isNull() || r.isEmpty())
        return;
    p.save();
    // QPainter applies the latest transform to the points first: the image is mirrored along its
    // own axes, then turned, then moved to the centre of r. Swapping the turn and the mirroring
    // would flip a turned picture across the screen's axes.
    p.translate(r.center());
    p.rotate(angle * 180 / std::numbers::pi);
    p.scale(flipX ? -1 : 1, flipY ? -1 : 1);
    const QSizeF fit = WidgetImageUtil::getBoxFitSize(r.size(), QSizeF(img.size()));
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(-fit.width() / 2, -fit.height() / 2, fit.width(), fit.height()), img);
    p.restore();
}

void drawPlaceholder(QPainter& p, const QRectF& r, double angle) {
    p.save();
    p.translate(r.center());
    p.rotate(angle * 180 / std::numbers::pi);
    p.fillRect(QRectF(-r.width() / 2, -r.height() / 2, r.width(), r.height()), QColor(0xEE, 0xEE, 0xEE));
    p.restore();
}
} // namespace

QPointF CropGeometry::toCanvas(const QRectF& r, const QPointF& frameCentre, double theta) {
    return shiftBy(r.topLeft(), r.size(), frameCentre, theta);
}

QPointF CropGeometry::back(const QRectF& r, const QPointF& frameCentre, double theta) {
    // Undoes toCanvas for the same size, centre and angle, which is how edited rectangles return
    // to recorded offsets.
    return shiftBy(r.topLeft(), r.size(), frameCentre, -theta);
}

QPainterPath CropGeometry::dimPath(const QRectF& area, const std::vector<QPointF>& corners,
                                   const std::optional<std::vector<QString>>& clipPath, const QRectF& frame,
                                   double theta) {
    QPainterPath path;
    // With the odd-even rule the window lies inside two outlines and stays clear, while the rest
    // of area lies inside one and is filled. With neither a mask nor four corners, all of area is
    // dimmed.
    path.setFillRule(Qt::OddEvenFill);
    std::optional<QPainterPath> mask;
    if (clipPath && !clipPath->empty())
        mask = SvgPathParser::unite(QStringList(clipPath->begin(), clipPath->end()));
    if (mask) {
        const QRectF b = mask->boundingRect();
        const QSizeF fit = WidgetImageUtil::getBoxFitSize(frame.size(), b.size());
        const double k = b.width() > 0 ? fit.width() / b.width() : 1;
        QPainterPath m = QTransform::fromScale(k, k).map(*mask);
        m.translate(std::max(0.0, (frame.width() - fit.width()) / 2),
                    std::max(0.0, (frame.height() - fit.height()) / 2));
        const QPointF c = m.boundingRect().center();
        QTransform t;
        // Read from the bottom up: the centre goes to the origin, the mask turns there and goes
        // back. Without the two shifts it would swing around the origin.
        t.translate(c.x(), c.y());
        t.rotateRadians(theta);
        t.translate(-c.x(), -c.y());
        m = t.map(m);
        m.closeSubpath();
        m.translate(frame.x(), frame.y());
        path.addPath(m);
    } else if (corners.size() >= 4) {
        path.moveTo(corners[0]);
        for (int i = 1; i < 4; ++i)
            path.lineTo(corners[std::size_t(i)]);
        path.closeSubpath();
    }
    path.addRect(area);
    return path;
}

// ---------------- picture ----------------

ImageCropEditor::ImageCropEditor(DynamicBoxLogic& logic, const Widgets& element,
                                 std::vector<QPointF> framePoints,
                                 std::function<void(const ImageWidget&)> report)
    : m_logic(logic)
    , m_record(element.imageWidget.value_or(ImageWidget{}))
    , m_clipPath(element.clipPath)
    , m_x(element.x)
    , m_y(element.y)
    , m_theta(element.rotationAngle)
    , m_flipX(element.flipX)
    , m_flipY(element.flipY)
    , m_points(std::move(framePoints))
    , m_report(std::move(report)) {
    m_rect = QRectF(element.x, element.y, element.width, element.height);
    // dx and dy are offsets from the element's corner before it is turned; report derives them
    // again with the inverse step, so an untouched picture reports the offsets it came with.
    const QRectF frameRect(m_x + m_record.dx.value_or(0), m_y + m_record.dy.value_or(0),
                           m_record.width.value_or(0), m_record.height.value_or(0));
    m_imageRect = QRectF(CropGeometry::toCanvas(frameRect, m_rect.center(), m_theta), frameRect.size());
}

void ImageCropEditor::updateFrame(const Widgets& element, std::vector<QPointF> framePoints) {
    m_points = std::move(framePoints);
    m_flipX = element.flipX;
    m_flipY = element.flipY;
    m_clipPath = element.clipPath;
}

QPointF ImageCropEditor::getGlobalPosition() const {
    return CropGeometry::toCanvas(m_imageRect, m_rect.center(), m_theta);
}

QPointF ImageCropEditor::backGlobalPosition() const {
    return CropGeometry::back(m_imageRect, m_rect.center(), m_theta);
}

double ImageCropEditor::pictureRotation() const {
    // fmod keeps the sign, so -90 degrees comes out as -pi/2 and the return lifts it to 3pi/2; the
    // result lies from 0 up to 2pi.
    const double r = std::fmod(m_logic.dynamicBoxState().imageRotation.value() * std::numbers::pi / 180,
                               2 * std::numbers::pi);
    return r < 0 ? r + 2 * std::numbers::pi : r;
}

void ImageCropEditor::report() {
    if (!m_report)
        return;
    // Only the copy gets the new size. m_record must keep the size that belongs to scale 1, or
    // each zoom would multiply an already zoomed size.
    ImageWidget out = m_record;
    out.width = m_imageRect.width();
    out.height = m_imageRect.height();
    const QPointF back = backGlobalPosition();
    out.dx = back.x() - m_x;
    out.dy = back.y() - m_y;
    out.rotationAngle = pictureRotation();
    m_report(out);
}

void ImageCropEditor::dragStart() {
    m_baseScale = m_scale;
}

void ImageCropEditor::dragUpdate(const QPointF& delta) {
    if (!std::isfinite(delta.x()) || !std::isfinite(delta.y()))
        return;
    m_imageRect.translate(delta);
    report();
}

void ImageCropEditor::dragEnd() {
    report();
}

void ImageCropEditor::wheel(double deltaY, const QPointF& focal) {
    // A positive deltaY makes the picture smaller: 10 takes 0.1 off the scale.
    m_scale = std::clamp(m_scale + deltaY * -0.01, kMinScale, kMaxScale);
    applyScale(m_scale, focal);
    report();
}

void ImageCropEditor::controllerUpdateScale(bool zoomOut) {
    // The buttons keep to the wheel's bounds: a scale of 0 or less has no picture to show.
    applyScale(std::clamp(m_scale + (zoomOut ? -0.01 : 0.01), kMinScale, kMaxScale));
    report();
}

void ImageCropEditor::applyScale(double s, std::optional<QPointF> focal) {
    if (!std::isfinite(s))
        return;
    const double w = m_record.width.value_or(0) * s, h = m_record.height.value_or(0) * s;
    const double fx =
        focal && m_imageRect.width() > 0 ? (focal->x() - m_imageRect.left()) / m_imageRect.width() : 0.5;
    const double fy =
        focal && m_imageRect.height() > 0 ? (focal->y() - m_imageRect.top()) / m_imageRect.height() : 0.5;
    // The focal point keeps its share of the picture: with left 100, width 200 and focal x 150 the
    // share is 0.25, so growing to 240 moves left to 90, and 90 + 0.25 * 240 is 150 again.
    m_imageRect = QRectF(m_imageRect.left() - (w - m_imageRect.width()) * fx,
                         m_imageRect.top() - (h - m_imageRect.height()) * fy, w, h);
    m_scale = s;
}

void ImageCropEditor::resetScale(const Widgets& element) {
    m_scale = m_baseScale = 1;
    // Scale 1 has to go with the record's size, so both are renewed together; an element without a
    // picture keeps the record held so far.
    m_record = element.imageWidget.value_or(m_record);
    m_x = element.x;
    m_y = element.y;
    m_rect = QRectF(element.x, element.y, element.width, element.height);
    const QRectF frameRect(m_x + m_record.dx.value_or(0), m_y + m_record.dy.value_or(0),
                           m_record.width.value_or(0), m_record.height.value_or(0));
    m_imageRect = QRectF(CropGeometry::toCanvas(frameRect, m_rect.center(), m_theta), frameRect.size());
    report();
}

void ImageCropEditor::paint(QPainter& p, const QRectF& area, const RenderContext& ctx) const {
    const double angle = pictureRotation() + m_theta;
    const QImage img = m_record.imgLocalFile && !m_record.imgLocalFile->isEmpty()
                           ? ctx.picture(*m_record.imgLocalFile)
                           : QImage();
    if (img.isNull())
        drawPlaceholder(p, m_imageRect, angle);
    else
        drawPicture(p, img, m_imageRect, angle, m_flipX, m_flipY);
    p.fillPath(CropGeometry::dimPath(area, m_points, m_clipPath, m_rect, m_theta), QColor(0, 0, 0, 100));
}

// ---------------- video ----------------

VideoCropEditor::VideoCropEditor(DynamicBoxLogic& logic, const Widgets& element,
                                 std::vector<QPointF> framePoints)
    : m_logic(logic)
    , m_id(element.id)
    , m_clipPath(element.clipPath)
    , m_theta(element.rotationAngle)
    , m_flipX(element.flipX)
    , m_flipY(element.flipY) {
    // saveData writes to the selected element, so its id, when there is a selection, decides which
    // controller is used.
    const int i = logic.dynamicBoxState().validSelectIndex();
    if (i >= 0)
        m_id = logic.dynamicBoxState().widgetList()[std::size_t(i)]->id;
    m_controller = logic.getVideoEditorController(m_id);
    m_cornerPoint = std::move(framePoints);
    m_rect = QRectF(element.x, element.y, element.width, element.height);
    if (element.videoWidget) {
        m_vw = element.videoWidget->width;
        m_vh = element.videoWidget->height;
    }
    // An unusable record size would leave nothing to cover the window with.
    if (!(m_vw > 0) || !(m_vh > 0) || !std::isfinite(m_vw) || !std::isfinite(m_vh)) {
        m_vw = std::max(1.0, m_rect.width());
        m_vh = std::max(1.0, m_rect.height());
    }
    const QPointF start = m_controller ? m_controller->minCrop() : QPointF(0, 0);
    // Places the whole video so that its crop corner falls on the element's corner: with x 100, a
    // video width of 400 and a crop start of 0.25, the left edge is 100 - 100 = 0.
    const QRectF frameRect(element.x - m_vw * start.x(), element.y - m_vh * start.y(), m_vw, m_vh);
    m_imageRect = QRectF(CropGeometry::toCanvas(frameRect, m_rect.center(), m_theta), frameRect.size());
    if (m_controller)
        m_cover = QImage::fromData(m_controller->selectedCoverBytes());
}

void VideoCropEditor::updateFlips(bool flipX, bool flipY) {
    m_flipX = flipX;
    m_flipY = flipY;
}

double VideoCropEditor::minCoverScale() const {
    // The larger of the two ratios is needed to cover both sides: a 200x100 window over a 400x150
    // video needs max(0.5, 0.667), which gives about 267x100.
    return std::max(m_rect.width() / m_vw, m_rect.height() / m_vh);
}

bool VideoCropEditor::checkOverstep(double left, double top, double width, double height) const {
    const auto window = CollageRotationImageUtils::calculateRotatedCorners(m_rect.topLeft(), m_rect.width(),
                                                                           m_rect.height(), m_theta);
    const auto video =
        CollageRotationImageUtils::calculateRotatedCorners(QPointF(left, top), width, height, m_theta);
    return !CollageRotationImageUtils::limitRectangle(window, video);
}

void VideoCropEditor::dragStart() {
    m_baseScale = m_scale;
}

void VideoCropEditor::dragUpdate(const QPointF& delta) {
    if (!std::isfinite(delta.x()) || !std::isfinite(delta.y()))
        return;
    const QPointF candidate = m_imageRect.topLeft() + delta;
    // The edges of a turned window are not parallel to the axes, so the limits per axis below do
    // not hold and the step is taken whole or not at all.
    if (m_theta != 0) {
        if (!checkOverstep(candidate.x(), candidate.y(), m_imageRect.width(), m_imageRect.height()))
            m_imageRect.moveTopLeft(candidate);
        return;
    }
    double left = m_imageRect.left(), top = m_imageRect.top();
    // Each axis is limited by itself, so a drag can slide along an edge. For a window from 100 to
    // 300 and a video from 50 to 350, +80 ends at left 100, while -80 would put the right edge at
    // 270 and leaves left at 50.
    if (candidate.x() + m_imageRect.width() >= m_rect.right())
        left = candidate.x();
    left = std::min(left, m_rect.left());
    if (candidate.y() + m_imageRect.height() >= m_rect.bottom())
        top = candidate.y();
    top = std::min(top, m_rect.top());
    m_imageRect.moveTopLeft(QPointF(left, top));
}

void VideoCropEditor::wheel(double deltaY, const QPointF& focal) {
    applyScale(std::clamp(m_scale + deltaY * -0.01, 0.3, 5.0), focal);
}

void VideoCropEditor::controllerUpdateScale(bool zoomOut) {
    applyScale(m_scale + (zoomOut ? -0.01 : 0.01));
}

void VideoCropEditor::applyScale(double s, std::optional<QPointF> focal) {
    if (!std::isfinite(s))
        return;
    s = std::max(s, minCoverScale());
    if (s == m_scale)
        return;
    const double w = m_vw * s, h = m_vh * s;
    const double fx =
        focal && m_imageRect.width() > 0 ? (focal->x() - m_imageRect.left()) / m_imageRect.width() : 0.5;
    const double fy =
        focal && m_imageRect.height() > 0 ? (focal->y() - m_imageRect.top()) / m_imageRect.height() : 0.5;
    if (w < m_rect.width() || h < m_rect.height())
        return;
    const double left = m_imageRect.left() - (w - m_imageRect.width()) * fx;
    const double top = m_imageRect.top() - (h - m_imageRect.height()) * fy;
    // Zooming about a focal point can pull an edge inside the window. The step is then dropped
    // before either member is changed, so rectangle and scale keep matching.
    if (checkOverstep(left, top, w, h))
        return;
    m_imageRect = QRectF(left, top, w, h);
    m_scale = s;
}

QSizeF VideoCropEditor::presetSize(double ratio) const {
    const double videoRatio = m_vh > 0 ? m_vw / m_vh : 1;
    if (!(ratio > 0))
        return m_rect.size();
    // The wider shape keeps the window's width and the narrower one its height: from a 160x90
    // window on a 16:9 video, ratio 2 gives 160x80 and ratio 1 gives 90x90.
    if (ratio >= videoRatio)
        return {m_rect.width(), m_rect.width() / ratio};
    return {m_rect.height() * ratio, m_rect.height()};
}

// The height comes first, then the width. Resizes the window from its first turned corner, which
// stays put on the canvas, and then makes sure the video still covers it.
void VideoCropEditor::correctedPosition(double h, double w) {
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h))
        return;
    const QPointF a = CollageRotationImageUtils::calculateRotatedCorners(m_rect.topLeft(), m_rect.width(),
                                                                         m_rect.height(), m_theta)[0];
    const QPointF centre = DynamicBoxLogic::rotatePoint(a, a.x() + w / 2, a.y() + h / 2, m_theta);
    const QPointF topLeft = DynamicBoxLogic::rotatePoint(centre, a.x(), a.y(), -m_theta);
    m_rect = QRectF(topLeft, QSizeF(w, h));
    m_cornerPoint = CollageRotationImageUtils::calculateRotatedCorners(m_rect.topLeft(), w, h, m_theta);
    if (!checkOverstep(m_imageRect.left(), m_imageRect.top(), m_imageRect.width(), m_imageRect.height()))
        return;
    // The window reaches past the video: grow the video to cover it if it must, then bring it
    // back over the window, as close to where it was as the window allows.
    const double s = std::max(m_scale, minCoverScale());
    const QSizeF size(m_vw * s, m_vh * s);
    QRectF r(m_imageRect.center() - QPointF(size.width() / 2, size.height() / 2), size);
    if (m_theta == 0) {
        // std::clamp needs its lower bound not above the upper one, which rests on the video being
        // at least as large as the window; hence the scaling first. A 300 wide video at 150 over a
        // window from 100 to 300 has the bounds 0 and 100 and moves to 100.
        r.moveLeft(std::clamp(r.left(), m_rect.right() - r.width(), m_rect.left()));
        r.moveTop(std::clamp(r.top(), m_rect.bottom() - r.height(), m_rect.top()));
    }
    if (checkOverstep(r.left(), r.top(), r.width(), r.height()))
        r.moveCenter(m_rect.center());
    m_imageRect = r;
    m_scale = s;
}

void VideoCropEditor::saveData() {
    DynamicBoxState& st = m_logic.dynamicBoxState();
    const int i = st.validSelectIndex();
    const double W = m_imageRect.width(), H = m_imageRect.height();
    if (i < 0 || !(W > 0) || !(H > 0))
        return;
    // The crop is measured in unturned coordinates, where the window's sides are parallel to the
    // video's. With the video's left edge at 0, W 400 and a window from 100 to 300, the fractions
    // are 0.25 and 0.75.
    const QPointF p = CropGeometry::back(m_imageRect, m_rect.center(), m_theta);
    auto frac = [](double v) { return std::clamp(v, 0.0, 1.0); };
    const QPointF minCrop(frac((m_rect.left() - p.x()) / W), frac((m_rect.top() - p.y()) / H));
    const QPointF maxCrop(frac((m_rect.left() - p.x() + m_rect.width()) / W),
                          frac((m_rect.top() - p.y() + m_rect.height()) / H));
    const QRectF window = m_rect;
    // The element's view stays as it is (the editor draws the video); the frame's copy follows.
    m_logic.editSelected(
        [&](Widgets& e) {
            e.x = window.x();
            e.y = window.y();
            e.width = window.width();
            e.height = window.height();
            if (e.videoWidget) {
                // This is the size of the whole video, not of the window; the constructor needs it
                // together with the crop start to place the video again.
                e.videoWidget->width = W;
                e.videoWidget->height = H;
                e.videoWidget->cacheMinCrop = {minCrop.x(), minCrop.y()};
                e.videoWidget->cacheMaxCrop = {maxCrop.x(), maxCrop.y()};
            }
        },
        DynamicBoxLogic::Edit::quiet);
    if (m_controller) {
        m_controller->cacheMinCrop(minCrop);
        m_controller->cacheMaxCrop(maxCrop);
        // Both corners have to be cached before this call, which sorts them and announces the crop
        // once.
        m_controller->applyCacheCrop();
        const double cw = (maxCrop.x() - minCrop.x()) * m_vw, ch = (maxCrop.y() - minCrop.y()) * m_vh;
        if (cw > 0 && ch > 0)
            m_controller->setPreferredCropAspectRatio(cw / ch);
    }
    st.refreshBoxRefreshId(st.widgetList()[std::size_t(i)]->id);
    st.refreshBoxRefreshId(st.selectBox ? st.selectBox->id : 0);
}

void VideoCropEditor::paint(QPainter& p, const QRectF& area, const RenderContext&) const {
    if (m_cover.isNull())
        drawPlaceholder(p, m_imageRect, m_theta);
    else
        drawPicture(p, m_cover, m_imageRect, m_theta, m_flipX, m_flipY);
    p.fillPath(CropGeometry::dimPath(area, m_cornerPoint, m_clipPath, m_rect, m_theta), QColor(0, 0, 0, 100));
    if (m_cornerPoint.size() >= 4) {
        const DynamicBoxState& s = m_logic.dynamicBoxState();
        // Divides by the zoom so that the line gets thinner in canvas units as the zoom rises: at
        // a documentScale of 1 and a zoom of 2 the pen is 1 wide.
        const double c = s.zoom > 0 ? s.documentScale / s.zoom : 1;
        QPainterPath outline;
        outline.moveTo(m_cornerPoint[0]);
        for (int k = 1; k < 4; ++k)
            outline.lineTo(m_cornerPoint[std::size_t(k)]);
        outline.closeSubpath();
        p.strokePath(outline, QPen(ThemeConfig::primaryColor(), 2 * c));
    }
}
