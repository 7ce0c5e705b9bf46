/*
 * Turns the raw values set by the task into what the dialog displays; both text methods go through
 * phase(), so texts and figure agree.
 */
#include "widget/dialog/common/saver_progress_logic.h"

#include <cmath>

SaverProgressLogic::Phase SaverProgressLogic::phase() const {
    if (failed())
        return Phase::failed;
    if (progress() >= 100)
        return Phase::finished;
    return showPercentage() ? Phase::percentage : Phase::spinner;
}

QString SaverProgressLogic::shownTitle() const {
    const Phase p = phase();
    return p == Phase::failed || p == Phase::finished ? QStringLiteral("执行结果") : title();
}

QString SaverProgressLogic::shownSubtitle() const {
    return phase() == Phase::failed ? QStringLiteral("任务执行失败") : subtitle();
}

// 99.9 gives "99%", so a full figure is not announced early.
QString SaverProgressLogic::percentText(double progress) {
    return QStringLiteral("%1%").arg(static_cast<qint64>(std::trunc(progress)));
}
