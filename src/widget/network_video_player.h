#pragma once
// A video from the network with a control bar (play/pause and a progress line: played and the
// handle white, buffered white at 30 %), looping, optional autoplay, shown at the video's aspect
// ratio. The media backend sits behind a small interface so tests can drive readiness by hand.
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

class QVideoWidget;

class NetworkVideoBackend {
public:
    virtual ~NetworkVideoBackend() = default;
    // Loads url; onReady runs once when the media can play.
    virtual void load(const QUrl& url, QWidget* videoOutput, std::function<void()> onReady) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual bool isPlaying() const = 0;
    virtual void seek(qint64 ms) = 0;
    virtual qint64 position() const = 0;
    virtual qint64 duration() const = 0;
    virtual double bufferedFraction() const = 0;
    virtual void stop() = 0;
    virtual void setLooping(bool looping) { Q_UNUSED(looping); }
};

class NetworkVideoPlayer : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool autoPlay = true;
        bool looping = true;
        double aspectRatio = 16.0 / 9.0; // width / height
    };

    // backend null: the QtMultimedia one.
    NetworkVideoPlayer(QUrl url, Options options, std::unique_ptr<NetworkVideoBackend> backend = {},
                       QWidget* parent = nullptr);
    ~NetworkVideoPlayer() override;

    // Starts loading; onReady runs once when it can play, never after dispose().
    void initialize(std::function<void()> onReady);
    void play();
    void pause();
    void togglePlay();
    bool isPlaying() const;
    bool isReady() const { return m_ready; }
    // Stops and forgets the readiness callback; the widget stays until its parent deletes it.
    void dispose();
    const Options& options() const { return m_options; }
    NetworkVideoBackend* backend() const { return m_backend.get(); }

Q_SIGNALS:
    void ready();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QRect videoRect() const;
    QRect barRect() const;
    QRectF progressRect() const;

    QUrl m_url;
    Options m_options;
    std::unique_ptr<NetworkVideoBackend> m_backend;
    QWidget* m_output = nullptr;
    std::function<void()> m_onReady;
    bool m_ready = false;
    bool m_disposed = false;
    int m_tick = 0;
};
