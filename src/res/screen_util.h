#pragma once
// Design scaling: every length and font size is written in units of a 1280 × 812 design canvas
// and scaled by the window's logical width / 1280 (no height factor, no clamp).
#include <QObject>
#include <QSizeF>

class ScreenUtil : public QObject {
    Q_OBJECT
public:
    static constexpr double kDesignWidth = 1280.0;
    static constexpr double kDesignHeight = 812.0;

    static ScreenUtil& instance();

    // Stores the drawing area's logical size; a changed size re-announces the factor.
    void setLogicalSize(const QSizeF& size);
    QSizeF logicalSize() const { return m_size; }
    double factor() const { return m_factor; }
    bool hasMetrics() const { return m_hasMetrics; }

Q_SIGNALS:
    // Emitted when the size changed: live views rebuild with the new factor.
    void metricsChanged();

private:
    ScreenUtil() = default;
    QSizeF m_size{kDesignWidth, kDesignHeight};
    double m_factor = 1.0;
    bool m_hasMetrics = false;
};

inline double W(double x) {
    return x * ScreenUtil::instance().factor();
}
inline double sp(double x) {
    return x * ScreenUtil::instance().factor();
}
// Integer pixel forms for widget geometry.
inline int Wi(double x) {
    return qRound(W(x));
}
