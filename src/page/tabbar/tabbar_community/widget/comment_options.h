#pragma once
// The dark bar "收藏" | "点赞" | "评论" shown beside a post's more button; the opener shows and
// closes it. Each third of the bar, empty space included, takes the tap.
#include "page/tabbar/tabbar_community/widget/comment_options_logic.h"

#include <QWidget>

class CommentOptions : public QWidget {
    Q_OBJECT
public:
    enum class Part { favorite, like, comment };

    CommentOptions(MomentPostInfo contentItem, std::function<void()> onComment,
                   std::function<void(bool)> onLike, std::function<void(bool)> onFavorite,
                   CommentOptionsActions deps = {}, QWidget* parent = nullptr);

    CommentOptionsLogic* logic() const { return m_logic; }
    void tap(Part part);
    static QString label(Part part);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    CommentOptionsLogic* m_logic;
};
