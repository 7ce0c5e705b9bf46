#pragma once
// One post as a row of a post list: author, folded text, pictures, topics, time with the delete
// and options buttons, likers and a preview of the comments. It keeps no state: the fold flags
// live on the records, and the owner stores a changed record through onChanged.
#include "page/tabbar/tabbar_community/model/moment_post_info.h"

#include <QPointer>
#include <QWidget>
#include <functional>

struct ContentItemCallbacks {
    std::function<void(QWidget* optionsButton)> onOptions;
    std::function<void(bool confirm)> onDelete;
    std::function<void()> onUpdate;
    std::function<void()> onRefresh;
    // A fold flag changed: the record to keep.
    std::function<void(const MomentPostInfo&)> onChanged;
    bool popBeforeOpen = false;
};

// What the card reaches outside itself: the session and the window's pages and sheets; current()
// gives the app's. Blocking an author goes through the community provider.
struct ContentItemEnv {
    std::optional<qint64> loggedUserId;
    bool isLogin = false;
    std::function<void(const QString&)> toast;
    std::function<void(const QString&)> toNamed;
    std::function<void()> closeCurrent;
    std::function<void(qint64 userId)> openUserPosts;
    std::function<void(const MomentTags&)> openTopic;
    std::function<void(qint64 postId)> openLikes;
    std::function<void(const MomentPostInfo&, std::function<void(const QVariant&)> onResult)> openDetail;
    std::function<void(qint64 contentId, std::function<void()> onBlock)> report;

    static ContentItemEnv current();
};

class ContentItemWidget : public QWidget {
    Q_OBJECT
public:
    ContentItemWidget(MomentPostInfo contentItem, ContentItemCallbacks callbacks, ContentItemEnv env,
                      QWidget* parent = nullptr);

    const MomentPostInfo& contentItem() const { return m_post; }

    // The tap targets, reachable by object name for tests and accessibility.
    void tapAvatar();
    void tapNameRow();
    void tapReport();
    void toggleText();
    void tapLikesLine();
    void tapLiker(int index);
    void tapCommentName(int comment, bool receiver);
    void tapComment(int comment);
    void toggleComment(int comment);
    void toCommentDetail();

private:
    void build();
    void openUserPosts(qint64 userId);
    QWidget* buildPictures();
    QWidget* buildBox();

    MomentPostInfo m_post;
    ContentItemCallbacks m_cb;
    ContentItemEnv m_env;
};
