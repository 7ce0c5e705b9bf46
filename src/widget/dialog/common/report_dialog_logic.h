#pragma once
// The rules of the report sheets: the reasons, the feedback record sent for a report, and the
// submit and block steps. The sender is the common provider's feedback call unless a test sets one.
#include "common/base/logic.h"
#include "common/utils/json_util.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <functional>
#include <optional>

class ReportDialogLogic : public Logic {
    Q_OBJECT
public:
    enum class Kind { content, templ };
    using Sender = std::function<QCoro::Task<bool>(Json)>;

    static const QStringList& contentReasons();
    static const QStringList& templateReasons();
    // The feedback records of type 5 ("contact" names the reporting user, and for content the item).
    static Json contentFeedback(const QString& reason, std::optional<qint64> userId, qint64 targetId);
    static Json templateFeedback(const QString& reason, const QString& detail, std::optional<qint64> userId);
    // The signed-in user's id, if any.
    static std::optional<qint64> currentUserId();

    ReportDialogLogic(Kind kind, qint64 targetId = 0, QObject* parent = nullptr);

    Kind kind() const { return m_kind; }
    const QStringList& reasons() const;
    QString reason;
    QString detail; // the template report's free text
    Sender sender;
    // Closes the sheet (back navigation).
    std::function<void()> close;

    void select(const QString& r);
    Json feedback() const;
    // Loading overlay, the record to the service, and on success "已提交举报" and close; on failure
    // the sheet stays with its choice.
    QCoro::Task<bool> submit();
    // The caller's action first, then close; nothing goes to the service.
    void block(const std::function<void()>& onBlock);

private:
    Kind m_kind;
    qint64 m_targetId;
};
