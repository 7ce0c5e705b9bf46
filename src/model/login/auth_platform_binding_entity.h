/*
 * Carries one bound account between JSON and memory: visit pairs the JSON keys with the members,
 * and fromJson and toJson pass the record to the shared json helpers. Fields are optional, so test
 * one before reading its value.
 */
#pragma once
#include "common/utils/json_util.h"

// One open-platform account bound to the user.
struct AuthPlatformBindingEntity {
    std::optional<qint64> id;
    std::optional<qint64> userId;
    std::optional<QString> platform;
    std::optional<QString> nickname;
    std::optional<QString> avatarUrl;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    template <class V> void visit(V& v) {
        v("id", id);
        v("userId", userId);
        v("platform", platform);
        v("nickname", nickname);
        v("avatarUrl", avatarUrl);
        v("createdAt", createdAt);
        v("updatedAt", updatedAt);
    }
    static AuthPlatformBindingEntity fromJson(const Json& j) {
        return json::readRecord<AuthPlatformBindingEntity>(j);
    }
    Json toJson() const { return json::writeRecord(*this); }
};
