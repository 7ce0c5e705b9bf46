/*
 * Lets the user pick the part of a video to keep, on a strip of frames with two handles. The
 * slider and the dialog share one VideoEditorController, which holds the range as fractions of the
 * duration from 0 to 1. A drag updates the controller at once and calls onTrimming, which
 * refreshes the labels; only the end of a drag calls onTrimEnd, through which the dialog writes
 * the range into the element. The frames are produced by a detached task that the destructor
 * stops.
 */
#include "widget/dialog/vuvorozo/video_trim_dialog.h"

#include "common/base/task_guard.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "widget/dynamic_box/video/video_editor_controller.h"

#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>
#include <cmath>

namespace {
QLabel* trimLabel(QWidget* parent, int size = 12, const char* colour = "#333333") {
    auto* l = new QLabel(parent);
    QFont f = l->font();
    // QFont rejects a pixel size of 0 or less, so a small scale is held at 1.
    f.setPixelSize(std::max(1, qRound(sp(size))));
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color:%1;").arg(QLatin1String(colour)));
    return l;
}
} // namespace

// --- slider ---

VideoTrimSlider::VideoTrimSlider(std::shared_ptr<VideoEditorController> controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(std::move(controller)) {
    setFixedHeight(Wi(50));
    setCursor(Qt::PointingHandCursor);
    // A slider without a controller is allowed: it paints its background and frames and ignores
    // the mouse. With one, each new frame repaints the strip, which moves the position line;
    // qOverload picks the update without arguments.
    if (m_controller)
        connect(m_controller.get(), &VideoEditorController::frameChanged, this,
                qOverload<>(&QWidget::update));
}

void VideoTrimSlider::setFrames(std::vector<QByteArray> frames) {
    m_frames.clear();
    // Data that cannot be decoded gives a null image, which keeps its place in the list. The other
    // frames so stay at their own spots in the strip and paintEvent leaves a gap.
    for (const QByteArray& f : frames)
        m_frames.push_back(QImage::fromData(f));
    update();
}

QRectF VideoTrimSlider::track() const {
    // The inset on each side leaves room for the handles, which reach W(5) beyond the edge they
    // mark when the range touches an end.
    return QRectF(W(6), 0, width() - W(12), height());
}

void VideoTrimSlider::dragHandle(int handle, double fraction) {
    if (!m_controller)
        return;
    // The handle is set here too, so a direct call without a mouse press also counts as a drag. It
    // lasts until endDrag.
    m_handle = handle;
    // The limit is turned into a fraction of the clip: a clip twice as long as the limit gives a
    // maxSpan of 0.5. A shorter clip gives 1.0, which also avoids a division by a zero duration.
    const double d = m_controller->durationSeconds();
    // at most a minute selected: the other handle follows when this one pulls past it
    const double maxSpan =
        d > VideoEditorController::kMaxTrimSeconds ? VideoEditorController::kMaxTrimSeconds / d : 1.0;
    double lo = m_controller->minTrim(), hi = m_controller->maxTrim();
    // A track of zero width makes the callers' division yield infinity or NaN. std::clamp would
    // let NaN through, so anything not finite becomes 0.
    fraction = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    if (handle == 0) {
        // The moved edge stops at the other one, so lo never passes hi. With maxSpan 0.5 and a
        // range of 0.2 to 0.6, pulling the left handle to 0 makes the span 0.6, so hi is drawn
        // back to 0.5.
        lo = std::min(fraction, hi);
        if (hi - lo > maxSpan)
            hi = lo + maxSpan;
    } else {
        // The mirror case: with maxSpan 0.5 and a range of 0.2 to 0.6, pulling the right handle to
        // 0.9 moves lo up to 0.4.
        hi = std::max(fraction, lo);
        if (hi - lo > maxSpan)
            lo = hi - maxSpan;
    }
    // The controller must have the new range before onTrimming runs, because the labels read it
    // from there.
    m_controller->updateTrim(lo, hi);
    update();
    if (onTrimming)
        onTrimming();
}

QString VideoTrimSlider::dragTimeText() const {
    // An empty text means that no handle is held, and paintEvent then draws no time.
    if (m_handle < 0 || !m_controller)
        return {};
    const double d = m_controller->durationSeconds();
    const double at = (m_handle == 0 ? m_controller->minTrim() : m_controller->maxTrim()) * d;
    // a tenth of a second at least: the edge is placed finer than the marks are read
    return VideoTrimThumbnails::secondsText(
        at, std::max(1, VideoTrimThumbnails::markDecimals(d, VideoTrimDialog::kQuantity)));
}

void VideoTrimSlider::endDrag() {
    // A release without a drag under way must not report a trim.
    if (m_handle < 0)
        return;
    // The handle is cleared before the callbacks, so whatever they refresh already sees the drag
    // as over. The final range goes out last.
    m_handle = -1;
    update();
    if (onTrimming)
        onTrimming();
    if (onTrimEnd && m_controller)
        onTrimEnd(m_controller->minTrim(), m_controller->maxTrim());
}

void VideoTrimSlider::mousePressEvent(QMouseEvent* e) {
    if (!m_controller)
        return;
    const QRectF t = track();
    const double x = (e->position().x() - t.left()) / t.width();
    const double lo = m_controller->minTrim(), hi = m_controller->maxTrim();
    // The nearer handle is taken, and the left one when both are equally near: with a range of
    // 0.25 to 0.75, a press at 0.5 takes the left. The press also moves that handle to the pointer
    // without waiting for a mouse move.
    m_handle = std::abs(x - lo) <= std::abs(x - hi) ? 0 : 1;
    dragHandle(m_handle, x);
}

void VideoTrimSlider::mouseMoveEvent(QMouseEvent* e) {
    if (m_handle < 0)
        return;
    const QRectF t = track();
    dragHandle(m_handle, (e->position().x() - t.left()) / t.width());
}

void VideoTrimSlider::mouseReleaseEvent(QMouseEvent*) {
    endDrag();
}

void VideoTrimSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF t = track();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawRoundedRect(t, W(6), W(6));
    if (!m_frames.empty()) {
        // The frames share the track equally, however many have been set.
        const double w = t.width() / double(m_frames.size());
        for (std::size_t k = 0; k < m_frames.size(); ++k) {
            const QRectF cell(t.left() + w * double(k), t.top(), w, t.height());
            const QImage& img = m_frames[k];
            if (img.isNull())
                continue;
            // cover the cell, cut to it
            const QSizeF s = QSizeF(img.size()).scaled(cell.size(), Qt::KeepAspectRatioByExpanding);
            // The clip is set per cell and undone by restore, otherwise it would cut off the cells
            // that follow. A 160 by 90 frame in a 50 by 50 cell grows to about 89 by 50, and some
            // 19 is cut from either side.
            p.save();
            p.setClipRect(cell);
            p.drawImage(QRectF(cell.center() - QPointF(s.width() / 2, s.height() / 2), s), img);
            p.restore();
        }
    }
    if (!m_controller)
        return;
    const double x0 = t.left() + t.width() * m_controller->minTrim();
    const double x1 = t.left() + t.width() * m_controller->maxTrim();
    // The parts outside the range are darkened, and the chosen part keeps its brightness.
    p.fillRect(QRectF(t.left(), t.top(), x0 - t.left(), t.height()), QColor(0, 0, 0, 110));
    p.fillRect(QRectF(x1, t.top(), t.right() - x1, t.height()), QColor(0, 0, 0, 110));
    const QColor primary = ThemeConfig::primaryColor();
    p.setPen(QPen(primary, W(2)));
    p.setBrush(Qt::NoBrush);
    // The rectangle is W(1) lower at the top and higher at the bottom, half the pen's width, so
    // the outline is not cut off at the strip's edges.
    p.drawRoundedRect(QRectF(x0, t.top() + W(1), x1 - x0, t.height() - W(2)), W(6), W(6));
    p.setPen(Qt::NoPen);
    p.setBrush(primary);
    p.drawRoundedRect(QRectF(x0 - W(5), t.top(), W(10), t.height()), W(3), W(3));
    p.drawRoundedRect(QRectF(x1 - W(5), t.top(), W(10), t.height()), W(3), W(3));
    const double d = m_controller->durationSeconds();
    // A duration of 0 would divide by zero, so there is no position line until the length is
    // known. At 15000 ms of a 30 s clip the line stands at 0.5.
    if (d > 0) {
        const double pos = std::clamp(double(m_controller->positionMs()) / (d * 1000), 0.0, 1.0);
        p.setPen(QPen(Qt::white, W(2)));
        const double x = t.left() + t.width() * pos;
        p.drawLine(QPointF(x, t.top()), QPointF(x, t.bottom()));
    }
    // The dragged edge's time beside it, inside the strip, to the precision of the marks (the
    // labels above only count whole seconds).
    const QString edge = dragTimeText();
    if (!edge.isEmpty()) {
        QFont f = font();
        f.setPixelSize(std::max(1, qRound(sp(11))));
        p.setFont(f);
        const QFontMetricsF fm(f);
        const QSizeF pill(fm.horizontalAdvance(edge) + W(10), fm.height() + W(4));
        // The time goes on the inner side of the dragged edge, and W(7) clears the handle's half
        // width of W(5).
        const double at = m_handle == 0 ? x0 + W(7) : x1 - W(7) - pill.width();
        // The inner std::max matters when the pill is wider than the track: std::clamp requires an
        // upper bound that is not below the lower one.
        const QRectF box(std::clamp(at, t.left(), std::max(t.left(), t.right() - pill.width())),
                         t.top() + (t.height() - pill.height()) / 2, pill.width(), pill.height());
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 160));
        p.drawRoundedRect(box, pill.height() / 2, pill.height() / 2);
        p.setPen(Qt::white);
        p.drawText(box, Qt::AlignCenter, edge);
    }
}

// --- popover ---

VideoTrimDialog* VideoTrimDialog::create(DynamicBoxLogic& box, std::function<void()> close,
                                         VideoTrimThumbnails::Deps deps, QWidget* parent) {
    Q_UNUSED(close);
    // Gives nullptr when nothing valid is selected, when the element is not a video or when it has
    // no controller, so the caller has to test the result. The constructor relies on these checks
    // and uses the controller without testing it.
    const DynamicBoxState& s = box.dynamicBoxState();
    const int i = s.validSelectIndex();
    if (i < 0)
        return nullptr;
    const Widgets& e = *s.widgetList()[std::size_t(i)];
    std::shared_ptr<VideoEditorController> c =
        e.type == WidgetType::video ? box.getVideoEditorController(e.id) : nullptr;
    if (!c)
        return nullptr;
    return new VideoTrimDialog(box, e, std::move(c), std::move(deps), parent);
}

VideoTrimDialog::VideoTrimDialog(DynamicBoxLogic& box, Widgets element,
                                 std::shared_ptr<VideoEditorController> controller,
                                 VideoTrimThumbnails::Deps deps, QWidget* parent)
    : QWidget(parent)
    , m_box(&box)
    , m_element(std::move(element))
    , m_controller(std::move(controller)) {
    setObjectName(QStringLiteral("VideoTrimDialog"));
    setFixedSize(Wi(412), Wi(128));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Wi(22), Wi(12), Wi(22), Wi(8));
    col->setSpacing(0);
    auto* row = new QHBoxLayout;
    m_position = trimLabel(this);
    m_position->setObjectName(QStringLiteral("trimPosition"));
    row->addWidget(m_position);
    row->addStretch(1);
    auto* trimTimes = new QWidget(this);
    auto* times = new QHBoxLayout(trimTimes);
    times->setContentsMargins(0, 0, 0, 0);
    times->setSpacing(Wi(10));
    m_start = trimLabel(trimTimes);
    m_end = trimLabel(trimTimes);
    times->addWidget(m_start);
    times->addWidget(m_end);
    // The times are faded by opacity instead of being hidden, so they keep their place in the row
    // and the layout does not jump when a drag starts.
    m_fade = new QGraphicsOpacityEffect(trimTimes);
    m_fade->setOpacity(0);
    trimTimes->setGraphicsEffect(m_fade);
    row->addWidget(trimTimes);
    col->addLayout(row);
    col->addSpacing(Wi(12));
    m_slider = new VideoTrimSlider(m_controller, this);
    col->addWidget(m_slider);
    col->addSpacing(Wi(10));
    auto* marks = new QHBoxLayout;
    // Each mark gets the same stretch and is centred in its share, which spreads the marks evenly
    // along the strip.
    for (const QString& text : VideoTrimThumbnails::markTexts(m_controller->durationSeconds(), kQuantity)) {
        auto* mark = trimLabel(this, 12, "#333333");
        mark->setObjectName(QStringLiteral("trimMark"));
        mark->setText(text);
        marks->addWidget(mark, 1, Qt::AlignCenter);
    }
    col->addLayout(marks);

    // The callbacks below hold a QPointer, as the one for the frames is handed to a detached task
    // and may be called when the dialog no longer exists.
    QPointer<VideoTrimDialog> self(this);
    m_slider->onTrimming = [self] {
        if (self)
            self->refreshLabels();
    };
    m_slider->onTrimEnd = [self](double lo, double hi) {
        if (self)
            self->trimEnded(lo, hi);
    };
    connect(m_controller.get(), &VideoEditorController::stateChanged, this, [this] { refreshLabels(); });
    connect(m_controller.get(), &VideoEditorController::frameChanged, this, [this] { refreshLabels(); });
    // Fills the labels before the controller sends its first signal.
    refreshLabels();
    std::function<void(const std::vector<QByteArray>&)> onList = [self](const std::vector<QByteArray>& list) {
        if (self)
            self->m_slider->setFrames(list);
    };
    // Started last, when the slider that receives the frames exists. The task shares m_listener,
    // which the destructor closes to stop it.
    startDetached(VideoTrimThumbnails::generateTrimThumbnails(m_controller, kQuantity, std::move(onList),
                                                              m_listener, std::move(deps)),
                  QStringLiteral("trim frames"));
}

VideoTrimDialog::~VideoTrimDialog() {
    // closing the popover stops the strip and the frame under way
    m_listener->close();
}

QString VideoTrimDialog::positionText() const {
    // Rounded to the nearest millisecond: 12.3456 s becomes 12346.
    const qint64 d = qint64(std::llround(m_controller->durationSeconds() * 1000));
    return VideoTrimThumbnails::positionText(m_controller->positionMs(), d);
}

QString VideoTrimDialog::trimStartText() const {
    // The cast drops the fraction of a second: 0.25 of a 30 s clip is 7.5 s and is passed on as 7.
    return VideoTrimThumbnails::timeText(qint64(m_controller->minTrim() * m_controller->durationSeconds()));
}

QString VideoTrimDialog::trimEndText() const {
    return VideoTrimThumbnails::timeText(qint64(m_controller->maxTrim() * m_controller->durationSeconds()));
}

bool VideoTrimDialog::trimLabelsVisible() const {
    return m_slider->isTrimming();
}

void VideoTrimDialog::refreshLabels() {
    m_position->setText(positionText());
    m_start->setText(trimStartText());
    m_end->setText(trimEndText());
    const double target = m_slider->isTrimming() ? 1.0 : 0.0;
    // The "fading" property lets one animation run at a time. This method is called for each frame
    // and each drag step, and without the check every call would start another fade before the
    // target is reached.
    if (m_fade->opacity() != target && !m_fade->property("fading").toBool()) {
        auto* fade = new QPropertyAnimation(m_fade, "opacity", m_fade);
        fade->setDuration(kFadeMs);
        fade->setEndValue(target);
        m_fade->setProperty("fading", true);
        QPointer<QGraphicsOpacityEffect> effect(m_fade);
        connect(fade, &QAbstractAnimation::finished, m_fade, [effect, this] {
            if (effect)
                effect->setProperty("fading", false);
            // The target may have changed during the fade, for example when the drag ended before
            // the labels were fully visible. Calling again after the flag is cleared starts the
            // fade back; once opacity equals target, nothing more starts.
            refreshLabels();
        });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

void VideoTrimDialog::trimEnded(double minTrim, double maxTrim) {
    if (!m_box)
        return;
    // The element is looked up again by its id, since the list may have changed after the dialog
    // was opened and an old index could point to another element.
    const int i = m_box->dynamicBoxState().indexOfId(m_element.id);
    if (i < 0)
        return;
    const Widgets& e = *m_box->dynamicBoxState().widgetList()[std::size_t(i)];
    // A press and release that leaves the range as it was makes no edit. The test for videoWidget
    // is also what allows the lambda below to dereference it.
    if (!e.videoWidget || (e.videoWidget->minTrim == minTrim && e.videoWidget->maxTrim == maxTrim))
        return;
    m_box->editElement(
        m_element.id,
        [minTrim, maxTrim](Widgets& w) {
            // Both ends are written in a single edit, since moving one handle can also shift the
            // other.
            w.videoWidget->minTrim = minTrim;
            w.videoWidget->maxTrim = maxTrim;
        },
        DynamicBoxLogic::Edit::quiet | DynamicBoxLogic::Edit::step);
}
