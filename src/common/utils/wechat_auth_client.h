#pragma once
// The WeChat layer's answers and a page's own client of it. The layer passes every answer to
// every client, and each client to all of its listeners; a client sends its authorisation
// requests with a fresh random state and tells which states it issued, so a page can take only
// the answers to its own requests.
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <map>

struct WeChatResponse {
    enum class Kind { auth, share, other };
    Kind kind = Kind::other;
    int errCode = 0;
    QString code;  // authorisation answers only
    QString state; // authorisation answers: the state of the request
};

// Where the layer delivers its answers; tests deliver their own.
class WeChatResponseStream : public QObject {
    Q_OBJECT
public:
    static WeChatResponseStream& instance();
    void deliver(const WeChatResponse& response) { Q_EMIT received(response); }

Q_SIGNALS:
    void received(const WeChatResponse& response);
};

class WeChatClient : public QObject {
    Q_OBJECT
public:
    using Listener = std::function<void(const WeChatResponse&)>;

    static constexpr int kStateLength = 20;

    explicit WeChatClient(QObject* parent = nullptr);

    // Sends an authorisation request with a new state; false when it could not be sent (no
    // WeChat app), and the state is then forgotten.
    bool sendAuth(const QString& scope);
    // True once for a state this client issued: the answer is this client's to take.
    bool takeState(const QString& state);

    int addListener(Listener listener);
    void removeListener(int id);
    int listenerCount() const { return static_cast<int>(m_listeners.size()); }

    // 20 characters of lower-case letters and underscores from the system's random source.
    static QString newState();

private:
    void dispatch(const WeChatResponse& response);

    std::map<int, Listener> m_listeners;
    QSet<QString> m_states;
    int m_nextId = 1;
};
