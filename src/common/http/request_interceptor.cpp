/*
 * Stamps each outgoing request with the route it was issued from and a fixed set of headers, and
 * rejects none. The route goes into the extras, where ResponseInterceptor::onError() later
 * compares it with the route on screen before it shows a toast.
 */
#include "common/http/request_interceptor.h"

#include "common/global/global.h"
#include "common/http/ui_hooks.h"
#include "common/utils/clock.h"

#include <QCryptographicHash>
#include <QDateTime>

QString RequestInterceptor::sessionKey() {
    return Global::setting(QStringLiteral("sessionKey"), QStringLiteral("MIVORA_SESSION_KEY"),
                           QStringLiteral("mivoradesk"));
}

QString RequestInterceptor::sign() {
    const QString input = Global::setting(QStringLiteral("signInput"), QStringLiteral("MIVORA_SIGN_INPUT"),
                                          QStringLiteral("mivora-desktop"));
    // MD5 gives 16 bytes, so the header value is 32 lowercase hex digits.
    return QString::fromLatin1(QCryptographicHash::hash(input.toUtf8(), QCryptographicHash::Md5).toHex());
}

QCoro::Task<std::optional<DioError>> RequestInterceptor::onRequest(RequestOptions& o) {
    o.extra["requestTag"] = UiHooks::route().toStdString();
    o.headers.set(QStringLiteral("appId"), QStringLiteral("1"));
    o.headers.set(QStringLiteral("sessionKey"), sessionKey());
    // Fourteen digits without separators: 5 March 2024, 09:07:02 becomes 20240305090702.
    o.headers.set(QStringLiteral("timestamp"), Clock::now().toString(QStringLiteral("yyyyMMddHHmmss")));
    o.headers.set(QStringLiteral("sign"), sign());
    o.headers.set(QStringLiteral("ver"), Global::appVersion);
    o.headers.set(QStringLiteral("channel"), QStringLiteral("official_website"));
    co_return std::nullopt;
}
