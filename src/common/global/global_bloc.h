#pragma once
#include "common/global/global_state.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <memory>

// The app-wide login state controller; lives for the whole run.
class GlobalBloc : public QObject {
    Q_OBJECT
public:
    // Hands the session's theme colour to the styles now and on every change.
    explicit GlobalBloc(std::unique_ptr<GlobalState> state);
    ~GlobalBloc() override;
    static GlobalBloc& to();

    QCoro::Task<GlobalBloc*> init() { co_return this; }

    GlobalState& state() { return *m_state; }
    bool isLogin() const { return m_state->isLogin.value(); }
    const ColorSwatch& themeColor() const { return m_state->themeColor.value(); }

    // Ends the login locally: no server call, no navigation. The editor draft is kept: it is the
    // user's unsaved work.
    QCoro::Task<void> logout();

    // Set by the network layer: removes the token interceptor from the HTTP client.
    static inline std::function<void()> deleteTokenInterceptors;

private:
    std::unique_ptr<GlobalState> m_state;
};
