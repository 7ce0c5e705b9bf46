#pragma once
#include <QString>

// A service date-time text as "yyyy.MM.dd HH.mm"; empty when it does not parse.
QString formatDateTimeYmdhmDot(const QString& text);
