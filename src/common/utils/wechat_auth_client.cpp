/*
 * Passes answers from one shared stream to the listeners of each client, and remembers the states
 * a client has issued. sendAuth() stores a state, dispatch() hands the answer round, and a
 * listener can call takeState() to learn whether it belongs to this client.
 */
#include "common/utils/wechat_auth_client.h"

#include "common/utils/wx_share_util.h"

#include <QRandomGenerator>

WeChatResponseStream& WeChatResponseStream::instance() {
    static WeChatResponseStream stream;
    return stream;
}

WeChatClient::WeChatClient(QObject* parent)
    : QObject(parent) {
    // With this as the receiver, Qt ends the connection when the client is destroyed.
    connect(&WeChatResponseStream::instance(), &WeChatResponseStream::received, this,
            &WeChatClient::dispatch);
}

QString WeChatClient::newState() {
    static const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz_");
    QString s;
    s.reserve(kStateLength);
    for (int i = 0; i < kStateLength; ++i)
        s.append(alphabet.at(QRandomGenerator::system()->bounded(alphabet.size())));
    return s;
}

bool WeChatClient::sendAuth(const QString& scope) {
    const QString state = newState();
    // Stored before sending, so an answer that arrives during the call already finds its state.
    m_states.insert(state);
    if (WeChatSdk::instance().sendAuth(scope, state, false))
        return true;
    m_states.remove(state);
    return false;
}

bool WeChatClient::takeState(const QString& state) {
    // remove() tests and consumes in one step, so a repeated answer gets false.
    return m_states.remove(state);
}

int WeChatClient::addListener(Listener listener) {
    const int id = m_nextId++;
    m_listeners.emplace(id, std::move(listener));
    return id;
}

void WeChatClient::removeListener(int id) {
    m_listeners.erase(id);
}

void WeChatClient::dispatch(const WeChatResponse& response) {
    // a listener may remove itself (its page closing) while the answer is handed round
    std::vector<Listener> listeners;
    // Copies keep the loop below valid when the map changes; a listener removed during the round
    // still gets this answer.
    for (const auto& [id, l] : m_listeners)
        listeners.push_back(l);
    for (const Listener& l : listeners)
        l(response);
}
