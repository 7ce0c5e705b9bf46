#pragma once
// The controller a long task drives its progress dialog through, registered under the dialog's tag.
#include "common/base/logic.h"
#include "common/base/rx.h"

#include <QString>

class SaverProgressLogic : public Logic {
    Q_OBJECT
public:
    Rx<QString> title{QStringLiteral("努力生成中...")};
    Rx<QString> subtitle{QStringLiteral("请不要退出，退出将不会被成功保存")};
    Rx<double> progress{0.0};
    Rx<bool> showPercentage{true};
    Rx<bool> failed{false};

    // What the dialog shows: a failure wins over completion, completion over the running look.
    enum class Phase { failed, finished, percentage, spinner };
    Phase phase() const;
    QString shownTitle() const;
    QString shownSubtitle() const;
    // The percentage text: the progress truncated toward zero, then "%".
    static QString percentText(double progress);

    // Notifies once whenever any of the values changes.
    template <class F> void listenAll(QObject* receiver, F fn) {
        title.listen(receiver, fn);
        subtitle.listen(receiver, fn);
        progress.listen(receiver, fn);
        showPercentage.listen(receiver, fn);
        failed.listen(receiver, fn);
    }
};
