#include "common/http/dio_util.h"

#include "common/base/get.h"
#include "common/global/global_bloc.h"
#include "common/http/capped_reply.h"
#include "common/http/request_interceptor.h"
#include "common/http/response_interceptor.h"
#include "common/http/token_interceptors.h"
#include "res/strings.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

namespace {
constexpr int kDefaultTimeoutMs = 60 * 1000;
// Envelope requests: a whole request never takes longer, and no envelope is larger.
constexpr int kEnvelopeDeadlineMs = 2 * 60 * 1000;
constexpr qint64 kEnvelopeMaxReplyBytes = qint64(16) << 20;

// The diagnostic logger: switched off, it passes everything through unchanged.
class LogInterceptor : public Interceptor {};

// Stored cookies count as credentials too: the manager adds them on its own.
bool hasCredentials(const RequestOptions& o, QNetworkAccessManager* nam) {
    if (o.headers.contains(QStringLiteral("Authorization")) || o.headers.contains(QStringLiteral("Cookie")))
        return true;
    QNetworkCookieJar* jar = nam ? nam->cookieJar() : nullptr;
    return jar && !jar->cookiesForUrl(o.uri()).isEmpty();
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    const auto port = [](const QUrl& u) {
        return u.port(u.scheme().compare("https", Qt::CaseInsensitive) == 0 ? 443 : 80);
    };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && port(a) == port(b);
}

// Whether a redirect from the request's own address may be followed, weighed when it comes: a
// cookie the redirect itself set is in the jar by then. API requests and requests that carry
// credentials stay on their origin; nothing goes from https to http or to another scheme.
bool mayFollow(const RequestOptions& o, QNetworkAccessManager* nam, const QUrl& to) {
    const QUrl from = o.uri();
    const QString scheme = to.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    if (sameOrigin(from, to))
        return true;
    if (o.sameOriginRedirects || hasCredentials(o, nam))
        return false;
    QNetworkCookieJar* jar = nam ? nam->cookieJar() : nullptr;
    if (jar && !jar->cookiesForUrl(to).isEmpty())
        return false;
    return from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
           scheme == QLatin1String("https");
}

bool isSocketFailure(QNetworkReply::NetworkError e) {
    switch (e) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
        return true;
    default:
        return false;
    }
}
} // namespace

DioUtil::DioUtil(QObject* parent)
    : QObject(parent)
    , m_options(getDefOptions()) {}
DioUtil::~DioUtil() = default;

DioUtil& DioUtil::to() {
    return Get::require<DioUtil>();
}

QCoro::Task<DioUtil*> DioUtil::init() {
    if (!m_nam) {
        m_nam = new QNetworkAccessManager(this);
        m_interceptors.push_back(std::make_shared<RequestInterceptor>());
        m_interceptors.push_back(std::make_shared<LogInterceptor>());
        m_interceptors.push_back(std::make_shared<ResponseInterceptor>());
    }
    co_return this;
}

RequestOptions DioUtil::getDefOptions() {
    RequestOptions o;
    o.connectTimeoutMs = kDefaultTimeoutMs;
    o.receiveTimeoutMs = kDefaultTimeoutMs;
    o.sendTimeoutMs = kDefaultTimeoutMs;
    o.totalTimeoutMs = kEnvelopeDeadlineMs;
    o.maxReplyBytes = kEnvelopeMaxReplyBytes;
    return o;
}

void DioUtil::setConfig(const HttpConfig& config) {
    mergeOption(config.options);
}

void DioUtil::mergeOption(const RequestOptions& o) {
    m_options.method = o.method;
    m_options.headers.mergeFrom(o.headers);
    m_options.baseUrl = o.baseUrl;
    m_options.connectTimeoutMs = o.connectTimeoutMs;
    m_options.receiveTimeoutMs = o.receiveTimeoutMs;
    if (o.totalTimeoutMs > 0)
        m_options.totalTimeoutMs = o.totalTimeoutMs;
    if (o.maxReplyBytes > 0)
        m_options.maxReplyBytes = o.maxReplyBytes;
    m_options.responseType = o.responseType;
    m_options.queryParameters = o.queryParameters.is_object() ? o.queryParameters : Json::object();
    if (o.extra.is_object())
        for (auto it = o.extra.begin(); it != o.extra.end(); ++it)
            m_options.extra[it.key()] = *it;
    const QString ct = o.headers.value(QStringLiteral("content-type"));
    m_options.contentType = !ct.isEmpty() ? ct : m_options.headers.value(QStringLiteral("content-type"));
    m_options.validateStatus = [](int status) { return status < 500; };
    m_options.followRedirects = true;
}

RequestOptions DioUtil::compose(const RequestOptions& r) const {
    RequestOptions o = r;
    o.headers = m_options.headers;
    o.headers.mergeFrom(r.headers);
    o.extra = m_options.extra.is_object() ? m_options.extra : Json::object();
    if (r.extra.is_object())
        for (auto it = r.extra.begin(); it != r.extra.end(); ++it)
            o.extra[it.key()] = *it;
    o.queryParameters = m_options.queryParameters.is_object() ? m_options.queryParameters : Json::object();
    if (r.queryParameters.is_object())
        for (auto it = r.queryParameters.begin(); it != r.queryParameters.end(); ++it)
            o.queryParameters[it.key()] = *it;
    if (o.baseUrl.isEmpty())
        o.baseUrl = m_options.baseUrl;
    if (o.connectTimeoutMs <= 0)
        o.connectTimeoutMs = m_options.connectTimeoutMs;
    if (o.receiveTimeoutMs <= 0)
        o.receiveTimeoutMs = m_options.receiveTimeoutMs;
    if (o.sendTimeoutMs <= 0)
        o.sendTimeoutMs = m_options.sendTimeoutMs;
    if (o.totalTimeoutMs <= 0)
        o.totalTimeoutMs = m_options.totalTimeoutMs;
    if (o.maxReplyBytes <= 0)
        o.maxReplyBytes = m_options.maxReplyBytes;
    if (o.contentType.isEmpty())
        o.contentType = m_options.contentType;
    if (!o.validateStatus)
        o.validateStatus =
            m_options.validateStatus ? m_options.validateStatus : [](int s) { return s < 500; };
    return o;
}

void DioUtil::setTokenInterceptors() {
    deleteTokenInterceptors();
    m_tokenInterceptors = std::make_shared<TokenInterceptors>();
    m_interceptors.push_back(m_tokenInterceptors);
}

void DioUtil::deleteTokenInterceptors() {
    if (!m_tokenInterceptors)
        return;
    std::erase(m_interceptors, m_tokenInterceptors);
    m_tokenInterceptors.reset();
}

QCoro::Task<DioResult> DioUtil::request(RequestOptions request) {
    if (!m_nam)
        co_await init();
    RequestOptions o = compose(request);
    // A snapshot: a token interceptor removed while this request runs still finishes its turn.
    const auto chain = m_interceptors;
    QPointer<DioUtil> self(this);

    auto runErrors = [chain](DioError err) -> QCoro::Task<DioResult> {
        for (const auto& i : chain)
            if (!co_await i->onError(err))
                break;
        co_return DioResult{std::nullopt, std::move(err)};
    };

    for (const auto& i : chain) {
        if (auto rejected = co_await i->onRequest(o)) {
            if (!rejected->requestOptions.path.size())
                rejected->requestOptions = o;
            co_return co_await runErrors(std::move(*rejected));
        }
    }
    if (!self)
        co_return DioResult{std::nullopt, DioError{DioErrorType::cancel, o, std::nullopt, {}, {}, false}};

    // The REST service answers on its own origin: an API request follows no redirect elsewhere.
    o.sameOriginRedirects = true;
    DioResult sent = co_await sendOnManager(m_nam, o);
    if (!sent.ok())
        co_return co_await runErrors(std::move(*sent.error));

    Response resp = std::move(*sent.response);
    for (const auto& i : chain) {
        if (auto rejected = co_await i->onResponse(resp))
            co_return co_await runErrors(std::move(*rejected));
    }
    co_return DioResult{std::move(resp), std::nullopt};
}

QCoro::Task<DioResult> sendOnManager(QNetworkAccessManager* nam, RequestOptions o, QIODevice* bodyDevice,
                                     std::function<void(qint64, qint64)> onSendProgress) {
    QNetworkRequest req(o.uri());
    for (const auto& [k, v] : o.headers.items())
        req.setRawHeader(k.toUtf8(), v.isEmpty() ? QByteArray("") : v.toUtf8()); // empty values stay
    QByteArray body;
    if (o.data) {
        body = json::dump(*o.data);
        req.setHeader(QNetworkRequest::ContentTypeHeader,
                      o.contentType.isEmpty() ? QStringLiteral("application/json; charset=utf-8")
                                              : o.contentType);
    } else if (!o.contentType.isEmpty() || o.headers.contains(QStringLiteral("Content-Type"))) {
        req.setHeader(QNetworkRequest::ContentTypeHeader, o.contentType);
    }
    // Credentials must not travel to another origin through a redirect: each one is weighed when
    // it comes (mayFollow), not from the jar as it was before the request.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     o.followRedirects ? QNetworkRequest::UserVerifiedRedirectPolicy
                                       : QNetworkRequest::ManualRedirectPolicy);

    QNetworkReply* reply = bodyDevice ? nam->sendCustomRequest(req, o.method, bodyDevice)
                                      : nam->sendCustomRequest(req, o.method, body);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> guard(
        reply, [](QNetworkReply* r) { r->deleteLater(); });
    auto refusedRedirect = std::make_shared<QUrl>();
    QObject::connect(reply, &QNetworkReply::redirected, reply,
                     [reply, nam, o, refusedRedirect](const QUrl& to) {
                         if (mayFollow(o, nam, to)) {
                             Q_EMIT reply->redirectAllowed();
                             return;
                         }
                         *refusedRedirect = to;
                         reply->abort();
                     });

    // Time-outs by phase: sending the body, waiting for the reply. The network manager does not
    // report when the connection stands, so the wait before the first sign of the peer counts as
    // waiting for the reply; a refused or unreachable peer fails at once as a connection error.
    enum class Phase { connect, send, receive };
    auto phase = std::make_shared<Phase>(Phase::receive);
    auto timedOut = std::make_shared<std::optional<Phase>>();
    QTimer timer;
    timer.setSingleShot(true);
    auto arm = [&timer, &o, phase] {
        const int ms = *phase == Phase::connect ? o.connectTimeoutMs
                       : *phase == Phase::send  ? o.sendTimeoutMs
                                                : o.receiveTimeoutMs;
        if (ms > 0)
            timer.start(ms);
        else
            timer.stop();
    };
    QObject::connect(&timer, &QTimer::timeout, reply, [reply, phase, timedOut] {
        *timedOut = *phase;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [&, phase](qint64 sent, qint64 total) {
        if (onSendProgress && (sent > 0 || total > 0))
            onSendProgress(sent, total);
        // Progress reports come once the connection stands. While the body goes out, the send
        // limit counts from the last report; a finished body means waiting for the reply.
        const Phase next = sent >= total ? Phase::receive : Phase::send;
        if (next == Phase::send || *phase != next) {
            *phase = next;
            arm();
        }
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&, phase] {
        *phase = Phase::receive;
        arm();
    });
    // Past the cap the reply is dropped while it arrives, before it is all in memory.
    std::shared_ptr<CappedBody> capped = o.maxReplyBytes > 0 ? readCapped(reply, o.maxReplyBytes) : nullptr;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64, qint64) { arm(); });
    // The whole request has a deadline of its own: a peer that drips keeps every phase alive.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, [reply, phase, timedOut] {
        *timedOut = *phase;
        reply->abort();
    });
    if (o.totalTimeoutMs > 0)
        deadline.start(o.totalTimeoutMs);
    arm();

    if (!reply->isFinished())
        co_await reply;
    timer.stop();
    deadline.stop();
    // Only the listeners of this function: the reply's own links to its network thread must stay,
    // or an abort never reaches the connection and it stays open with the peer still sending.
    QObject::disconnect(reply, nullptr, reply, nullptr);

    DioError err;
    err.requestOptions = o;
    QByteArray replyBody = capped ? takeCappedBody(reply, *capped, o.maxReplyBytes) : reply->readAll();
    if (capped && capped->overCap) {
        err.type = DioErrorType::badResponse;
        err.error = err.message = QStringLiteral("reply larger than %1 bytes").arg(o.maxReplyBytes);
        co_return DioResult{std::nullopt, std::move(err)};
    }
    if (*timedOut) {
        err.type = **timedOut == Phase::connect ? DioErrorType::connectionTimeout
                   : **timedOut == Phase::send  ? DioErrorType::sendTimeout
                                                : DioErrorType::receiveTimeout;
        err.error = err.message = QStringLiteral("time-out");
        co_return DioResult{std::nullopt, std::move(err)};
    }
    const QNetworkReply::NetworkError netError = reply->error();
    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool redirectRefused = !refusedRedirect->isEmpty() ||
                                 netError == QNetworkReply::InsecureRedirectError ||
                                 netError == QNetworkReply::TooManyRedirectsError;
    if (!statusAttr.isValid() || redirectRefused) {
        err.error = err.message =
            refusedRedirect->isEmpty()
                ? reply->errorString()
                : QStringLiteral("redirect refused: %1").arg(refusedRedirect->toString());
        if (!refusedRedirect->isEmpty())
            err.type = DioErrorType::unknown;
        else if (netError == QNetworkReply::OperationCanceledError)
            err.type = DioErrorType::cancel;
        else if (netError == QNetworkReply::SslHandshakeFailedError)
            err.type = DioErrorType::badCertificate;
        else if (isSocketFailure(netError)) {
            err.type = DioErrorType::connectionError;
            err.socketError = true;
        } else
            err.type = DioErrorType::unknown;
        co_return DioResult{std::nullopt, std::move(err)};
    }

    Response resp;
    resp.statusCode = statusAttr.toInt();
    resp.statusMessage =
        QString::fromUtf8(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
    resp.body = std::move(replyBody);
    resp.requestOptions = o;
    if (resp.body.isEmpty()) {
        resp.data = nullptr;
    } else if (o.responseType == ResponseType::json) {
        json::ParseResult parsed = json::parse(resp.body);
        resp.data = parsed.ok() ? std::move(*parsed.value) : Json(resp.body.toStdString());
    } else if (o.responseType == ResponseType::plain) {
        resp.data = resp.body.toStdString();
    }
    const bool valid = o.validateStatus ? o.validateStatus(resp.statusCode)
                                        : (resp.statusCode >= 200 && resp.statusCode < 300);
    if (!valid) {
        const QString text = QStringLiteral("HTTP status %1").arg(resp.statusCode);
        co_return DioResult{std::nullopt, DioError::badResponse(o, std::move(resp), text)};
    }
    co_return DioResult{std::move(resp), std::nullopt};
}

Json DioUtil::decodeData(const Response& response) {
    const Json& d = response.data;
    if (d.is_null())
        return Json::object();
    const QByteArray text = d.is_string() ? QByteArray::fromStdString(d.get<std::string>()) : json::dump(d);
    if (text.isEmpty())
        return Json::object();
    json::ParseResult parsed = json::parse(text);
    if (!parsed.ok())
        return Json(); // not JSON: the caller fails with the parsing text
    return std::move(*parsed.value);
}

std::optional<DioError> DioUtil::handleResponse(Response& response) {
    if (response.statusCode > 499)
        return std::nullopt;
    auto fail = [&response](const QString& text = {}) {
        Response copy = response;
        return DioError::badResponse(response.requestOptions, std::move(copy),
                                     text.isEmpty() ? Strings::tr(QStringLiteral("dataParsingException"))
                                                    : text);
    };
    // An envelope has a body: an empty one is no answer at all.
    if (response.body.trimmed().isEmpty() && (response.data.is_null() || response.data == Json("")))
        return fail();
    // the reply's own tree is read in place and its parts moved into the envelope: a page of a
    // list is not copied twice on the user-interface thread
    Json decoded = response.data.is_object() ? Json() : decodeData(response);
    Json& map = response.data.is_object() ? response.data : decoded;
    if (!map.is_object())
        return fail();
    Json msg = nullptr;
    if (const Json* m = json::find(map, "message"); m && !m->is_null()) {
        if (!m->is_string())
            return fail();
        msg = *m;
    }
    // The code is a whole number (or its text); anything else fails, with the envelope's message
    // when it has one.
    Json code = nullptr;
    if (const Json* c = json::find(map, "code"); c && (c->is_number_integer() || c->is_number_unsigned())) {
        code = *c;
    } else if (c && c->is_string()) {
        bool ok = false;
        const qint64 v = QString::fromStdString(c->get<std::string>()).trimmed().toLongLong(&ok, 10);
        if (!ok)
            return fail();
        code = v;
    } else if (c && !c->is_null()) {
        return fail();
    } else {
        return fail(msg.is_string() ? QString::fromStdString(msg.get<std::string>()) : QString());
    }
    auto take = [&map](const char* key) {
        auto it = map.find(key);
        return it == map.end() ? Json(nullptr) : std::move(it.value());
    };
    Json out = Json::object();
    out["code"] = std::move(code);
    out["msg"] = std::move(msg);
    out["data"] = take("data");
    out["errors"] = take("errors");
    response.data = std::move(out);
    return std::nullopt;
}
