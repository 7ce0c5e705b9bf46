#pragma once
// Controller of the feedback page ("意见反馈"): a type, a description and a contact, sent as typed.
#include "common/base/logic.h"
#include "page/tabbar/tabbar_mine/mine_actions.h"

#include <QStringList>

struct FeedbackItem {
    QString title;
};

struct FeedbackState {
    QString content;
    QString contact;
    // the position of the chosen item, which is what the service receives
    int selectIndex = 0;
    std::vector<FeedbackItem> items{{QStringLiteral("页面闪退")}, {QStringLiteral("操作体验")},
                                    {QStringLiteral("界面审美")}, {QStringLiteral("功能建议")},
                                    {QStringLiteral("内容举报")}, {QStringLiteral("其他反馈")}};
};

class FeedbackLogic : public Logic {
    Q_OBJECT
public:
    explicit FeedbackLogic(MineActions services = MineActions::real());

    FeedbackState state;

    void onClose() override { m_closed = true; }

    void didSelectAtIndex(int index);
    void setContent(const QString& text) { state.content = text; }
    void setContact(const QString& text) { state.contact = text; }
    // "提交"; awaitable for tests
    QCoro::Task<void> feedback();

Q_SIGNALS:
    // the view takes the focus off both fields
    void unFocusRequested();

private:
    MineActions m_services;
    bool m_closed = false;
};
