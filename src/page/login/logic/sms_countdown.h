#pragma once
// The resend countdown of every SMS front end: 60 one-second ticks, during which code-button
// taps are ignored. The tick source can be replaced, so tests drive it without waiting.
#include <QObject>
#include <QString>
#include <memory>

class QTimer;

class TickSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
Q_SIGNALS:
    void tick();
};

class TimerTickSource : public TickSource {
public:
    explicit TimerTickSource(QObject* parent = nullptr);
    void start(int intervalMs) override;
    void stop() override;
    bool isActive() const override;

private:
    QTimer* m_timer;
};

class SmsCountdown : public QObject {
    Q_OBJECT
public:
    static constexpr int kSeconds = 60;
    static constexpr int kIntervalMs = 1000;

    struct Labels {
        QString initial;
        // follows the seconds left
        QString counting;
        QString finished;
        // login dialog, phone binding, change of phone
        static Labels getCode();
        // login page
        static Labels sendCode();
    };

    // The default tick source is a one-second QTimer; tests pass a fake.
    explicit SmsCountdown(Labels labels, QObject* parent = nullptr);
    using TickFactory = std::function<std::unique_ptr<TickSource>()>;
    // Set in tests: every countdown made afterwards ticks from this factory's sources.
    static inline TickFactory tickFactory;

    // Cancels a running countdown and starts anew; the label changes at the first tick.
    void start();
    // Stops counting at once (the label stays as it is).
    void cancel();
    // Stops counting and shows the first label again, as before the first start.
    void reset();

    bool isCounting() const { return m_counting; }
    int secondsLeft() const { return m_seconds; }
    QString text() const { return m_text; }
    TickSource* tickSource() const { return m_ticks.get(); }

Q_SIGNALS:
    void changed();

private:
    void onTick();

    Labels m_labels;
    std::unique_ptr<TickSource> m_ticks;
    bool m_counting = false;
    int m_seconds = kSeconds;
    QString m_text;
};
