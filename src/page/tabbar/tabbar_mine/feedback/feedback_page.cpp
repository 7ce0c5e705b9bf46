/*
 * Builds the feedback form as three cards, for the type, the description and the contact, with a
 * submit button in a bar below them. Edits flow into the logic's state as they happen, and the
 * submit button runs feedback() on that state. Choosing a type refreshes only the "types" section,
 * which draws its buttons from the state again. The constructor connects once to the request to
 * drop the focus, before the fields are made.
 */
#include "page/tabbar/tabbar_mine/feedback/feedback_page.h"

#include "common/base/connect_detached.h"
#include "common/utils/flash_click.h"
#include "page/tabbar/tabbar_mine/feedback/feedback_logic.h"
#include "page/tabbar/tabbar_mine/mine_item_widget.h"
#include "page/tabbar/tabbar_mine/mine_routes.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_button_style.h"
#include "widget/page_parts.h"
#include "widget/ui_box.h"
#include "widget/ui_button.h"
#include "widget/ui_label.h"
#include "widget/ui_scaffold.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
const QColor kFeedbackDivider = QColor::fromRgb(0xD5, 0xD5, 0xDA);

UiBox* feedbackCard(double height, QWidget* parent) {
    auto* card = new UiBox(UiDecorations::whiteRound8(), parent);
    card->setFixedHeight(Wi(height));
    return card;
}

QWidget* feedbackHeading(const QString& text, QWidget* parent) {
    auto* l = new UiLabel(text, TextStyle{QColor::fromRgb(0x33, 0x33, 0x33), sp(14), 500, {}}, parent);
    l->setFixedHeight(Wi(46));
    return l;
}

// The type name becomes the selector, so "QLineEdit" styles only line edits; the transparent
// background lets the white card show through.
QString feedbackFieldSheet(const char* type) {
    return QStringLiteral("%1{background:transparent;border:none;color:#333333;}").arg(QLatin1String(type));
}
} // namespace

void FeedbackBinding::dependencies() {
    if (!Get::isRegistered<FeedbackLogic>())
        Get::put<FeedbackLogic>(std::make_unique<FeedbackLogic>());
}

FeedbackPage::FeedbackPage(QWidget* parent)
    : Page(parent) {
    setObjectName(QStringLiteral("FeedbackPage"));
    m_logic = logicAs<FeedbackLogic>();
    if (!m_logic)
        m_logic = &Get::put<FeedbackLogic>(std::make_unique<FeedbackLogic>());
    setLogic(m_logic);
    // Goes through the members rather than captured widgets, so it reaches the fields of the
    // latest build; both are tested because build() may not have made them.
    connect(m_logic, &FeedbackLogic::unFocusRequested, this, [this] {
        if (m_content)
            m_content->clearFocus();
        if (m_contact)
            m_contact->clearFocus();
    });
    rebuild();
}

// Finds the buttons by the names "type0" to "type5" given in build(). The 6 matches the items of
// FeedbackState, so a seventh type needs this bound raised too; a missing button is left out.
QList<UiButton*> FeedbackPage::typeButtons() const {
    QList<UiButton*> out;
    for (int i = 0; i < 6; ++i)
        if (auto* b = findChild<UiButton*>(QStringLiteral("type%1").arg(i)))
            out << b;
    return out;
}

void FeedbackPage::build() {
    if (!m_logic)
        return;
    FeedbackLogic* logic = m_logic;
    QPointer<FeedbackLogic> guard(logic);

    auto* scroll = PageParts::scrollArea();
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(Wi(14), Wi(12), Wi(14), Wi(12));
    col->setSpacing(Wi(14));

    // type card
    UiBox* types = feedbackCard(154, content);
    // Of the 154 units the heading takes 46 and the gaps 13 and 14, which leaves 81 less the
    // divider for the grid. With 13 between its two rows, a button is about 34 high.
    auto* tl = new QVBoxLayout(types);
    tl->setContentsMargins(Wi(16), 0, Wi(16), 0);
    tl->setSpacing(0);
    tl->addWidget(feedbackHeading(QStringLiteral("问题类型"), types));
    tl->addWidget(mineDivider(0.5, 0, kFeedbackDivider, types));
    tl->addSpacing(Wi(13));
    // The function runs again on each refresh of "types", possibly after the logic has gone, hence
    // the guard.
    QWidget* gridHost = section(QStringLiteral("types"), types, [guard](QWidget* host) {
        if (!guard)
            return;
        auto* grid = new QGridLayout(host);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(Wi(14));
        grid->setVerticalSpacing(Wi(13));
        const FeedbackState& st = guard->state;
        for (int i = 0; i < static_cast<int>(st.items.size()); ++i) {
            const bool selected = i == st.selectIndex;
            ButtonStyle bs =
                selected ? UiButtonStyle::themeButtonStyleR8() : UiButtonStyle::buttonF1f2f4R8Style();
            // Only the unselected style gets its background replaced, with the same grey as the
            // page behind the card.
            if (!selected)
                bs.background = QColor::fromRgb(0xF8, 0xF8, 0xFA);
            bs.radius = W(8);
            const QColor fg = selected ? QColor(Qt::white) : QColor::fromRgb(0x50, 0x50, 0x5A);
            auto* b = new UiButton(st.items[size_t(i)].title, bs, TextStyle{fg, sp(12), {}, {}}, host);
            b->setObjectName(QStringLiteral("type%1").arg(i));
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            // host is the context, so the connection ends with the section's widget; i is copied
            // and stays the index of this button.
            QObject::connect(b, &QAbstractButton::clicked, host, [guard, i] {
                if (guard)
                    guard->didSelectAtIndex(i);
            });
            // Three to a row: index 4 goes to row 1, column 1.
            grid->addWidget(b, i / 3, i % 3);
        }
    });
    tl->addWidget(gridHost, 1);
    tl->addSpacing(Wi(14));
    col->addWidget(types);

    // description card
    UiBox* desc = feedbackCard(198, content);
    auto* dl = new QVBoxLayout(desc);
    dl->setContentsMargins(Wi(16), 0, Wi(16), Wi(14));
    dl->setSpacing(0);
    dl->addWidget(feedbackHeading(QStringLiteral("问题描述"), desc));
    dl->addWidget(mineDivider(0.5, 0, kFeedbackDivider, desc));
    dl->addSpacing(Wi(11));
    // the texts live in the state, so a rebuild (a new scale) starts the fields from them
    m_content = new QPlainTextEdit(desc);
    m_content->setPlaceholderText(QStringLiteral("请输入您想要反馈的问题"));
    m_content->setFrameShape(QFrame::NoFrame);
    m_content->setStyleSheet(feedbackFieldSheet("QPlainTextEdit"));
    // Filled before textChanged is connected, so this first text is not written back to the state.
    m_content->setPlainText(logic->state.content);
    QFont cf = m_content->font();
    // setPixelSize needs a value above zero; the floor of 1 holds even at a very small scale.
    cf.setPixelSize(qMax(1, qRound(sp(13))));
    m_content->setFont(cf);
    // The lambda keeps this build's own field, because m_content moves on to a new one in a
    // rebuild. The field is the sender, so it exists whenever the lambda runs.
    QPlainTextEdit* contentField = m_content;
    connect(m_content, &QPlainTextEdit::textChanged, this, [contentField, guard] {
        if (guard)
            guard->setContent(contentField->toPlainText());
    });
    dl->addWidget(m_content, 1);
    col->addWidget(desc);

    // contact card
    UiBox* contact = feedbackCard(48, content);
    auto* kl = new QHBoxLayout(contact);
    kl->setContentsMargins(Wi(16), 0, Wi(16), 0);
    kl->setSpacing(Wi(16));
    kl->addWidget(new UiLabel(QStringLiteral("联系方式"),
                              TextStyle{QColor::fromRgb(0x33, 0x33, 0x33), sp(14), 500, {}}, contact));
    m_contact = new QLineEdit(contact);
    m_contact->setPlaceholderText(QStringLiteral("填写联系方式便于我们与你联系"));
    m_contact->setFrame(false);
    m_contact->setStyleSheet(feedbackFieldSheet("QLineEdit"));
    m_contact->setText(logic->state.contact);
    QFont kf = m_contact->font();
    kf.setPixelSize(qMax(1, qRound(sp(13))));
    m_contact->setFont(kf);
    connect(m_contact, &QLineEdit::textChanged, this, [guard](const QString& t) {
        if (guard)
            guard->setContact(t);
    });
    kl->addWidget(m_contact, 1);
    col->addWidget(contact);
    col->addStretch(1);
    scroll->setWidget(content);

    auto* bar = new QWidget;
    auto* bl = new QHBoxLayout(bar);
    bl->setContentsMargins(Wi(14), Wi(12), Wi(14), Wi(12));
    m_submit = new UiButton(QStringLiteral("提交"), UiButtonStyle::themeButtonStyleR8(),
                            TextStyle{Qt::white, sp(15), 500, {}}, bar);
    m_submit->setObjectName(QStringLiteral("submit"));
    m_submit->setFixedHeight(Wi(48));
    // feedback() returns a coroutine task rather than void, so the click goes through this helper,
    // with "feedback" as the label.
    connectDetached(m_submit, &QAbstractButton::clicked, guard, &FeedbackLogic::feedback,
                    QStringLiteral("feedback"));
    bl->addWidget(m_submit);

    UiScaffold::Args a;
    a.title = MineRoutes::feedbackPage.title;
    a.backgroundColor = QColor::fromRgb(0xF8, 0xF8, 0xFA);
    a.body = scroll;
    // Handed over separately from the scroll area, so the submit button does not scroll with the
    // cards.
    a.bottomBar = bar;
    PageParts::fill(this, a);
}

FeedbackLogic* FeedbackPage::feedbackLogic() const {
    return m_logic;
}

QPlainTextEdit* FeedbackPage::contentField() const {
    return m_content;
}

QLineEdit* FeedbackPage::contactField() const {
    return m_contact;
}

UiButton* FeedbackPage::submitButton() const {
    return m_submit;
}
