#pragma once
// Test doubles for the SMS front ends: a countdown tick source driven by the test, and the change
// of phone requests recorded and answered a moment later, as from the network (through a fake auth
// provider).
#include "common/global/global_bloc.h"
#include "common/http/ui_hooks.h"
#include "common/service/sp_service.h"
#include "common/utils/json_util.h"
#include "fake_auth_provider.h"
#include "page/login/logic/change_phone_actions.h"
#include "page/login/logic/sms_countdown.h"

#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QList>
#include <QTest>
#include <chrono>
#include <optional>

class ManualTicks : public TickSource {
public:
    void start(int) override { m_active = true; }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    void fire() { Q_EMIT tick(); }

private:
    bool m_active = false;
};

struct FakeChangePhoneRequests {
    // every request as {"call": name, "body": what was sent}
    QList<Json> sent;
    std::optional<int> codeReply = 0;
    std::optional<Json> verifyReply;
    std::optional<Json> changeReply;
    std::optional<Json> bindReply;
    // the success messages the front end shows
    std::function<void(const QString&)> showSuccess;

    // The window's side; the requests go to a fake auth provider put in Get here.
    ChangePhoneActions actions() {
        testkit::FakeAuthProvider& auth = testkit::FakeAuthProvider::install();
        auth.on.getLoginCode.replies([this](Json p) -> QCoro::Task<std::optional<int>> {
            sent << Json{{"call", "code"}, {"body", p}};
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            co_return codeReply;
        });
        auth.on.verifyPhone.replies([this](QString phone, QString code) -> QCoro::Task<std::optional<Json>> {
            sent << Json{{"call", "verify"}, {"body", {{"phone", phone}, {"code", code}}}};
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            co_return verifyReply;
        });
        auth.on.setNewPhone.replies([this](Json p) -> QCoro::Task<std::optional<Json>> {
            sent << Json{{"call", "change"}, {"body", p}};
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            co_return changeReply;
        });
        auth.on.bindPhoneOnAuthLoginAtParams.replies([this](Json p) -> QCoro::Task<std::optional<Json>> {
            sent << Json{{"call", "bind"}, {"body", p}};
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            co_return bindReply;
        });
        ChangePhoneActions s;
        s.showSuccess = [this](const QString& t) {
            if (showSuccess)
                showSuccess(t);
        };
        return s;
    }
    // Each test's start: every request accepted, nothing sent yet; the toasts and success messages
    // go to shown (emptied); the countdown ticks only when the test fires it.
    void reset(QStringList& shown) {
        shown.clear();
        sent.clear();
        codeReply = 0;
        verifyReply = Json{{"token", "one-time"}};
        changeReply = Json::parse(R"({"id":7,"phone":"13900139000"})");
        bindReply = Json{{"accessToken", "t"}};
        UiHooks::showToast = [&shown](const QString& t) { shown << t; };
        showSuccess = [&shown](const QString& t) { shown << t; };
        SmsCountdown::tickFactory = [] { return std::make_unique<ManualTicks>(); };
    }
    // Each test's end: the services and the hooks go.
    static void cleanup() {
        Get::removeAll();
        UiHooks::showToast = nullptr;
        SmsCountdown::tickFactory = nullptr;
    }
    // The names of the requests sent so far, in order.
    QStringList calls() const {
        QStringList out;
        for (const Json& j : sent)
            out << QString::fromStdString(j["call"].get<std::string>());
        return out;
    }
};

namespace phonetest {
inline QString sessionPhone() {
    return GlobalBloc::to().state().userInfo().phone.value_or(QString());
}
inline QString storedUserPhone() {
    return UserModelEntity::fromJson(SpService::to().getObject(SpKeys::kUserInfo)).phone.value_or(QString());
}
inline ManualTicks* ticksOf(const SmsCountdown& c) {
    return static_cast<ManualTicks*>(c.tickSource());
}
// Lets the fake answers, which come a moment later, arrive.
inline void settle() {
    QTest::qWait(10);
    QCoreApplication::processEvents();
}
} // namespace phonetest
