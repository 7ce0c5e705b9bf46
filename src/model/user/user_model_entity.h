/*
 * Converts a user record to and from JSON and gives the "no user" state a test, by comparing with
 * a default-built record.
 */
#pragma once
#include "common/utils/json_util.h"

// A user: the logged-in user's own record or another user's public record. An empty record
// (every field null) stands for "no user".
struct UserModelEntity {
    std::optional<qint64> id;
    std::optional<QString> nickname;
    std::optional<QString> avatarUrl;
    std::optional<QString> phone;
    std::optional<QString> status;
    std::optional<QString> wechat;
    std::optional<QString> inviteCode;
    std::optional<QString> intro;
    std::optional<QString> role;
    std::optional<QString> signature;
    std::optional<QString> backgroundUrl;

    // A new field needs its line here too, or the JSON conversions pass it by.
    template <class V> void visit(V& v) {
        v("id", id);
        v("nickname", nickname);
        v("avatarUrl", avatarUrl);
        v("phone", phone);
        v("status", status);
        v("wechat", wechat);
        v("inviteCode", inviteCode);
        v("intro", intro);
        v("role", role);
        v("signature", signature);
        v("backgroundUrl", backgroundUrl);
    }

    static UserModelEntity fromJson(const Json& j) { return json::readRecord<UserModelEntity>(j); }
    Json toJson() const { return json::writeRecord(*this); }
    QString toString() const { return json::dumpString(toJson()); }

    // One set field is enough to make the record non-empty, even if it holds an empty text or an
    // id of 0.
    bool isEmpty() const { return *this == UserModelEntity{}; }
    bool operator==(const UserModelEntity&) const = default;
};
