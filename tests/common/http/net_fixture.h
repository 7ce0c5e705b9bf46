/*
 * Builds the surroundings in which HTTP tests run and takes them down again. NetEnv fills the
 * shared Get registry in dependency order, then points the static UI hooks at its own members, so
 * a test can read what the client would have shown. Its lifetime is the lifetime of those
 * services, so one instance at a time is the rule. makeJwt supplies tokens with a chosen expiry.
 */
#pragma once
// The local test server and the services the shared client needs, with the user-interface hooks
// captured.
#include "common/base/get.h"
#include "common/global/global_bloc.h"
#include "common/http/dio_util.h"
#include "common/http/ui_hooks.h"
#include "common/service/sp_service.h"
#include "test_server.h"
#include "test_wait.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>

// Registers SpService (memory secrets), GlobalBloc and DioUtil; hooks record toasts and navigation.
struct NetEnv {
    QTemporaryDir dir;
    QStringList toasts;
    QString route = QStringLiteral("/tabBarPage");
    QStringList navigations;
    int loadingShown = 0;
    int loadingDismissed = 0;

    explicit NetEnv(const QString& token = {}) {
        Get::removeAll();
        auto sp =
            std::make_unique<SpService>(std::make_unique<MemorySecretStore>(), dir.filePath("prefs.ini"));
        testkit::waitFor(sp->init());
        Get::put<SpService>(std::move(sp));
        // The token is stored before GlobalBloc is built below, so that the new state starts
        // logged in.
        if (!token.isEmpty())
            testkit::waitFor(SpService::to().setString(SpKeys::kAppToken, token));
        auto dio = std::make_unique<DioUtil>();
        testkit::waitFor(dio->init());
        Get::put<DioUtil>(std::move(dio));
        GlobalBloc::deleteTokenInterceptors = [] { DioUtil::to().deleteTokenInterceptors(); };
        Get::put<GlobalBloc>(std::make_unique<GlobalBloc>(std::make_unique<GlobalState>()));
        if (!token.isEmpty())
            DioUtil::to().setTokenInterceptors();
        UiHooks::currentRoute = [this] { return route; };
        UiHooks::showToast = [this](const QString& t) { toasts << t; };
        UiHooks::showLoading = [this] { ++loadingShown; };
        UiHooks::dismissLoading = [this] { ++loadingDismissed; };
        // Leaving "/a" as the stop and going to "/b" is recorded as "/a > /b", and later
        // currentRoute calls answer "/b".
        UiHooks::offNamedUntil = [this](const QString& name, const QString& until) {
            navigations << until + QStringLiteral(" > ") + name;
            route = name;
        };
    }
    // The hooks hold this object's address, so they are cleared before its members are destroyed.
    ~NetEnv() {
        UiHooks::currentRoute = nullptr;
        UiHooks::showToast = nullptr;
        UiHooks::showLoading = nullptr;
        UiHooks::dismissLoading = nullptr;
        UiHooks::offNamedUntil = nullptr;
        // the hook names this environment's DioUtil, which goes with it
        GlobalBloc::deleteTokenInterceptors = nullptr;
        Get::removeAll();
    }
};

// The third part encodes a fixed word, so the token suits code that reads exp, not code that
// verifies the signature.
inline QString makeJwt(qint64 exp) {
    auto part = [](const QByteArray& s) {
        return QString::fromLatin1(
            s.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    return part(R"({"alg":"HS256","typ":"JWT"})") + '.' +
           part(QByteArray(R"({"sub":"7","exp":)") + QByteArray::number(exp) + '}') + '.' + part("signature");
}
