#pragma once
// The input checks every login front end shares.
#include "common/utils/json_util.h"

#include <QString>
#include <optional>

namespace LoginChecks {
// 9 to 16 characters of digits with an optional "+", bracketed area code, dashes, spaces, dots
// or slashes.
bool isPhoneNumber(const QString& text);
// Exactly 11 characters that pass isPhoneNumber; no trimming.
bool phoneIsEnable(const QString& phone);
// The toast that stops an SMS login of the dialog, or an empty text when it may be sent.
QString smsLoginProblem(const QString& phone, const QString& code);
// A pasted or typed code reduced to its digits and cut to maxLength.
QString cleanCode(const QString& text, int maxLength);
// The reply's "accessToken" when it is a non-empty text.
std::optional<QString> accessTokenOf(const std::optional<Json>& reply);
} // namespace LoginChecks
