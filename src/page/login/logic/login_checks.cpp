/*
 * Stateless functions that judge phone numbers, codes and login replies. The phone checks build on
 * each other, from isPhoneNumber up to smsLoginProblem, while cleanCode filters its input instead
 * of rejecting it.
 */
#include "page/login/logic/login_checks.h"

#include <QRegularExpression>

namespace LoginChecks {

bool isPhoneNumber(const QString& text) {
    if (text.size() < 9 || text.size() > 16)
        return false;
    // At least one digit must follow the optional signs and bracket: "(010)1234567" matches,
    // "----------" does not.
    static const QRegularExpression re(QStringLiteral(R"(^[+]*[(]{0,1}[0-9]{1,4}[)]{0,1}[-\s\./0-9]*$)"));
    return re.match(text).hasMatch();
}

bool phoneIsEnable(const QString& phone) {
    return phone.size() == 11 && isPhoneNumber(phone);
}

QString smsLoginProblem(const QString& phone, const QString& code) {
    // Only the first problem is reported. With a valid phone, "123" asks to check the code and
    // "1234" passes.
    if (!phoneIsEnable(phone))
        return QStringLiteral("请检查手机号");
    if (code.isEmpty())
        return QStringLiteral("请输入验证码");
    if (code.size() < 4)
        return QStringLiteral("请检查验证码");
    return {};
}

QString cleanCode(const QString& text, int maxLength) {
    QString out;
    for (const QChar c : text) {
        // Counts the digits kept, not the characters read: "12-34 56" with a maximum of 4 gives
        // "1234".
        if (out.size() >= maxLength)
            break;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out.append(c);
    }
    return out;
}

std::optional<QString> accessTokenOf(const std::optional<Json>& reply) {
    if (!reply || !reply->is_object())
        return std::nullopt;
    const auto it = reply->find("accessToken");
    if (it == reply->end() || !it->is_string())
        return std::nullopt;
    const QString token = QString::fromStdString(it->get<std::string>());
    if (token.isEmpty())
        return std::nullopt;
    return token;
}

} // namespace LoginChecks
