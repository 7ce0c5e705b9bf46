/*
 * Decides whether a reply counts as a success and turns a failure into a text for the user.
 * onResponse() lets DioUtil::handleResponse() go first, then reads code and msg from response.data
 * and builds a badResponse error when the code is refused. onError() takes its text from
 * fromDioError() and passes the error on only when there was a reply with a status below 500.
 */
#include "common/http/response_interceptor.h"

#include "common/base/get.h"
#include "common/global/global_bloc.h"
#include "common/http/dio_util.h"
#include "common/http/ui_hooks.h"
#include "res/strings.h"

namespace {
QString unknownError() {
    return Strings::tr(QStringLiteral("unknownError"));
}
QString orUnknown(const QString& s) {
    return s.isEmpty() ? unknownError() : s;
}
// A refusal of a token that is no longer the session's (the user logged out or in again while the
// request was under way, or a logout is telling the service) says nothing about the session the
// user has now.
bool refusedAnEndedSession(const DioError& error) {
    if (!error.response || error.response->statusCode != 401)
        return false;
    const QString sent = error.requestOptions.headers.value(QStringLiteral("Authorization"));
    if (sent.isEmpty())
        return false;
    // During a logout the token sent may still equal the current one, so this flag is checked
    // before the tokens are compared.
    GlobalBloc* bloc = Get::find<GlobalBloc>();
    if (bloc && bloc->state().endingSession)
        return true;
    // Without a bloc the current token is empty, so a request that carried a token counts as one
    // of an ended session.
    const QString current = bloc ? bloc->state().accessToken : QString();
    return sent != QStringLiteral("Bearer ") + current;
}
} // namespace

bool ResponseInterceptor::isCheckUrl(const QString& address) {
    static const QStringList exempt; // empty: every reply is checked
    for (const QString& e : exempt)
        if (address.contains(e))
            return false;
    return true;
}

QCoro::Task<std::optional<DioError>> ResponseInterceptor::onResponse(Response& response) {
    if (auto failure = DioUtil::handleResponse(response))
        co_return failure;
    // Only an integer 0 is a success: a missing code, the string "0" and 0.0 are all refused.
    const Json* code = json::find(response.data, "code");
    const bool success = code && code->is_number_integer() && code->get<qint64>() == 0;
    if (!success && isCheckUrl(response.requestOptions.uri().toString())) {
        QString msg;
        if (const Json* m = json::find(response.data, "msg"); m && m->is_string())
            msg = QString::fromStdString(m->get<std::string>());
        // The error gets a copy, so the caller's response keeps its body and data.
        Response copy = response;
        co_return DioError::badResponse(response.requestOptions, std::move(copy), orUnknown(msg));
    }
    co_return std::nullopt;
}

QCoro::Task<bool> ResponseInterceptor::onError(DioError& error) {
    const QString text = fromDioError(error);
    const QString tag = error.requestOptions.extraString("requestTag");
    // The tag must be present as well as equal: a missing one reads as an empty string and would
    // match an empty route.
    if (json::find(error.requestOptions.extra, "requestTag") && tag == UiHooks::route() &&
        error.requestOptions.extraBool("showLoading", true) && !refusedAnEndedSession(error))
        UiHooks::toast(text);
    // A 404 goes on to the next error handler; a 500, or no reply at all, ends the chain.
    const bool end = !error.response || error.response->statusCode > 499;
    co_return !end;
}

QString ResponseInterceptor::fromDioError(const DioError& e) {
    // Checked before the type, so a socket failure gives the network text whatever type the error
    // carries.
    if (e.socketError)
        return Strings::tr(QStringLiteral("networkConnectionException"));
    switch (e.type) {
    case DioErrorType::connectionTimeout:
        return Strings::tr(QStringLiteral("connectionTimeout"));
    case DioErrorType::sendTimeout:
        return Strings::tr(QStringLiteral("sendTimeout"));
    case DioErrorType::receiveTimeout:
        return Strings::tr(QStringLiteral("receiveTimeout"));
    case DioErrorType::badResponse: {
        if (!e.response)
            return unknownError();
        switch (e.response->statusCode) {
        // A 200 or 201 can get here because onResponse() refuses envelopes by their code, whatever
        // the HTTP status.
        case 200:
        case 201:
        case 400:
        case 401:
        case 403:
        case 404:
        case 405:
        case 422:
            return orUnknown(e.message);
        case 500:
        case 502:
        case 503:
        case 505:
            // The status number itself is the key of the text.
            return Strings::tr(QString::number(e.response->statusCode));
        default:
            return orUnknown(e.response->statusMessage);
        }
    }
    case DioErrorType::cancel:
        return Strings::tr(QStringLiteral("requestCancel"));
    case DioErrorType::badCertificate:
    case DioErrorType::connectionError:
        return orUnknown(e.message);
    case DioErrorType::unknown:
        break;
    }
    return unknownError();
}
