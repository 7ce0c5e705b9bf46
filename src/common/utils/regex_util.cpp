/*
 * Checks decimal text while it is typed, corrects numbers outside the range, and writes reals in
 * the form the field shows.
 */
#include "common/utils/regex_util.h"
#include <QRegularExpression>
#include <cmath>

NumberRangeValidator::NumberRangeValidator(double min, double max, QObject* parent)
    : QValidator(parent)
    , m_min(min)
    , m_max(max) {}

QValidator::State NumberRangeValidator::validate(QString& input, int& pos) const {
    // Each group of digits may be empty, so unfinished input such as "-" or "5." still matches.
    static const QRegularExpression number(QStringLiteral("^-?(([0-9]*)|(([0-9]*)\\.([0-9]*)))$"));
    if (input.isEmpty())
        return Acceptable;
    if (!number.match(input).hasMatch())
        return Invalid; // the field keeps its old text
    bool ok = false;
    const double a = input.toDouble(&ok);
    if (!ok)
        return Acceptable; // "-", "." or "-." while typing
    // The text is corrected in place: with a range of 0 to 100, "250" becomes "100.0" and the
    // cursor moves behind it.
    if (a < m_min || a > m_max) {
        input = RegexUtil::realText(a < m_min ? m_min : m_max);
        pos = static_cast<int>(input.size());
    }
    return Acceptable;
}

QValidator* RegexUtil::validatorFormatter(double min, double max, QObject* parent) {
    return new NumberRangeValidator(min, max, parent);
}

QString RegexUtil::realText(double v) {
    QString s = QString::number(v, 'g', QLocale::FloatingPointShortest);
    // 100 comes out as "100" and gets ".0"; exponent forms, infinities and NaN stay as they are.
    if (std::isfinite(v) && !s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')))
        s += QStringLiteral(".0");
    return s;
}
