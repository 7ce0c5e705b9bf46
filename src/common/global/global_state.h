#pragma once
#include "common/base/rx.h"
#include "model/user/user_model_entity.h"
#include "res/ui_colors.h"

// The login session, read from the preferences at construction.
struct GlobalState {
    Rx<ColorSwatch> themeColor;
    bool privacyAuthorized = false;
    Rx<bool> isLogin;
    QString accessToken;
    bool endingSession = false; // a logout is telling the service; refusals of the token are expected
    QString cookie;
    Rx<UserModelEntity> userInfo;
    Rx<bool> legalValueRequested;

    GlobalState();

    // Marks the settings as requested and asks the service for them without waiting.
    void getLegalValue();
    // Set by the network layer: fetches the service's settings (not awaited).
    static inline std::function<void()> requestSettings;
};
