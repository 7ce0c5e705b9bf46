/*
 * Works out a client's base address: its own, or the API host plus "/api" as read at construction.
 */
#include "common/api/rest_client.h"

#include "common/global/global.h"

#include <QUrl>

RestClient::RestClient(DioUtil* dio, QString baseUrl)
    : m_dio(dio)
    , m_baseUrl(baseUrl.isEmpty() ? apiBaseUrl() : std::move(baseUrl)) {}

QString RestClient::apiBaseUrl() {
    return Global::apiHost() + QStringLiteral("/api");
}

QString RestClient::combineBaseUrls(const QString& dioBaseUrl, const QString& baseUrl) {
    if (baseUrl.trimmed().isEmpty())
        return dioBaseUrl;
    const QUrl url(baseUrl);
    if (!url.isRelative())
        return url.toString();
    // A relative base replaces whatever follows the last slash: "v2" on "/api" gives "/v2", on
    // "/api/" gives "/api/v2".
    return QUrl(dioBaseUrl).resolved(url).toString();
}

QString RestClient::segment(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}
