#pragma once
// The frame of the area clients: one method per endpoint builds the request, sends it through
// the shared client and reads the normalised body as an envelope.
#include "common/base/get.h"
#include "common/http/dio_util.h"
#include "model/common/base_resp.h"

#include <QCoro/QCoroTask>
#include <QPointer>

template <class T> struct RestResult {
    std::optional<BaseResp<T>> resp; // set when an envelope came back (its code is 0)
    std::optional<DioError> error;
    bool ok() const { return resp.has_value(); }
    // The envelope code of a rejected reply, if the failure carries one.
    std::optional<qint64> failureCode() const {
        if (!error || !error->response)
            return std::nullopt;
        const Json* c = json::find(error->response->data, "code");
        return c ? json::toInt(*c) : std::nullopt;
    }
};

namespace rest {
// Readers of the envelope's data by kind. Records read strictly: a value of the wrong type inside
// the reply fails the call, as a body that does not decode.
template <class R> std::optional<R> record(const Json& j) {
    if (!j.is_object())
        return std::nullopt;
    return json::readStrict<R>(j);
}
// An array is read item by item (an item that does not read fails the call); data of any other
// kind gives an empty list.
template <class R> std::optional<std::vector<R>> listOf(const Json& j) {
    std::vector<R> out;
    if (!j.is_array())
        return out;
    out.reserve(j.size());
    for (const Json& e : j) {
        std::optional<R> item = record<R>(e);
        if (!item)
            return std::nullopt;
        out.push_back(std::move(*item));
    }
    return out;
}
inline std::optional<Json> raw(const Json& j) {
    return j;
}
} // namespace rest

class RestClient {
public:
    explicit RestClient(DioUtil* dio, QString baseUrl = {});
    virtual ~RestClient() = default;

    // The service's API host followed by "/api".
    static QString apiBaseUrl();
    static QString combineBaseUrls(const QString& dioBaseUrl, const QString& baseUrl);
    // A path parameter, percent-encoded so it stays one segment.
    static QString segment(const QString& value);
    static QString segment(qint64 value) { return QString::number(value); }

    DioUtil* dio() const { return m_dio; }
    const QString& baseUrl() const { return m_baseUrl; }

    struct Call {
        QByteArray method = "GET";
        QString path;
        Json query = Json::object();
        std::optional<Json> body;
        Json extra = Json::object();
        HttpHeaders headers;
        // the whole request; 0: the client's default
        int totalTimeoutMs = 0;
    };

    template <class T> QCoro::Task<RestResult<T>> send(Call call, typename BaseResp<T>::DataReader reader) {
        RequestOptions o;
        o.method = call.method;
        o.path = call.path;
        o.queryParameters = call.query.is_object() ? call.query : Json::object();
        o.data = std::move(call.body);
        o.extra = call.extra.is_object() ? call.extra : Json::object();
        o.headers = call.headers;
        o.totalTimeoutMs = call.totalTimeoutMs;
        o.baseUrl = combineBaseUrls(m_dio ? m_dio->options().baseUrl : QString(), m_baseUrl);
        o.responseType = ResponseType::json;
        RestResult<T> out;
        if (!m_dio) {
            out.error =
                DioError{DioErrorType::unknown, o, std::nullopt, QStringLiteral("no client"), {}, false};
            co_return out;
        }
        DioResult r = co_await m_dio->request(std::move(o));
        if (!r.ok()) {
            out.error = std::move(r.error);
            co_return out;
        }
        BaseResp<T> resp = BaseResp<T>::fromJson(r.response->data, reader);
        if (!resp.ok()) {
            out.error = DioError{DioErrorType::unknown,
                                 r.response->requestOptions,
                                 std::nullopt,
                                 resp.error,
                                 resp.error,
                                 false};
            co_return out;
        }
        out.resp = std::move(resp);
        co_return out;
    }

    // The one instance of an area client, made on first use; made again when the shared client
    // was replaced (tests).
    template <class C> static C& area() {
        static std::unique_ptr<C> instance;
        DioUtil* dio = Get::find<DioUtil>();
        if (!instance || instance->dio() != dio)
            instance = std::make_unique<C>(dio);
        return *instance;
    }

private:
    QPointer<DioUtil> m_dio;
    QString m_baseUrl;
};
