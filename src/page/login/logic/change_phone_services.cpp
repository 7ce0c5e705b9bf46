/*
 * Connects the change-of-phone requests to the auth provider and carries a new number into the
 * session. The requests are plain function objects, so one can be replaced without touching the
 * others; the static helpers work on the global user state or on a reply already received. Without
 * a registered GlobalBloc, reading gives an empty number and saving does nothing.
 */
#include "page/login/logic/change_phone_services.h"

#include "common/api/api_service.h"
#include "common/base/get.h"
#include "common/base/task_guard.h"
#include "common/global/global_bloc.h"
#include "common/service/sp_service.h"

ChangePhoneServices ChangePhoneServices::real() {
    ChangePhoneServices s;
    s.verifyPhone = [](QString phone, QString code) {
        return ApiService::to().authProvider().verifyPhone(std::move(phone), std::move(code));
    };
    s.setNewPhone = [](Json p) { return ApiService::to().authProvider().setNewPhone(std::move(p)); };
    s.bindPhoneOnAuthLoginAtParams = [](Json p) {
        return ApiService::to().authProvider().bindPhoneOnAuthLoginAtParams(std::move(p));
    };
    return s;
}

QString ChangePhoneServices::storedPhone() {
    GlobalBloc* bloc = Get::find<GlobalBloc>();
    return bloc ? bloc->state().userInfo().phone.value_or(QString()) : QString();
}

void ChangePhoneServices::saveNewPhone(const QString& phone) {
    GlobalBloc* bloc = Get::find<GlobalBloc>();
    if (!bloc)
        return;
    // Changes a copy and sets it back whole, so the other user fields survive and the session and
    // the storage get the same value.
    UserModelEntity user = bloc->state().userInfo();
    user.phone = phone;
    bloc->state().userInfo.set(user);
    if (Get::isRegistered<SpService>())
        startDetached(SpService::to().setObject(SpKeys::kUserInfo, user.toJson()),
                      QStringLiteral("kUserInfo"));
}

QString ChangePhoneServices::tokenOf(const Json& reply) {
    if (!reply.is_object())
        return {};
    // A token that is not a text counts as absent: {"token": 12} gives an empty string, where
    // get<std::string>() would throw.
    const auto it = reply.find("token");
    if (it == reply.end() || !it->is_string())
        return {};
    return QString::fromStdString(it->get<std::string>());
}
