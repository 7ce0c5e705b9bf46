#pragma once
// Writes the editor draft into the preferences file off the UI thread. The UI thread hands over a
// function that encodes the draft from copy-on-write snapshots (cheap to take, safe to read on
// another thread); one worker encodes it and stores {"object": draft} under "kCardEditDraft"
// through its own QSettings on the same file, which QSettings writes atomically. Only the newest
// request waiting is kept: two quick writes end with the later one stored.
#include "common/utils/json_util.h"

#include <QString>
#include <QThreadPool>
#include <functional>
#include <mutex>

class DraftWriter {
public:
    explicit DraftWriter(QString preferencesPath);
    ~DraftWriter(); // waits for the write in progress

    void write(std::function<Json()> makeDraft);
    // Drops a request not yet started and waits for the one in progress, so a removal of the
    // draft that follows is not undone by a late write.
    void cancelAndWait();
    void waitForIdle();

private:
    void drain();

    QString m_path;
    QThreadPool m_pool;
    std::mutex m_mutex;
    std::function<Json()> m_pending;
    bool m_running = false;
};
