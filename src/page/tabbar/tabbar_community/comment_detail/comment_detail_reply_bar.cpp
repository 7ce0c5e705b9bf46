/*
 * Builds the reply row at the foot of a post's detail page and runs the emoji panel beneath it.
 * One text field is shared by both halves: makeField wires its changes to onText, fill places it
 * in a host beside the anonymity switch, emoji and send buttons, and the panel container watches
 * its focus. State flows in through fill, while taps and typing flow out through the callbacks
 * given by the caller. The host passed to fill has to come from makeHost, because fill casts it
 * back to the file-local bar class.
 */
#include "page/tabbar/tabbar_community/comment_detail/comment_detail_reply_bar.h"

#include "page/tabbar/tabbar_community/comment_detail/comment_detail_model.h"
#include "page/tabbar/tabbar_community/comment_detail/comment_detail_parts.h"
#include "page/tabbar/tabbar_community/widget/community_parts.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "widget/emoji_picker/emoji_picker.h"
#include "widget/emoji_picker/emoji_text_edit.h"
#include "widget/ui_load_image.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

// The input bar: paints the rounded input box behind the field and the anonymity switch.
class CommentDetailInputBar : public QWidget {
public:
    using QWidget::QWidget;
    // Both pointers are set by fill and clear themselves when their widget is destroyed;
    // paintEvent then draws only the white background.
    QPointer<QWidget> boxFrom;
    QPointer<QWidget> boxTo;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (!boxFrom || !boxTo)
            return;
        // The two geometries are in this bar's coordinates only because field and switch are its
        // direct children. At a scale of 1, a field from x 14 to 200 and a switch from 210 to 250
        // give a box from 4 to 258.
        const QRect box =
            boxFrom->geometry().united(boxTo->geometry()).adjusted(-Wi(10), -Wi(4), Wi(8), Wi(4));
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF5, 0xF5, 0xF7));
        p.drawRoundedRect(QRectF(box), W(8), W(8));
    }
};

// "发送": the theme's fill with white text, or greyed while the input is empty (it stays enabled).
class CommentDetailSendButton : public QWidget {
public:
    // The active flag is fixed for the button's lifetime and affects only its colours and the
    // "active" property, so a tap on a greyed button still reaches onTap.
    CommentDetailSendButton(bool active, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent)
        , m_active(active)
        , m_onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("send"));
        setProperty("active", active);
        setFixedSize(Wi(56), Wi(32));
        setCursor(Qt::PointingHandCursor);
    }
    bool active() const { return m_active; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_active ? ThemeConfig::primaryColor() : QColor(0xEE, 0xEE, 0xF0));
        p.drawRoundedRect(QRectF(rect()), W(6), W(6));
        p.setPen(m_active ? QColor(Qt::white) : QColor(0xBB, 0xBB, 0xC0));
        p.setFont(communityFont(14, QFont::Medium));
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("发送"));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Testing the release position lets the user cancel by dragging off the button before
        // letting go.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    bool m_active;
    std::function<void()> m_onTap;
};

} // namespace

namespace CommentDetailReplyBar {

QWidget* makeHost(QWidget* parent) {
    auto* bar = new CommentDetailInputBar(parent);
    bar->setObjectName(QStringLiteral("inputBar"));
    return bar;
}

EmojiTextEdit* makeField(std::function<void(const QString&)> onText, QWidget* p) {
    auto* f = new EmojiTextEdit(p);
    f->setObjectName(QStringLiteral("input"));
    f->setFrameShape(QFrame::NoFrame);
    f->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    f->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    f->setFont(communityFont(14));
    f->setStyleSheet(QStringLiteral("QPlainTextEdit{background:transparent;color:#333333;}"));
    // Runs on each edit in a fixed order: cut the text, adapt the height, then tell onText, which
    // therefore receives the text after the cut.
    QObject::connect(f, &QPlainTextEdit::textChanged, f, [f, onText] {
        QString text = f->toPlainText();
        if (text.size() > CommentDetailModel::kMaxInput) {
            // a paste past the limit keeps its first thousand characters
            QTextCursor c = f->textCursor();
            // setPlainText moves the caret to the start, so its place is saved first and clamped
            // to the shortened text: with a limit of 1000, a caret at 1010 returns to 1000.
            const int pos = qMin(c.position(), CommentDetailModel::kMaxInput);
            text.truncate(CommentDetailModel::kMaxInput);
            // Without the blocker, setPlainText would emit textChanged again and re-enter this
            // handler, reporting the same edit twice.
            const QSignalBlocker block(f);
            f->setPlainText(text);
            c = f->textCursor();
            c.setPosition(pos);
            f->setTextCursor(c);
        }
        // the field's height follows its lines, up to the bar's maximum
        const int lineH = QFontMetrics(f->font()).lineSpacing();
        // A plain text document reports its height in lines, not pixels, hence the multiplication
        // by lineH below.
        const int lines = qMax(1, int(f->document()->size().height()));
        // With a line height of 20 and a scale of 1, one line gives 28, three give 68, and five
        // reach the ceiling of 108. That ceiling is the host's maximum of 120 less its margins of
        // 6 above and below.
        f->setFixedHeight(qBound(lineH + Wi(8), lines * lineH + Wi(8), Wi(120) - Wi(12)));
        if (onText)
            onText(text);
    });
    // The handler above runs only after a change, so a new empty field needs its one-line height
    // set here.
    const int lineH = QFontMetrics(f->font()).lineSpacing();
    f->setFixedHeight(lineH + Wi(8));
    return f;
}

void setReadOnly(QPlainTextEdit* field, bool on) {
    field->setReadOnly(on);
    // This has to follow setReadOnly, which replaces the interaction flags; keyboard selection is
    // what keeps the caret drawn. Switching back needs no counterpart, since setReadOnly(false)
    // restores the editing flags.
    if (on)
        field->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
}

// Expects a host without a layout, because Qt refuses to install a second one on the same widget.
// The actions are moved into the new child widgets.
void fill(QWidget* hostWidget, EmojiTextEdit* field, const CommentDetailState& s, Actions actions) {
    auto* host = static_cast<CommentDetailInputBar*>(hostWidget);
    host->setMinimumHeight(Wi(44));
    host->setMaximumHeight(Wi(120));
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(Wi(14), Wi(6), Wi(14), Wi(6));
    row->setSpacing(Wi(10));
    row->setAlignment(Qt::AlignBottom);
    // Rewriting equal text would throw the caret to the end while the user types in the middle.
    // When the text does differ, the blocker keeps the state's own value from being echoed through
    // onText.
    if (field->toPlainText() != s.text) {
        const QSignalBlocker block(field);
        field->setPlainText(s.text);
        field->moveCursor(QTextCursor::End);
    }
    field->setPlaceholderText(CommentDetailModel::inputHint(s.replyComment));
    if (field->isReadOnly() != s.inputReadOnly.value())
        setReadOnly(field, s.inputReadOnly.value());
    // The field takes the spare width, and bottom alignment keeps the switch and buttons level
    // with its last line as it grows.
    row->addWidget(field, 1, Qt::AlignBottom);

    const QColor anonColour = s.isAnonymous ? ThemeConfig::primaryColor() : QColor(0x66, 0x66, 0x6A);
    auto* anon = new CommentDetailTapArea(std::move(actions.anonymous), host);
    anon->setObjectName(QStringLiteral("anonymous"));
    anon->setProperty("on", s.isAnonymous);
    auto* anonRow = new QHBoxLayout(anon);
    anonRow->setContentsMargins(0, 0, 0, 0);
    anonRow->setSpacing(Wi(2));
    anonRow->addWidget(UiLoadImage::svgIcon(
        s.isAnonymous ? QStringLiteral("assets/images/svg/community/icon_anonymity_select.svg")
                      : QStringLiteral("assets/images/svg/community/icon_anonymity_unselect.svg"),
        16, anon, anonColour));
    anonRow->addWidget(CommentDetailParts::text(QStringLiteral("匿名"), communityFont(12), anonColour, anon));
    anon->setFixedHeight(Wi(30));
    row->addWidget(anon, 0, Qt::AlignBottom);
    host->boxFrom = field;
    host->boxTo = anon;

    auto* emoji = new CommentDetailTapArea(std::move(actions.emoji), host);
    emoji->setObjectName(QStringLiteral("emoji"));
    emoji->setFixedSize(Wi(28), Wi(30));
    auto* emojiRow = new QHBoxLayout(emoji);
    emojiRow->setContentsMargins(0, 0, 0, 0);
    emojiRow->addWidget(
        UiLoadImage::svgIcon(QStringLiteral("assets/images/svg/community/icon_emoji_add.svg"), 26, emoji));
    row->addSpacing(Wi(6));
    row->addWidget(emoji, 0, Qt::AlignBottom);
    // The look is taken from the state's text at this moment; the button has no setter, so a
    // change between empty and non-empty shows only after another fill.
    row->addWidget(new CommentDetailSendButton(!s.text.isEmpty(), std::move(actions.send), host), 0,
                   Qt::AlignBottom);
}

} // namespace CommentDetailReplyBar

// ---------------------------------------------------------------------------------------------

CommentDetailPanelContainer::CommentDetailPanelContainer(EmojiTextEdit* field, Report report, QWidget* parent)
    : QWidget(parent)
    , m_field(field)
    , m_report(std::move(report)) {
    setObjectName(QStringLiteral("panelContainer"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    // The picker writes into the field through this adapter, which the container owns.
    auto* target = new EmojiTextTarget(field);
    target->setParent(this);
    m_emoji = new EmojiPicker(target, {}, {}, this);
    m_emoji->setObjectName(QStringLiteral("emojiPanel"));
    m_emoji->setFixedHeight(Wi(280));
    m_emoji->hide();
    l->addWidget(m_emoji);
    if (field)
        field->installEventFilter(this);
}

// The only place where m_current changes, so picker visibility and report stay in step with it. A
// custom panel without data compares unequal to emoji and leaves the picker hidden.
void CommentDetailPanelContainer::setCurrent(ChatPanelKind kind, std::optional<PanelType> data) {
    m_current = kind;
    m_emoji->setVisible(kind == ChatPanelKind::custom && data == PanelType::emoji);
    if (m_report)
        m_report(kind, data);
}

void CommentDetailPanelContainer::request(PanelType type) {
    switch (type) {
    case PanelType::none:
        if (m_field)
            m_field->clearFocus();
        setCurrent(ChatPanelKind::none, std::nullopt);
        break;
    case PanelType::keyboard:
        // no on-screen keyboard here: the focused field stands for it
        if (m_field)
            m_field->setFocus(Qt::OtherFocusReason);
        // If no panel was up, gaining focus has already set this kind through eventFilter, so the
        // receiver must accept the same report twice.
        setCurrent(ChatPanelKind::keyboard, std::nullopt);
        break;
    case PanelType::emoji:
        // Set before the focus call: with m_current still at none, eventFilter would take the
        // focus for a keyboard request and report that first.
        setCurrent(ChatPanelKind::custom, PanelType::emoji);
        if (m_field)
            m_field->setFocus(Qt::OtherFocusReason);
        break;
    }
}

bool CommentDetailPanelContainer::eventFilter(QObject* watched, QEvent* e) {
    // focusing the field while no panel is up opens the "keyboard"
    if (watched == m_field && e->type() == QEvent::FocusIn && m_current == ChatPanelKind::none)
        setCurrent(ChatPanelKind::keyboard, std::nullopt);
    // The filter only observes; the focus event still reaches the field.
    return QWidget::eventFilter(watched, e);
}
