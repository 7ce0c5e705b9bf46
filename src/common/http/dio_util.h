#pragma once
// The one HTTP client of the REST service, with its interceptor chain: request interceptor
// (common headers), a diagnostic logger that is switched off, response interceptor and, while
// logged in, the queued token interceptor.
#include "common/http/http_config.h"
#include "common/http/interceptor.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <memory>
#include <vector>

class QNetworkAccessManager;

class DioUtil : public QObject {
    Q_OBJECT
public:
    explicit DioUtil(QObject* parent = nullptr);
    ~DioUtil() override;

    static DioUtil& to();

    QCoro::Task<DioUtil*> init();

    static RequestOptions getDefOptions();
    void setConfig(const HttpConfig& config);
    const RequestOptions& options() const { return m_options; }

    void setTokenInterceptors();
    void deleteTokenInterceptors();
    bool hasTokenInterceptors() const { return m_tokenInterceptors != nullptr; }
    const std::vector<std::shared_ptr<Interceptor>>& interceptors() const { return m_interceptors; }

    // Sends one request through the chain. The shared options are the base: their headers,
    // query and extras lie under the request's own.
    QCoro::Task<DioResult> request(RequestOptions request);

    // Normalises the reply body into {"code", "msg", "data", "errors"}; a body that cannot be
    // read gives a bad-response failure with the parsing text.
    static std::optional<DioError> handleResponse(Response& response);
    static Json decodeData(const Response& response);

    QNetworkAccessManager* manager() const { return m_nam; }

private:
    void mergeOption(const RequestOptions& options);
    RequestOptions compose(const RequestOptions& request) const;
    QCoro::Task<DioResult> send(RequestOptions options);

    QNetworkAccessManager* m_nam = nullptr;
    RequestOptions m_options;
    std::vector<std::shared_ptr<Interceptor>> m_interceptors;
    std::shared_ptr<Interceptor> m_tokenInterceptors;
};

// Sends one request on a network manager with the time-outs and redirect rule of its options
// and turns the outcome into a reply or a failure (no interceptors). Shared by the plain clients.
QCoro::Task<DioResult> sendOnManager(QNetworkAccessManager* nam, RequestOptions options,
                                     QIODevice* bodyDevice = nullptr,
                                     std::function<void(qint64, qint64)> onSendProgress = {});
