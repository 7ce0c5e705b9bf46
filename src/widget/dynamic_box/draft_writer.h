#pragma once
// Writes the editor draft off the UI thread. The UI thread hands over the draft record, which
// holds copy-on-write snapshots of the elements (cheap to take, safe to read on another thread);
// one worker encodes {"object": draft} and stores it as the preference "kCardEditDraft" in the
// value's own file beside the preferences file (SpService::writeValueFile: replaced atomically,
// so a crash leaves the previous or the new draft). Only the newest request waiting is kept: two
// quick writes end with the later one stored.
#include "common/utils/json_util.h"
#include "model/vuvorozo/card_edit_draft.h"

#include <QByteArray>
#include <QString>
#include <QThreadPool>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <unordered_map>

// Encodes {"object": draft} exactly as json::dump of the whole tree would, but keeps the text of
// every element it wrote: an element that has not changed since is the very same object (edits
// copy a shared element first), so its text is reused and a step of a large card encodes only
// what changed. Not thread-safe: one encoder per writer thread.
class DraftEncoder {
public:
    DraftEncoder();
    // The text stays valid until the next call (its buffer is reused).
    const QByteArray& encode(CardEditDraft draft);

private:
    struct Encoded {
        WidgetRef element; // held so the object, and so its address, stays as it was encoded
        QByteArray text;
        quint64 pass = 0; // the last encode that used it
    };
    std::unordered_map<const Widgets*, Encoded> m_elements;
    quint64 m_pass = 0;
    QByteArray m_out;
    std::string m_placeholder;    // stands for the element list while the rest is encoded
    QByteArray m_placeholderText; // its encoded form
};

class DraftWriter {
public:
    // preferencesPath: SpService's preferences file; the draft goes into its value file.
    explicit DraftWriter(QString preferencesPath);
    ~DraftWriter(); // waits for the write in progress

    void write(CardEditDraft draft);
    // Drops a request not yet started and waits for the one in progress, so a removal of the
    // draft that follows is not undone by a late write.
    void cancelAndWait();
    void waitForIdle();

private:
    void drain();

    QString m_path;
    QThreadPool m_pool;
    std::mutex m_mutex;
    std::condition_variable m_idle;
    std::optional<CardEditDraft> m_pending;
    bool m_running = false;
    DraftEncoder m_encoder; // the worker's only
};
