/*
 * Attaches the session's token to requests and logs out when that token has run out. onRequest()
 * holds m_busy from reading the token until a needed logout is done. Requests that arrive
 * meanwhile wait for released() and read the token only afterwards, so they work with the state
 * the logout left.
 */
#include "common/http/token_interceptors.h"

#include "common/base/get.h"
#include "common/global/global_bloc.h"
#include "common/http/ui_hooks.h"
#include "common/router/app_routes.h"

#include <QCoro/QCoroSignal>
#include <QPointer>

namespace {
const QString kExpiredText = QStringLiteral("登录已过期，请重新登录！");
const QString kLoginRoute = QStringLiteral("/loginPage");
} // namespace

std::optional<QDateTime> TokenInterceptors::expiry(const QString& token) {
    const QStringList parts = token.split('.');
    if (parts.size() != 3)
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(
        parts[1].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const json::ParseResult payload = json::parse(*decoded);
    if (!payload.ok())
        return std::nullopt;
    const Json* exp = json::find(*payload.value, "exp");
    if (!exp || !exp->is_number())
        return std::nullopt;
    const std::optional<qint64> seconds = json::toInt(*exp);
    if (!seconds)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(*seconds, Qt::UTC);
}

bool TokenInterceptors::isExpired(const QString& token, const QDateTime& now) {
    if (token.isEmpty())
        return false;
    const auto exp = expiry(token);
    // At the very instant of exp the token still passes; any later moment counts as expired.
    return !exp || now > *exp;
}

QCoro::Task<std::optional<DioError>> TokenInterceptors::onRequest(RequestOptions& o) {
    QPointer<TokenInterceptors> self(this);
    // One release can wake several waiters: the first takes m_busy and the loop sends the others
    // back to waiting. self comes first because this object may be deleted while the coroutine is
    // suspended.
    while (self && m_busy)
        co_await qCoro(this, &TokenInterceptors::released);
    if (!self)
        co_return std::nullopt;
    m_busy = true;

    std::optional<DioError> rejected;
    GlobalBloc* bloc = Get::find<GlobalBloc>();
    // Without a bloc the token is empty and so not expired; the branch that calls bloc->logout()
    // therefore runs only when a bloc was found.
    const QString token = bloc ? bloc->state().accessToken : QString();
    if (!isExpired(token)) {
        if (!token.isEmpty())
            o.headers.set(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token);
    } else {
        rejected = DioError::badResponse(o, std::nullopt, kExpiredText);
        UiHooks::toast(kExpiredText);
        co_await bloc->logout();
        // The main window stays below the login page.
        if (UiHooks::offNamedUntil)
            UiHooks::offNamedUntil(kLoginRoute, AppRoutes::tabBarPage.path);
    }
    if (self) {
        m_busy = false;
        Q_EMIT released();
    }
    co_return rejected;
}
