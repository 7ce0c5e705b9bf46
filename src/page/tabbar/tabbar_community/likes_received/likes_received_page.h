#pragma once
// "收到的赞": who liked one post, with the time of each like. Its controller sits under a tag of
// the time and the post's id, so pages of two posts keep their own.
#include "common/base/page.h"
#include "page/tabbar/tabbar_community/likes_received/likes_received_logic.h"

#include <QPointer>

class LikesReceivedPage : public Page {
    Q_OBJECT
public:
    explicit LikesReceivedPage(QVariant argument, QWidget* parent = nullptr);

    const QString& tag() const { return m_tag; }
    LikesReceivedLogic* likesLogic() const { return m_logic; }

protected:
    void build() override;

private:
    QString m_tag;
    QPointer<LikesReceivedLogic> m_logic;
};
