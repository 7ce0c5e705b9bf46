/*
 * Links two users by id and can carry a short InviterUser record for each side. The ids and the
 * nested records are separate optional fields, so an id may be present without its user record.
 */
#pragma once
#include "model/user/inviter_user.h"

// An accepted invitation.
struct InvitesEntity {
    std::optional<qint64> id;
    std::optional<qint64> inviterId;
    std::optional<qint64> inviteeId;
    std::optional<QString> createdAt;
    std::optional<InviterUser> inviteeUser;
    std::optional<InviterUser> inviterUser;

    template <class V> void visit(V& v) {
        v("id", id);
        v("inviterId", inviterId);
        v("inviteeId", inviteeId);
        v("createdAt", createdAt);
        v("inviteeUser", inviteeUser);
        v("inviterUser", inviterUser);
    }
    static InvitesEntity fromJson(const Json& j) { return json::readRecord<InvitesEntity>(j); }
    Json toJson() const { return json::writeRecord(*this); }
};
