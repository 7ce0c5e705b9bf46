/*
 * Keeps the one scale factor: a window 640 wide gives 0.5, and an unchanged size announces
 * nothing.
 */
#include "res/screen_util.h"

ScreenUtil& ScreenUtil::instance() {
    static ScreenUtil s;
    return s;
}

void ScreenUtil::setLogicalSize(const QSizeF& size) {
    if (m_hasMetrics && size == m_size)
        return;
    m_hasMetrics = true;
    m_size = size;
    m_factor = size.width() / kDesignWidth;
    Q_EMIT metricsChanged();
}
