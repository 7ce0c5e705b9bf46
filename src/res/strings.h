#pragma once
// The translation table and its lookup: the current locale's table, then a table of the same
// language, then the fallback locale (en_US), then the key itself.
#include <QString>
#include <map>
#include <vector>

class Strings {
public:
    using Table = std::vector<std::pair<QString, QString>>; // key → text, in table order

    static const std::map<QString, Table>& keys();

    static QString fallbackLocale() { return QStringLiteral("en_US"); }
    static QString currentLocale();
    static void setCurrentLocale(const QString& locale);

    static QString tr(const QString& key);
    static QString tr(const QString& key, const QString& locale);
};

// Shorthand used by callers: "unknownError".tr in the original naming.
inline QString trKey(const QString& key) {
    return Strings::tr(key);
}
