#pragma once
// The reply bar at the foot of the detail page (the field, the anonymity switch, the emoji and send
// buttons) and the panel container under it.
#include "page/tabbar/tabbar_community/comment_detail/comment_detail_logic.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class EmojiTextEdit;
class QPlainTextEdit;
struct CommentDetailState;

namespace CommentDetailReplyBar {
struct Actions {
    std::function<void()> anonymous;
    std::function<void()> emoji;
    std::function<void()> send;
};

// The bar's host: it paints the rounded input box behind the field and the anonymity switch.
QWidget* makeHost(QWidget* parent);
// The comment field: a paste past the limit is cut, the height follows the lines, and every change
// reaches onText.
EmojiTextEdit* makeField(std::function<void(const QString&)> onText, QWidget* parent);
// Read-only while the emoji panel is up, with the caret still shown.
void setReadOnly(QPlainTextEdit* field, bool on);
// Lays the bar out around the kept field for the state.
void fill(QWidget* host, EmojiTextEdit* field, const CommentDetailState& state, Actions actions);
} // namespace CommentDetailReplyBar

// The chat-style container under the input: the emoji panel, or nothing while the field (the
// "keyboard") or no input has the focus. It reports each change.
class CommentDetailPanelContainer : public QWidget {
    Q_OBJECT
public:
    using Report = std::function<void(ChatPanelKind, std::optional<PanelType>)>;
    CommentDetailPanelContainer(EmojiTextEdit* field, Report report, QWidget* parent = nullptr);
    // Reports each change to logic->onPanelChanged while logic lives.
    template <class L> static Report reportTo(L* logic) {
        QPointer<L> guard(logic);
        return [guard](ChatPanelKind kind, std::optional<PanelType> data) {
            if (guard)
                guard->onPanelChanged(kind, data);
        };
    }

    void request(PanelType type);
    ChatPanelKind current() const { return m_current; }
    QWidget* emojiPanel() const { return m_emoji; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void setCurrent(ChatPanelKind kind, std::optional<PanelType> data);

    QPointer<EmojiTextEdit> m_field;
    Report m_report;
    QWidget* m_emoji = nullptr;
    ChatPanelKind m_current = ChatPanelKind::none;
};
