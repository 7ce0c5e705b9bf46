/*
 * Turns a date-time text into display form by passing DateUtil a fixed pattern.
 */
#include "common/utils/model_helper.h"
#include "common/utils/date_util.h"

QString formatDateTimeYmdhmDot(const QString& text) {
    return DateUtil::formatDateStr(text, QStringLiteral("yyyy.MM.dd HH.mm"));
}
