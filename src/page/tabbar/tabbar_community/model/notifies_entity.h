/*
 * Carries everything a message row needs: who sent it, which post it concerns, the texts and an
 * optional picture. visit() maps the fields to JSON in both directions, with the two users and the
 * media as nested records. All fields are optional, so a reader must supply its own fallback.
 */
#pragma once
#include "page/tabbar/tabbar_community/model/moment_medias_info.h"
#include "page/tabbar/tabbar_community/model/user.h"

// One notification: a like ("post_like"), a comment ("post_comment") or a reply (anything else).
struct NotifiesEntity {
    std::optional<qint64> id;
    // Unknown or missing types aren't rejected on parsing; the text is stored as received and
    // interpreted later.
    std::optional<QString> type;
    std::optional<qint64> receiveUserId;
    std::optional<qint64> receiveUserAnonymous;
    std::optional<qint64> sendUserId;
    // 1 makes the message row show the anonymous avatar and tag, even if sendUser is filled in.
    std::optional<qint64> sendUserAnonymous;
    std::optional<qint64> postId;
    std::optional<qint64> commentId;
    std::optional<qint64> mediaId;
    // Shown in the row's box when media has no usable address.
    std::optional<QString> postContent;
    std::optional<QString> commentContent;
    std::optional<qint64> read;
    std::optional<QString> createdAt;
    std::optional<User> receiveUser;
    std::optional<User> sendUser;
    std::optional<MomentMediasInfo> media;

    template <class V> void visit(V& v) {
        v("id", id);
        v("type", type);
        v("receiveUserId", receiveUserId);
        v("receiveUserAnonymous", receiveUserAnonymous);
        v("sendUserId", sendUserId);
        v("sendUserAnonymous", sendUserAnonymous);
        v("postId", postId);
        v("commentId", commentId);
        v("mediaId", mediaId);
        v("postContent", postContent);
        v("commentContent", commentContent);
        v("read", read);
        v("createdAt", createdAt);
        v("receiveUser", receiveUser);
        v("sendUser", sendUser);
        v("media", media);
    }

    static NotifiesEntity fromJson(const Json& j) { return json::readRecord<NotifiesEntity>(j); }
    static std::optional<NotifiesEntity> tryFromJson(const Json& j) {
        return json::readRecordStrict<NotifiesEntity>(j);
    }
    Json toJson() const { return json::writeRecord(*this); }
};
