#pragma once
// What one request of the shared client is made of, and what comes back.
#include "common/utils/json_util.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>
#include <utility>
#include <vector>

// Header fields in the order they were first set; names compare without case.
class HttpHeaders {
public:
    void set(const QString& name, const QString& value);
    void remove(const QString& name);
    bool contains(const QString& name) const;
    QString value(const QString& name) const;
    const std::vector<std::pair<QString, QString>>& items() const { return m_items; }
    bool isEmpty() const { return m_items.empty(); }
    // The fields of other set on top of these.
    void mergeFrom(const HttpHeaders& other);

private:
    std::vector<std::pair<QString, QString>> m_items;
};

enum class ResponseType { json, plain, bytes };

struct RequestOptions {
    QByteArray method = "GET";
    QString baseUrl;
    QString path;
    // Values: text, number, bool, null (written as the bare key), or a list (the key repeated).
    Json queryParameters = Json::object();
    std::optional<Json> data; // sent as JSON
    HttpHeaders headers;
    // Per-request values for the interceptors; never sent.
    Json extra = Json::object();
    QString contentType;
    ResponseType responseType = ResponseType::json;
    int connectTimeoutMs = 0; // 0: no limit
    int receiveTimeoutMs = 0;
    int sendTimeoutMs = 0;
    // The whole request, however slowly the peer drips; 0: no limit.
    int totalTimeoutMs = 0;
    // Largest reply body kept in memory; a larger one fails the request. 0: no cap.
    qint64 maxReplyBytes = 0;
    bool followRedirects = true;
    // Redirects stay on the origin the request started at, credentials or not (API requests).
    bool sameOriginRedirects = false;
    // A reply whose status passes this is handed to the reply handlers; otherwise it is a failure.
    std::function<bool(int)> validateStatus;

    QUrl uri() const;
    bool extraBool(const char* key, bool fallback) const;
    QString extraString(const char* key) const;
};

// Query text: keys and values percent-encoded; a null value gives the bare key without "=".
QByteArray encodeQuery(const Json& query);

struct Response {
    int statusCode = 0;
    QString statusMessage;
    QByteArray body;
    // The body decoded by the request's response type; replaced by the normalised envelope.
    Json data;
    RequestOptions requestOptions;
};
