/*
 * Checks the form and sends it to the service, and keeps the chosen type. The page writes each
 * field's text into the state as it changes, so feedback() reads only the state.
 */
#include "page/tabbar/tabbar_mine/feedback/feedback_logic.h"

#include "common/api/api_service.h"
#include "common/http/ui_hooks.h"

#include <QPointer>

FeedbackLogic::FeedbackLogic(MineActions services)
    : m_services(std::move(services)) {}

void FeedbackLogic::didSelectAtIndex(int index) {
    if (index < 0 || index >= static_cast<int>(state.items.size()))
        return;
    state.selectIndex = index;
    // Only the "types" section is refreshed, so the text fields keep their cursor and focus.
    update({QStringLiteral("types")});
}

QCoro::Task<void> FeedbackLogic::feedback() {
    QPointer<FeedbackLogic> self(this);
    Q_EMIT unFocusRequested();
    if (state.content.isEmpty()) {
        UiHooks::toast(QStringLiteral("请添加反馈意见"));
        co_return;
    }
    if (state.contact.isEmpty()) {
        UiHooks::toast(QStringLiteral("请填写联系方式"));
        co_return;
    }
    UiHooks::loading();
    // sent exactly as typed: spaces are part of what the user wrote
    Json params = Json::object();
    params["type"] = state.selectIndex;
    params["content"] = state.content;
    params["contact"] = state.contact;
    const bool ok = co_await api::call(&ApiCommonProvider::feedback, std::move(params));
    UiHooks::dismiss();
    // The request can outlast the page; success is announced only while the logic is still open.
    if (ok && self && !m_closed)
        UiHooks::toast(QStringLiteral("反馈成功"));
}
