#pragma once
// "消息": one row a notification with its sender, what happened, when, and the post's picture or
// text; a tap opens the post.
#include "common/base/page.h"
#include "page/tabbar/tabbar_community/message_list/message_list_logic.h"

#include <QPointer>

class MessageListPage : public Page {
    Q_OBJECT
public:
    explicit MessageListPage(QWidget* parent = nullptr);

    MessageListLogic* listLogic() const { return m_logic; }
    // One notification's row, as the list shows it.
    static QWidget* buildRow(const NotifiesEntity& notification, QPointer<MessageListLogic> logic);

protected:
    void build() override;

private:
    QPointer<MessageListLogic> m_logic;
};
