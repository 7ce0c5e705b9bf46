#pragma once
// State of the phone-layout change-of-phone page. The resend countdown (its timer, seconds,
// label and counting flag) is the controller's SmsCodeFlow.
#include "common/base/rx.h"

#include <QString>

struct UserChangePhoneState {
    QString phone;
    QString code;
    // the number has 11 characters and the code exactly 4
    Rx<bool> isNextEnable{false};
    // the one-time token of the verification step
    QString token;
    Rx<bool> isNewPhoneStep{false};
};
