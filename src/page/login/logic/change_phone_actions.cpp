/*
 * Reads and updates the phone of the user held by GlobalBloc, and takes the token out of a reply.
 */
#include "page/login/logic/change_phone_actions.h"

#include "common/base/get.h"
#include "common/base/task_guard.h"
#include "common/global/global_bloc.h"
#include "common/service/sp_service.h"

QString ChangePhone::storedPhone() {
    GlobalBloc* bloc = Get::find<GlobalBloc>();
    return bloc ? bloc->state().userInfo().phone.value_or(QString()) : QString();
}

void ChangePhone::saveNewPhone(const QString& phone) {
    GlobalBloc* bloc = Get::find<GlobalBloc>();
    if (!bloc)
        return;
    // A changed copy is set back whole, so listeners on userInfo are told.
    UserModelEntity user = bloc->state().userInfo();
    user.phone = phone;
    bloc->state().userInfo.set(user);
    // Without SpService the new phone is kept in memory only.
    if (Get::isRegistered<SpService>())
        startDetached(SpService::to().setObject(SpKeys::kUserInfo, user.toJson()),
                      QStringLiteral("kUserInfo"));
}

QString ChangePhone::tokenOf(const Json& reply) {
    if (!reply.is_object())
        return {};
    const auto it = reply.find("token");
    // The type is checked first because get throws on a non-string such as a number.
    if (it == reply.end() || !it->is_string())
        return {};
    return QString::fromStdString(it->get<std::string>());
}
