#pragma once
#include "common/http/interceptor.h"
#include "common/utils/clock.h"

#include <QDateTime>
#include <QObject>

// Adds the bearer token; an expired token ends the login instead of going out. Queued: requests
// pass one at a time, in order of arrival, so a request behind an expiry sees the logout.
class TokenInterceptors : public QObject, public Interceptor {
    Q_OBJECT
public:
    QCoro::Task<std::optional<DioError>> onRequest(RequestOptions& options) override;

    // The "exp" of a JSON Web Token; nullopt when the token has no readable expiry.
    static std::optional<QDateTime> expiry(const QString& token);
    // An empty token is not expired; a token whose expiry cannot be read counts as expired.
    static bool isExpired(const QString& token, const QDateTime& now = Clock::now());

Q_SIGNALS:
    void released();

private:
    bool m_busy = false;
};
