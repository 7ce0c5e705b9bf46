/*
 * Holds the state of a report sheet and sends the report. The kind chosen at construction decides
 * both the list of reasons and the shape of the JSON body. select() stores the reason, feedback()
 * combines it with the current user's id, and submit() sends the result and closes the sheet on
 * success.
 */
#include "widget/dialog/common/report_dialog_logic.h"

#include "common/api/api_common_provider.h"
#include "common/api/api_service.h"
#include "common/base/get.h"
#include "common/global/global_bloc.h"
#include "common/http/ui_hooks.h"

const QStringList& ReportDialogLogic::contentReasons() {
    static const QStringList r{QStringLiteral("含有政治敏感信息"), QStringLiteral("恶意刷屏"),
                               QStringLiteral("引战、煽动对立"),   QStringLiteral("欺诈骗钱"),
                               QStringLiteral("网络赌博"),         QStringLiteral("有暴力色情信息"),
                               QStringLiteral("内容疑似抄袭"),     QStringLiteral("传播封建迷信")};
    return r;
}

const QStringList& ReportDialogLogic::templateReasons() {
    static const QStringList r{QStringLiteral("未经授权使用"), QStringLiteral("侵权"),
                               QStringLiteral("盗用"),         QStringLiteral("版权"),
                               QStringLiteral("剽窃"),         QStringLiteral("相似度"),
                               QStringLiteral("来源未标注"),   QStringLiteral("内容疑似抄袭")};
    return r;
}

namespace {
// A missing id becomes an empty string, not 0, so it cannot pass for a real number.
QString idText(std::optional<qint64> id) {
    return id ? QString::number(*id) : QString();
}
} // namespace

// The contact joins user and target: user 12 and target 345 give "12_345", and without a user id
// "_345".
Json ReportDialogLogic::contentFeedback(const QString& reason, std::optional<qint64> userId,
                                        qint64 targetId) {
    Json j = Json::object();
    j["type"] = 5;
    j["content"] = reason;
    j["contact"] = QString(idText(userId) + QLatin1Char('_') + QString::number(targetId));
    return j;
}

// Here the underscore joins reason and detail in the content, and stays at the end when detail is
// empty. The contact is the user id alone.
Json ReportDialogLogic::templateFeedback(const QString& reason, const QString& detail,
                                         std::optional<qint64> userId) {
    Json j = Json::object();
    j["type"] = 5;
    j["content"] = QString(reason + QLatin1Char('_') + detail);
    j["contact"] = idText(userId);
    return j;
}

std::optional<qint64> ReportDialogLogic::currentUserId() {
    GlobalBloc* bloc = Get::find<GlobalBloc>();
    if (!bloc)
        return std::nullopt;
    return bloc->state().userInfo.value().id;
}

ReportDialogLogic::ReportDialogLogic(Kind kind, qint64 targetId, QObject* parent)
    : Logic(parent)
    , m_kind(kind)
    , m_targetId(targetId) {}

const QStringList& ReportDialogLogic::reasons() const {
    return m_kind == Kind::content ? contentReasons() : templateReasons();
}

// Choosing the current reason again returns early and causes no update.
void ReportDialogLogic::select(const QString& r) {
    if (reason == r)
        return;
    reason = r;
    update();
}

Json ReportDialogLogic::feedback() const {
    return m_kind == Kind::content ? contentFeedback(reason, currentUserId(), m_targetId)
                                   : templateFeedback(reason, detail, currentUserId());
}

QCoro::Task<bool> ReportDialogLogic::submit() {
    // The sheet's logic may be destroyed while the request is awaited, so members are touched
    // afterwards only once this pointer is checked.
    QPointer<ReportDialogLogic> self(this);
    UiHooks::loading();
    // Built before the wait, so a later change of reason or detail does not alter the report being
    // sent.
    const Json body = feedback();
    bool ok = false;
    // A sender, when set, takes the place of the API call; both yield the success flag.
    if (sender)
        ok = co_await sender(body);
    else
        ok = co_await ApiService::to().commonProvider().feedback(body);
    if (!self)
        co_return ok;
    if (!ok) {
        // the network layer has shown its error text; the sheet stays as it was
        UiHooks::dismiss();
        co_return false;
    }
    UiHooks::dismiss();
    UiHooks::toast(QStringLiteral("已提交举报"));
    if (close)
        close();
    co_return true;
}

// Runs onBlock first and then closes the sheet; without a callback it still closes.
void ReportDialogLogic::block(const std::function<void()>& onBlock) {
    if (onBlock)
        onBlock();
    if (close)
        close();
}
