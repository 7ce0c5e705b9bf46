/*
 * Formats byte counts and writes whole numbers as Chinese numerals. A numeral is built in layers:
 * chinese splits off multiples of 亿, belowYi splits at 万, and group writes up to four digits. The
 * leading flag travels down so that only the very start of the number may shorten 一十 to 十.
 */
#include "common/utils/int_extension.h"
#include <cmath>

namespace {
const QString kDigits[] = {QStringLiteral("零"), QStringLiteral("一"), QStringLiteral("二"),
                           QStringLiteral("三"), QStringLiteral("四"), QStringLiteral("五"),
                           QStringLiteral("六"), QStringLiteral("七"), QStringLiteral("八"),
                           QStringLiteral("九")};
const QString kUnits[] = {QString(), QStringLiteral("十"), QStringLiteral("百"), QStringLiteral("千")};

// 1..9999; a number that opens with 1 in the tens place reads "十…" only at its very start.
QString group(qint64 g, bool leading) {
    QString out;
    bool zero = false;
    for (int pos = 3; pos >= 0; --pos) {
        qint64 p = 1;
        for (int i = 0; i < pos; ++i)
            p *= 10;
        const int d = static_cast<int>((g / p) % 10);
        if (d == 0) {
            // Zeros are only remembered here and written before the next nonzero digit: 1001 gets
            // a single 零, and 100 gets none.
            zero = !out.isEmpty();
            continue;
        }
        if (zero)
            out += kDigits[0];
        zero = false;
        out += kDigits[d] + kUnits[pos];
    }
    // With leading set, 15 turns from "一十五" into "十五".
    if (leading && g >= 10 && g <= 19)
        out.remove(0, 1);
    return out;
}

// 1..99,999,999
QString belowYi(qint64 n, bool leading) {
    const qint64 wan = n / 10000;
    const qint64 rest = n % 10000;
    QString out;
    if (wan > 0)
        out = group(wan, leading) + QStringLiteral("万");
    if (rest > 0) {
        // A gap below 万 needs its own 零: 10010 leaves a rest of 10 and gives "一万零一十".
        if (wan > 0 && rest < 1000)
            out += kDigits[0];
        out += group(rest, leading && wan == 0);
    }
    return out;
}

QString chinese(qint64 n, bool leading) {
    constexpr qint64 yi = 100000000;
    if (n < yi)
        return belowYi(n, leading);
    // Recursion covers counts of 亿 that themselves reach 亿.
    QString out = chinese(n / yi, leading) + QStringLiteral("亿");
    const qint64 rest = n % yi;
    if (rest > 0) {
        // 100000005 leaves 5, hence "一亿零五".
        if (rest < yi / 10)
            out += kDigits[0];
        out += belowYi(rest, false);
    }
    return out;
}
} // namespace

QString IntExtension::formatBytesSize(qint64 bytes) {
    double b = static_cast<double>(bytes);
    if (b <= 0)
        return QStringLiteral("0B");
    static const char* const units[] = {"B", "K", "M", "G"};
    int i = 0;
    // The comparison is strict, so 1024 stays "1024B" while 1536 becomes "1.50K".
    while (b > 1024 && i < 3) {
        b /= 1024;
        ++i;
    }
    const QString number =
        i == 0 ? QString::number(static_cast<qint64>(std::ceil(b))) : QString::number(b, 'f', 2);
    return number + QLatin1String(units[i]);
}

QString IntExtension::numberToChinese(qint64 n) {
    if (n < 0)
        return {};
    if (n == 0)
        return kDigits[0];
    return chinese(n, true);
}
