#pragma once
#include <QValidator>

// The decimal input guard of number fields: digits with an optional minus sign and at most one
// decimal point; a number out of [min, max] is replaced by the bound ("100.0").
class NumberRangeValidator : public QValidator {
public:
    NumberRangeValidator(double min, double max, QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;

private:
    double m_min;
    double m_max;
};

class RegexUtil {
public:
    // The caller owns the validator (or gives it a parent).
    static QValidator* validatorFormatter(double min, double max, QObject* parent = nullptr);
    // A real number as the field shows it: 100 -> "100.0", 0.5 -> "0.5".
    static QString realText(double v);
};
