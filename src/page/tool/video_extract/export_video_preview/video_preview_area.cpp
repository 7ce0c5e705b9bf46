/*
 * Draws the video and its controls, and turns clicks and slider moves into calls on the
 * controller. Data comes back one way: a change in an observed value of the controller's state
 * runs refresh(), which sets the bar, the slider and the labels from that state, and after the
 * first refresh with an opened player each new frame runs a layout and a repaint.
 * layoutChildren(), the painting and the pause click all take their geometry from videoRect(), so
 * they agree on where the video is. The controller is held by a QPointer and tested before use, so
 * the area works without one.
 */
#include "page/tool/video_extract/export_video_preview/video_preview_area.h"

#include "page/tool/video_extract/export_video_preview/export_video_preview_logic.h"
#include "page/tool/view_parts/tool_view_parts.h"
#include "res/screen_util.h"
#include "widget/ui_label.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>

// Q_INIT_RESOURCE must be used outside any namespace, hence a global static function; it registers
// the icons when they are linked in from a static library.
static void initVideoPreviewAssets() {
    Q_INIT_RESOURCE(video_preview_assets);
}

namespace {
const QString kVideoPreviewCentrePlayIcon =
    QStringLiteral("assets/images/svg/tool/icon_video_center_play.svg");
const QString kVideoPreviewPlayIcon = QStringLiteral("assets/images/svg/tool/icon_player_play.svg");
const QString kVideoPreviewPauseIcon = QStringLiteral("assets/images/svg/tool/icon_player_pause.svg");

class VideoPreviewIconButton : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;
    void setPixmap(const QPixmap& pm) {
        m_pm = pm;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QSizeF s = QSizeF(m_pm.size()) / m_pm.devicePixelRatio();
        p.drawPixmap(QRectF(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s), m_pm,
                     QRectF(m_pm.rect()));
    }

private:
    QPixmap m_pm;
};

// The bar's dark gradient behind the controls.
class VideoPreviewControlBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(0, 0, 0, 0));
        g.setColorAt(1, QColor(0, 0, 0, 0x99));
        p.fillRect(rect(), g);
    }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); } // the bar is no pause area
    // Accepting the press makes the bar the mouse grabber, so the release comes here too and does
    // not reach the area below, which would pause.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
};
} // namespace

VideoPreviewArea::VideoPreviewArea(ExportVideoPreviewLogic* logic, QWidget* parent)
    : QWidget(parent)
    , m_logic(logic) {
    initVideoPreviewAssets();
    setObjectName(QStringLiteral("videoArea"));
    m_bar = new VideoPreviewControlBar(this);
    m_bar->setObjectName(QStringLiteral("controlBar"));
    auto* row = new QHBoxLayout(m_bar);
    row->setContentsMargins(Wi(12), 0, Wi(12), 0);
    row->setSpacing(Wi(10));
    auto* toggle = new VideoPreviewIconButton(m_bar);
    toggle->setObjectName(QStringLiteral("playToggle"));
    toggle->setCursor(Qt::PointingHandCursor);
    toggle->setFixedSize(Wi(24), Wi(24));
    m_toggle = toggle;
    row->addWidget(toggle);
    m_slider = new QSlider(Qt::Horizontal, m_bar);
    m_slider->setObjectName(QStringLiteral("seekSlider"));
    // The numbers belong together: a 14 high handle on a 4 high groove sticks out by (14 - 4) / 2
    // = 5, the negative margin, and the radii 2 and 7 are half the heights.
    m_slider->setStyleSheet(
        QStringLiteral(
            "QSlider::groove:horizontal{height:%1px;background:rgba(255,255,255,77);border-radius:%2px;}"
            "QSlider::sub-page:horizontal{background:#FFFFFF;border-radius:%2px;}"
            "QSlider::handle:horizontal{background:#FFFFFF;width:%3px;height:%3px;margin:-%4px 0;"
            "border-radius:%5px;}")
            .arg(Wi(4))
            .arg(Wi(2))
            .arg(Wi(14))
            .arg(Wi(5))
            .arg(Wi(7)));
    row->addWidget(m_slider, 1);
    const TextStyle text = UiTextStyles::textWhite12Style();
    m_position = new UiLabel(QString(), text, m_bar);
    m_position->setObjectName(QStringLiteral("positionText"));
    m_position->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(m_position);
    row->addWidget(new UiLabel(QStringLiteral("/"), text, m_bar));
    m_duration = new UiLabel(QString(), text, m_bar);
    m_duration->setObjectName(QStringLiteral("durationText"));
    m_duration->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_duration);

    auto* centre = new VideoPreviewIconButton(this);
    centre->setObjectName(QStringLiteral("centrePlay"));
    centre->setCursor(Qt::PointingHandCursor);
    centre->setFixedSize(Wi(56), Wi(56));
    centre->setPixmap(
        ToolViewParts::icon(kVideoPreviewCentrePlayIcon, Wi(56), std::nullopt, devicePixelRatioF()));
    m_centre = centre;

    if (m_logic) {
        ExportVideoPreviewState& s = m_logic->state;
        connect(toggle, &QAbstractButton::clicked, m_logic, &ExportVideoPreviewLogic::onPlayerTogglePlay);
        connect(centre, &QAbstractButton::clicked, m_logic, &ExportVideoPreviewLogic::playerPlay);
        // These three signals come from dragging the handle. setValue() in refresh() does not
        // raise them, so a position update from the player is not mistaken for a drag.
        connect(m_slider, &QSlider::sliderPressed, this, [this] {
            if (m_logic)
                m_logic->onSliderChangeStart(m_slider->value());
        });
        connect(m_slider, &QSlider::sliderMoved, this, [this](int v) {
            if (m_logic)
                m_logic->onSliderChanged(v);
        });
        connect(m_slider, &QSlider::sliderReleased, this, [this] {
            if (m_logic)
                m_logic->onSliderChangeEnd(m_slider->value());
        });
        // One handler for all values: hasHours is a plain bool that notifies nobody, and is read
        // again whenever one of these changes.
        auto again = [this] { refresh(); };
        s.isInitialized.listen(this, again);
        s.isPlaying.listen(this, again);
        s.positionText.listen(this, again);
        s.positionSeconds.listen(this, again);
        s.durationText.listen(this, again);
        s.durationSeconds.listen(this, again);
        s.timeLabelWidth.listen(this, again);
    }
    refresh();
}

// Fits the video into the area at its own ratio and centres it. For 1920x1080 in 400x400 the full
// width gives a height of 225, with the top at 88; for 1080x1920 it would give 711, so the height
// is cut to 400 and the width becomes 225. Until the size is known a square is assumed.
QRect VideoPreviewArea::videoRect() const {
    double ratio = 1;
    if (m_logic && m_logic->state.player) {
        const QSize s = m_logic->state.player->videoSize();
        if (s.width() > 0 && s.height() > 0)
            ratio = double(s.width()) / s.height();
    }
    double w = width();
    double h = w / ratio;
    if (h > height()) {
        h = height();
        w = h * ratio;
    }
    return QRect(qRound((width() - w) / 2), qRound((height() - h) / 2), qRound(w), qRound(h));
}

void VideoPreviewArea::refresh() {
    const bool ready = m_logic && m_logic->state.isInitialized();
    const bool playing = m_logic && m_logic->state.isPlaying();
    m_bar->setVisible(ready);
    m_centre->setVisible(ready && !playing);
    if (ready) {
        const ExportVideoPreviewState& s = m_logic->state;
        static_cast<VideoPreviewIconButton*>(m_toggle.data())
            ->setPixmap(ToolViewParts::icon(playing ? kVideoPreviewPauseIcon : kVideoPreviewPlayIcon, Wi(20),
                                            QColor(Qt::white), devicePixelRatioF()));
        // While the user holds the handle, playback must not pull it away.
        if (!m_slider->isSliderDown()) {
            // The range goes first, since setValue() clamps to it: a position of 120 would stop at
            // a QSlider's default maximum of 99.
            m_slider->setRange(0, s.durationSeconds());
            m_slider->setValue(s.positionSeconds());
        }
        const int labelWidth = Wi(s.hasHours ? 60 : 35);
        m_position->setText(s.positionText());
        m_position->setFixedWidth(labelWidth);
        m_duration->setText(s.durationText());
        m_duration->setFixedWidth(labelWidth);
        // Connects once: the connection object reads as true from then on, so later refreshes do
        // not add more. The layout runs with each frame because the first one may bring the
        // video's real size.
        if (!m_frames && s.player)
            m_frames = connect(s.player.get(), &PreviewPlayer::frameChanged, this, [this] {
                layoutChildren();
                update();
            });
    }
    layoutChildren();
    update();
}

void VideoPreviewArea::layoutChildren() {
    const QRect v = videoRect();
    // QRect::bottom() is top + height - 1, hence the + 1: top 88 and height 225 give 312, and a 50
    // high bar starts at 263 and ends on the video's last row.
    m_bar->setGeometry(v.left(), v.bottom() + 1 - Wi(50), v.width(), Wi(50));
    m_centre->move(v.center().x() - m_centre->width() / 2, v.center().y() - m_centre->height() / 2);
}

void VideoPreviewArea::resizeEvent(QResizeEvent*) {
    layoutChildren();
}

void VideoPreviewArea::paintEvent(QPaintEvent*) {
    if (!m_logic || !m_logic->state.isInitialized())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect v = videoRect();
    p.fillRect(v, Qt::black);
    if (m_logic->state.player) {
        const QImage frame = m_logic->state.player->currentFrame();
        if (!frame.isNull())
            p.drawImage(v, frame);
    }
    if (!m_logic->state.isPlaying())
        p.fillRect(v, QColor(0, 0, 0, 0x40));
}

// A click here only pauses; playing again goes through the centre icon or the toggle. The bands
// beside the video do not react.
void VideoPreviewArea::mouseReleaseEvent(QMouseEvent* e) {
    // the whole video is a pause area
    if (m_logic && m_logic->state.isInitialized() && videoRect().contains(e->position().toPoint()))
        m_logic->playerPause();
    QWidget::mouseReleaseEvent(e);
}

QAbstractButton* VideoPreviewArea::centrePlay() const {
    return m_centre;
}

QAbstractButton* VideoPreviewArea::playToggle() const {
    return m_toggle;
}

QSlider* VideoPreviewArea::slider() const {
    return m_slider;
}

UiLabel* VideoPreviewArea::positionLabel() const {
    return m_position;
}

UiLabel* VideoPreviewArea::durationLabel() const {
    return m_duration;
}

QWidget* VideoPreviewArea::controlBar() const {
    return m_bar;
}
