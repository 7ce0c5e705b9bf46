/*
 * Runs the code request and the verifying request as coroutines that may outlast the object that
 * started them. Each takes a QPointer to the flow before it waits, and afterwards touches members
 * only if the flow still exists and isn't closed. The countdown's changes go to the owner as
 * section updates, which is how a code button gets its new label. Closing is final: nothing here
 * clears the flag again.
 */
#include "page/login/logic/sms_code_flow.h"

#include "common/api/api_service.h"
#include "common/base/logic.h"
#include "common/base/task_guard.h"
#include "common/http/ui_hooks.h"
#include "page/login/logic/login_checks.h"

#include <QPointer>

SmsCodeFlow::SmsCodeFlow(Logic* owner, QString section, SmsCountdown::Labels labels, CountFrom countFrom)
    : countdown(std::move(labels))
    , m_countFrom(countFrom) {
    // The owner is the connection's context, so Qt drops the connection when the owner is
    // destroyed and the lambda can't use a dead pointer.
    connect(&countdown, &SmsCountdown::changed, owner, [owner, section] { owner->update({section}); });
}

void SmsCodeFlow::close() {
    m_closed = true;
    countdown.cancel();
}

bool SmsCodeFlow::checkPhone(const QString& phone) {
    if (LoginChecks::phoneIsEnable(phone))
        return true;
    UiHooks::toast(kCheckPhone);
    return false;
}

bool SmsCodeFlow::checkPhoneAndCode(const QString& phone, const QString& code) {
    const QString problem = LoginChecks::smsLoginProblem(phone, code);
    if (problem.isEmpty())
        return true;
    UiHooks::toast(problem);
    return false;
}

Json SmsCodeFlow::codeRequest(const QString& phone, const QString& action) {
    Json params = Json::object();
    params["phone"] = phone;
    params["action"] = action;
    return params;
}

Json SmsCodeFlow::verifyRequest(const QString& phone, const QString& code) {
    Json params = Json::object();
    params["phone"] = phone;
    params["code"] = code;
    return params;
}

void SmsCodeFlow::sendCode(const QString& phone, const QString& action) {
    startDetached(requestCode(phone, action), QStringLiteral("sms code"));
}

// The strings are taken by value because the coroutine runs on after sendCode() has returned and
// its references may be gone.
QCoro::Task<void> SmsCodeFlow::requestCode(QString phone, QString action) {
    QPointer<SmsCodeFlow> self(this);
    UiHooks::loading();
    // In this mode the countdown runs whatever the answer is; a failed request does not stop it.
    if (m_countFrom == CountFrom::request)
        countdown.start();
    const std::optional<int> sent =
        co_await api::call(&ApiAuthProvider::getLoginCode, codeRequest(phone, action));
    // The overlay is dismissed before the checks, so it also goes when the flow was closed or
    // destroyed during the wait.
    UiHooks::dismiss();
    // Only an answer of 0 counts as accepted. self must be tested before m_closed, which is a
    // member of the possibly deleted flow.
    if (!self || m_closed || !sent || *sent != 0)
        co_return;
    UiHooks::toast(kCodeSent);
    if (m_countFrom == CountFrom::accepted)
        countdown.start();
    Q_EMIT codeSent();
}

QCoro::Task<std::optional<Json>> SmsCodeFlow::verify(QCoro::Task<std::optional<Json>> request,
                                                     bool handOver) {
    QPointer<SmsCodeFlow> self(this);
    UiHooks::loading();
    std::optional<Json> reply = co_await std::move(request);
    // With handOver a good reply leaves the overlay up, and the caller has to see that it goes.
    if (!reply || !handOver)
        UiHooks::dismiss();
    if (!self || m_closed)
        co_return std::nullopt;
    co_return reply;
}
