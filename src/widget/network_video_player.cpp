/*
 * Shows a video in a child widget and draws and handles its control bar itself, leaving playback
 * to a NetworkVideoBackend. initialize() starts the load, and the backend's readiness callback
 * sets m_ready, which painting the bar and handling clicks both wait for. The position isn't
 * stored here: a timer repaints the bar, and paintEvent() asks the backend anew. Layout, painting
 * and hit tests share one chain of rectangles, from videoRect() to barRect() to progressRect().
 * After dispose() the player can't be started again.
 */
#include "widget/network_video_player.h"

#include "res/screen_util.h"
#include "widget/dynamic_box/video/media_player_kit.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVideoWidget>

namespace {
// Plays through QMediaPlayer, with the audio output and the player as members that live as long as
// the backend.
class QtVideoBackend : public NetworkVideoBackend {
public:
    QtVideoBackend() {
        m_player.setAudioOutput(&m_audio);
        mediakit::loopAtEnd(&m_player);
    }
    void setLooping(bool looping) override { m_player.setLoops(looping ? QMediaPlayer::Infinite : 1); }
    void load(const QUrl& url, QWidget* videoOutput, std::function<void()> onReady) override {
        if (auto* vw = qobject_cast<QVideoWidget*>(videoOutput))
            m_player.setVideoOutput(vw);
        // The player can report a loaded or buffered status repeatedly, for instance after a
        // stall, so a flag shared with the handler lets onReady through once. The handler is
        // connected before setSource() so that no early status is missed.
        auto fired = std::make_shared<bool>(false);
        QObject::connect(&m_player, &QMediaPlayer::mediaStatusChanged, &m_player,
                         [fired, onReady](QMediaPlayer::MediaStatus s) {
                             if (*fired ||
                                 (s != QMediaPlayer::LoadedMedia && s != QMediaPlayer::BufferedMedia))
                                 return;
                             *fired = true;
                             if (onReady)
                                 onReady();
                         });
        m_player.setSource(url);
    }
    void play() override { m_player.play(); }
    void pause() override { m_player.pause(); }
    bool isPlaying() const override { return m_player.playbackState() == QMediaPlayer::PlayingState; }
    void seek(qint64 ms) override { m_player.setPosition(ms); }
    qint64 position() const override { return m_player.position(); }
    qint64 duration() const override { return m_player.duration(); }
    double bufferedFraction() const override { return m_player.bufferProgress(); }
    void stop() override {
        m_player.stop();
        // The empty source makes the player let go of the media, which stop() alone doesn't do.
        m_player.setSource(QUrl());
    }

private:
    QMediaPlayer m_player;
    QAudioOutput m_audio;
};

constexpr double kBarHeight = 36;
} // namespace

NetworkVideoPlayer::NetworkVideoPlayer(QUrl url, Options options,
                                       std::unique_ptr<NetworkVideoBackend> backend, QWidget* parent)
    : QWidget(parent)
    , m_url(std::move(url))
    , m_options(options)
    , m_backend(backend ? std::move(backend) : std::make_unique<QtVideoBackend>()) {
    setObjectName(QStringLiteral("networkVideoPlayer"));
    // Written as a negated comparison so that NaN is caught as well as zero and negative values;
    // infinity needs the second test. videoRect() divides by this ratio.
    if (!(m_options.aspectRatio > 0) || !std::isfinite(m_options.aspectRatio))
        m_options.aspectRatio = 16.0 / 9.0;
    m_backend->setLooping(m_options.looping);
    auto* out = new QVideoWidget(this);
    out->setAspectRatioMode(Qt::KeepAspectRatio);
    // Lets presses on the picture reach mousePressEvent() of this widget instead of ending in the
    // child.
    out->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_output = out;
    auto* timer = new QTimer(this);
    timer->setInterval(250);
    // Four times a second the bar alone is repainted, to move the progress line on.
    connect(timer, &QTimer::timeout, this, [this] {
        if (m_ready)
            update(barRect());
    });
    timer->start();
}

NetworkVideoPlayer::~NetworkVideoPlayer() {
    // The backend is still alive here, since members go after this body, and the output widget
    // goes later still with the other children.
    dispose();
}

void NetworkVideoPlayer::initialize(std::function<void()> onReady) {
    if (m_disposed)
        return;
    m_onReady = std::move(onReady);
    // The backend may report readiness after the widget is gone, so the callback holds a guarded
    // pointer rather than this.
    QPointer<NetworkVideoPlayer> self(this);
    m_backend->load(m_url, m_output, [self] {
        if (!self || self->m_disposed || self->m_ready)
            return;
        // Set before play() and the signal, so slots already see isReady() as true.
        self->m_ready = true;
        if (self->m_options.autoPlay)
            self->play();
        self->update();
        Q_EMIT self->ready();
        // Called through a copy, because the callback may call dispose(), which clears m_onReady
        // while it would be running. If a slot of ready() disposed the player, the callback is
        // skipped.
        if (auto cb = self->m_onReady)
            cb();
    });
}

void NetworkVideoPlayer::play() {
    if (!m_disposed)
        m_backend->play();
    update();
}

void NetworkVideoPlayer::pause() {
    if (!m_disposed)
        m_backend->pause();
    update();
}

void NetworkVideoPlayer::togglePlay() {
    if (isPlaying())
        pause();
    else
        play();
}

bool NetworkVideoPlayer::isPlaying() const {
    return !m_disposed && m_backend->isPlaying();
}

void NetworkVideoPlayer::dispose() {
    if (m_disposed)
        return;
    // Set first, so a second call, such as the destructor's after an explicit dispose(), returns
    // early and the backend is stopped once.
    m_disposed = true;
    m_onReady = nullptr;
    m_backend->stop();
}

// Fits the full width first and falls back to the full height, centred either way. At 16:9, a 400
// x 300 widget gives 400 x 225 at y 37, while 800 x 300 would need a height of 450 and so becomes
// 533 x 300 at x 133.
QRect NetworkVideoPlayer::videoRect() const {
    const double r = m_options.aspectRatio;
    int w = width();
    int h = qRound(w / r);
    if (h > height()) {
        h = height();
        w = qRound(h * r);
    }
    return QRect((width() - w) / 2, (height() - h) / 2, w, h);
}

QRect NetworkVideoPlayer::barRect() const {
    const QRect v = videoRect();
    // QRect::bottom() is the last row inside, hence the + 1. With a video at y 37 and 225 high,
    // bottom() is 261, and a 36 high bar covers rows 226 to 261.
    return QRect(v.left(), v.bottom() - Wi(kBarHeight) + 1, v.width(), Wi(kBarHeight));
}

QRectF NetworkVideoPlayer::progressRect() const {
    const QRect b = barRect();
    // The left inset of 44 clears the play icon, and 60 leaves 16 free on the right. At scale 1, a
    // bar 400 wide has its line from 44 to 384.
    return QRectF(b.left() + W(44), b.center().y() - W(1.5), b.width() - W(60), W(3));
}

void NetworkVideoPlayer::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    m_output->setGeometry(videoRect());
}

void NetworkVideoPlayer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!m_ready)
        return;
    const QRect b = barRect();
    p.fillRect(b, QColor(0, 0, 0, 90));
    // play / pause
    const QRectF icon(b.left() + W(14), b.center().y() - W(7), W(14), W(14));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    if (isPlaying()) {
        p.drawRect(QRectF(icon.left(), icon.top(), W(4), icon.height()));
        p.drawRect(QRectF(icon.right() - W(4), icon.top(), W(4), icon.height()));
    } else {
        QPolygonF tri{icon.topLeft(), QPointF(icon.right(), icon.center().y()), icon.bottomLeft()};
        p.drawPolygon(tri);
    }
    const QRectF line = progressRect();
    const qint64 dur = m_backend->duration();
    // The duration is 0 while unknown, which draws no progress instead of dividing by zero. 30 s
    // of 120 s gives 0.25.
    const double played = dur > 0 ? std::clamp(double(m_backend->position()) / dur, 0.0, 1.0) : 0;
    const double buffered = std::clamp(m_backend->bufferedFraction(), 0.0, 1.0);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawRoundedRect(line, line.height() / 2, line.height() / 2);
    p.setBrush(QColor(255, 255, 255, 77)); // buffered: white at 30 %
    p.drawRoundedRect(QRectF(line.left(), line.top(), line.width() * buffered, line.height()),
                      line.height() / 2, line.height() / 2);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(line.left(), line.top(), line.width() * played, line.height()),
                      line.height() / 2, line.height() / 2);
    p.drawEllipse(QPointF(line.left() + line.width() * played, line.center().y()), W(6), W(6));
}

void NetworkVideoPlayer::mousePressEvent(QMouseEvent* e) {
    if (!m_ready) {
        QWidget::mousePressEvent(e);
        return;
    }
    const QPointF pos = e->position();
    // The thin line is made easier to hit by W(10) above and below; its ends stay put, so the
    // fraction below is still exact.
    const QRectF line = progressRect().adjusted(0, -W(10), 0, W(10));
    if (line.contains(pos) && m_backend->duration() > 0) {
        // On a line from 44 to 384, a press at 129 gives 85 / 340 = 0.25, which seeks a 120000 ms
        // video to 30000. With no known duration the press toggles playback instead.
        const double f = std::clamp((pos.x() - line.left()) / line.width(), 0.0, 1.0);
        m_backend->seek(qint64(f * m_backend->duration()));
    } else if (videoRect().contains(pos.toPoint())) {
        togglePlay();
    }
    update();
}
