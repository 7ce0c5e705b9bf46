/*
 * Turns the ticks of a replaceable source into a label, a counting flag and a changed() signal.
 * start() arms the source, onTick() rewrites the label and counts down, and the last tick disarms
 * it; listeners read the new values through the getters when changed() arrives.
 */
#include "page/login/logic/sms_countdown.h"

#include <QTimer>

TimerTickSource::TimerTickSource(QObject* parent)
    : TickSource(parent)
    , m_timer(new QTimer(this)) {
    // The timer's timeout is passed on as tick(), so the countdown depends on the TickSource
    // interface alone.
    connect(m_timer, &QTimer::timeout, this, &TickSource::tick);
}

void TimerTickSource::start(int intervalMs) {
    m_timer->start(intervalMs);
}

void TimerTickSource::stop() {
    m_timer->stop();
}

bool TimerTickSource::isActive() const {
    return m_timer->isActive();
}

SmsCountdown::Labels SmsCountdown::Labels::getCode() {
    return {QStringLiteral("获取验证码"), QStringLiteral("s后重新获取"), QStringLiteral("点击重新获取")};
}

SmsCountdown::Labels SmsCountdown::Labels::sendCode() {
    return {QStringLiteral("发送验证码"), QStringLiteral("s后重新发送"), QStringLiteral("点击重新发送")};
}

// The factory is read once, here, so setting it later leaves existing countdowns with their old
// source.
SmsCountdown::SmsCountdown(Labels labels, QObject* parent)
    : QObject(parent)
    , m_labels(std::move(labels))
    , m_ticks(tickFactory ? tickFactory() : std::make_unique<TimerTickSource>())
    , m_text(m_labels.initial) {
    connect(m_ticks.get(), &TickSource::tick, this, &SmsCountdown::onTick);
}

void SmsCountdown::start() {
    m_ticks->stop();
    m_seconds = kSeconds;
    m_counting = true;
    // Listeners hear of the start while the old label is still in place; only isCounting() has
    // changed for them.
    Q_EMIT changed();
    m_ticks->start(kIntervalMs);
}

void SmsCountdown::cancel() {
    m_ticks->stop();
    // Without a running count nothing is emitted, so repeated cancels cause no needless refresh.
    // reset() differs in that it emits each time.
    if (!m_counting)
        return;
    m_counting = false;
    Q_EMIT changed();
}

void SmsCountdown::reset() {
    m_ticks->stop();
    m_counting = false;
    m_seconds = kSeconds;
    m_text = m_labels.initial;
    Q_EMIT changed();
}

void SmsCountdown::onTick() {
    if (!m_counting)
        return;
    // The label uses the value before the decrement: the first tick shows 60 and leaves 59, and
    // tick 59 shows 2. Tick 60 would show 1, but the count reaches 0 and the finished label
    // replaces it.
    m_text = QString::number(m_seconds) + m_labels.counting;
    --m_seconds;
    if (m_seconds <= 0) {
        m_counting = false;
        m_ticks->stop();
        m_text = m_labels.finished;
    }
    Q_EMIT changed();
}
