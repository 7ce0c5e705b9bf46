#pragma once
// The requests of both change-of-phone front ends (tests replace them), and what a changed or
// newly bound phone does to the session.
#include "common/utils/json_util.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <optional>

struct ChangePhoneServices {
    // number, code; the answer's data holds the one-time "token"
    std::function<QCoro::Task<std::optional<Json>>(QString, QString)> verifyPhone;
    std::function<QCoro::Task<std::optional<Json>>(Json)> setNewPhone;
    std::function<QCoro::Task<std::optional<Json>>(Json)> bindPhoneOnAuthLoginAtParams;
    // the success message (empty: the network layer's toast)
    std::function<void(const QString& text)> showSuccess;
    static ChangePhoneServices real();

    static inline const QString kVerifyOldPhone = QStringLiteral("verify_old_phone");
    static inline const QString kBindNewPhone = QStringLiteral("bind_new_phone");
    static inline const QString kBindAuthPhone = QStringLiteral("bind_auth_phone");

    // The current user's phone; empty when absent or nobody is logged in.
    static QString storedPhone();
    // Sets the current user's phone and writes the whole user to "kUserInfo" (not awaited).
    static void saveNewPhone(const QString& phone);
    // The one-time "token" of a verification answer ("" when it holds none).
    static QString tokenOf(const Json& reply);
};
