/*
 * Gathers a post with its author, pictures, tags, likes and comments, and converts the whole tree
 * to and from JSON. visit() names the fields for both directions, and the nested records bring
 * their own lists. Both parsing functions finish with withFlags(), so a parsed post has its three
 * state flags set, while a default-constructed one doesn't.
 */
#pragma once
#include "page/tabbar/tabbar_community/model/comment_entity.h"
#include "page/tabbar/tabbar_community/model/comment_like.h"
#include "page/tabbar/tabbar_community/model/moment_medias_info.h"
#include "page/tabbar/tabbar_community/model/moment_tags.h"
#include "page/tabbar/tabbar_community/model/user.h"

// One post. A list that is absent stays absent. The three flags read as 0 when missing; a post
// the program builds itself (a notification's stub) leaves them absent until it is read.
struct MomentPostInfo {
    std::optional<qint64> id;
    std::optional<qint64> userId;
    std::optional<QString> content;
    // Absent and empty are different states here: no value means the list wasn't given, an empty
    // vector means it was given with no entries.
    std::optional<std::vector<qint64>> tagIds;
    std::optional<std::vector<qint64>> mediaIds;
    std::optional<qint64> userAnonymous; // 1: posted anonymously
    std::optional<qint64> shareCount;
    std::optional<qint64> followCount;
    std::optional<qint64> commentCount;
    std::optional<qint64> likeCount;
    std::optional<QString> reviewStatus;
    std::optional<QString> reviewResult;
    std::optional<QString> status;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<User> user;
    std::optional<std::vector<MomentMediasInfo>> medias;
    std::optional<std::vector<MomentTags>> tags;
    std::optional<std::vector<CommentLike>> likes;
    std::optional<std::vector<CommentEntity>> comments;
    // Check for a value before reading this and the next two on a post that didn't come from the
    // parsing functions.
    std::optional<qint64> isLike;
    std::optional<qint64> isFollow;
    std::optional<qint64> isFavorite;

    // Local: the card shows the whole text.
    bool isExpanded = false;

    // isExpanded isn't listed, so a post that is written and read back starts folded again.
    template <class V> void visit(V& v) {
        v("id", id);
        v("userId", userId);
        v("content", content);
        v("tagIds", tagIds);
        v("mediaIds", mediaIds);
        v("userAnonymous", userAnonymous);
        v("shareCount", shareCount);
        v("followCount", followCount);
        v("commentCount", commentCount);
        v("likeCount", likeCount);
        v("reviewStatus", reviewStatus);
        v("reviewResult", reviewResult);
        v("status", status);
        v("createdAt", createdAt);
        v("updatedAt", updatedAt);
        v("user", user);
        v("medias", medias);
        v("tags", tags);
        v("likes", likes);
        v("comments", comments);
        v("isLike", isLike);
        v("isFollow", isFollow);
        v("isFavorite", isFavorite);
    }

    // The defaults are applied here and in tryFromJson(), not in visit(), so calling
    // json::readRecord directly would bypass them.
    static MomentPostInfo fromJson(const Json& j) { return withFlags(json::readRecord<MomentPostInfo>(j)); }
    static std::optional<MomentPostInfo> tryFromJson(const Json& j) {
        auto p = json::readRecordStrict<MomentPostInfo>(j);
        // The flags are filled only on success; a rejected record stays empty and isn't turned
        // into a blank post.
        if (p)
            *p = withFlags(std::move(*p));
        return p;
    }
    Json toJson() const { return json::writeRecord(*this); }

private:
    // Values that are present are kept. A post with isFollow 1 and the other two missing comes out
    // as isLike 0, isFollow 1, isFavorite 0.
    static MomentPostInfo withFlags(MomentPostInfo p) {
        p.isLike = p.isLike.value_or(0);
        p.isFollow = p.isFollow.value_or(0);
        p.isFavorite = p.isFavorite.value_or(0);
        return p;
    }
};
