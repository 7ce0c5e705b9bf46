#pragma once
// The like / favourite / comment bar beside a post's more button. It changes the like and the
// favourite on the service and only then on the post and the opener (no optimistic change);
// the comment action belongs wholly to the opener.
#include "page/tabbar/tabbar_community/model/moment_post_info.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <functional>

// What the options bar asks of the window: the login flag and navigation. Likes and favourites
// go through the community provider (api::call on ApiCommunityProvider).
struct CommentOptionsActions {
    std::function<bool()> isLogin;
    // Opens a named route ("/loginPage").
    std::function<void(const QString&)> toNamed;

    // Empty members get the app's own; toNamed stays empty (the view installs the router's).
    CommentOptionsActions withDefaults() &&;
};

class CommentOptionsLogic : public QObject {
    Q_OBJECT
public:
    static inline const QString kLoginRoute = QStringLiteral("/loginPage");

    CommentOptionsLogic(MomentPostInfo contentItem, std::function<void()> onComment,
                        std::function<void(bool)> onLike, std::function<void(bool)> onFavorite,
                        CommentOptionsActions deps = {}, QObject* parent = nullptr);

    const MomentPostInfo& contentItem() const { return m_item; }
    bool isLiked() const { return m_item.isLike.value_or(0) != 0; }
    bool isFavorite() const { return m_item.isFavorite.value_or(0) != 0; }
    QString likeIcon() const;
    QString favoriteIcon() const;
    static QString commentIcon();

    QCoro::Task<void> like();
    QCoro::Task<void> favorite();
    void comment();

Q_SIGNALS:
    // After an accepted change: the bar redraws its icons.
    void changed();

private:
    MomentPostInfo m_item;
    std::function<void()> m_onComment;
    std::function<void(bool)> m_onLike;
    std::function<void(bool)> m_onFavorite;
    CommentOptionsActions m_deps;
};
