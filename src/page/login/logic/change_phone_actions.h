#pragma once
// What the window does for both change-of-phone front ends (tests set it), and what a changed or
// newly bound phone does to the session. The requests go through the auth provider.
#include "common/utils/json_util.h"

#include <QString>
#include <functional>

struct ChangePhoneActions {
    // the success message (empty: the network layer's toast)
    std::function<void(const QString& text)> showSuccess;
};

namespace ChangePhone {
inline const QString kVerifyOldPhone = QStringLiteral("verify_old_phone");
inline const QString kBindNewPhone = QStringLiteral("bind_new_phone");
inline const QString kBindAuthPhone = QStringLiteral("bind_auth_phone");

// The current user's phone; empty when absent or nobody is logged in.
QString storedPhone();
// Sets the current user's phone and writes the whole user to "kUserInfo" (not awaited).
void saveNewPhone(const QString& phone);
// The one-time "token" of a verification answer ("" when it holds none).
QString tokenOf(const Json& reply);
} // namespace ChangePhone
