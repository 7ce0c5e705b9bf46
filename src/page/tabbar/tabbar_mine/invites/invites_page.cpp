/*
 * Builds the invitation page: artwork, a card with the user's own code and invite count, and a
 * card that holds either the code field or the accepted inviter. The page finds or registers its
 * InvitesLogic, then build() lays out the scrolling body and hands each card to a section with an
 * id. Taps call the controller, which changes its state and updates sections by id, and the card
 * builders read that state afresh. The side label floats outside the layouts, so build() and
 * resizeEvent both position it.
 */
#include "page/tabbar/tabbar_mine/invites/invites_page.h"

#include "common/base/connect_detached.h"
#include "page/tabbar/tabbar_mine/invites/invite_result_dialog.h"
#include "page/tabbar/tabbar_mine/invites/invites_logic.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_decorations.h"
#include "widget/page_parts.h"
#include "widget/ui_assets.h"
#include "widget/ui_label.h"
#include "widget/ui_load_image.h"
#include "widget/ui_scaffold.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScroller>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {
// A packaged SVG drawn over the whole widget; tappable when asked.
class InvitesArtwork : public QAbstractButton {
public:
    InvitesArtwork(const QString& asset, double width, double height, QWidget* parent)
        : QAbstractButton(parent)
        , m_svg(UiAssets::bytes(asset)) {
        // A width of zero or less leaves the width to the layout; the height is always fixed.
        if (width > 0)
            setFixedWidth(Wi(width));
        setFixedHeight(Wi(height));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QSvgRenderer r(m_svg);
        // Artwork that cannot be parsed paints nothing, yet the widget keeps its size and its
        // clicks.
        if (r.isValid())
            r.render(&p, QRectF(rect()));
    }

private:
    QByteArray m_svg;
};

// The inviter-code field: light grey, rounded 10, a theme-coloured border while focused, and the
// paste icon at its end.
class InvitesCodeField : public QWidget {
public:
    explicit InvitesCodeField(QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("codeFieldBox"));
        setFixedHeight(Wi(38));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(Wi(12), 0, 0, 0);
        row->setSpacing(0);
        m_edit = new QLineEdit(this);
        m_edit->setObjectName(QStringLiteral("codeField"));
        m_edit->setFrame(false);
        m_edit->setPlaceholderText(QStringLiteral("输入邀请码"));
        m_edit->setStyleSheet(QStringLiteral("QLineEdit{background:transparent;border:none;color:#333333;}"));
        QFont f = m_edit->font();
        // QFont accepts only pixel sizes above zero, so a very small scale is held at 1.
        f.setPixelSize(qMax(1, qRound(sp(14))));
        m_edit->setFont(f);
        // Focus events reach the line edit and not this box, so the box has to watch them to know
        // when its border changes.
        m_edit->installEventFilter(this);
        row->addWidget(m_edit, 1);
        row->addSpacing(Wi(14));
        m_paste =
            new InvitesArtwork(QStringLiteral("assets/images/svg/mine/invites_input.svg"), 14, 14, this);
        m_paste->setObjectName(QStringLiteral("paste"));
        m_paste->setCursor(Qt::PointingHandCursor);
        row->addWidget(m_paste);
        row->addSpacing(Wi(14));
    }
    QLineEdit* edit() const { return m_edit; }
    QAbstractButton* paste() const { return m_paste; }

protected:
    // Only asks for a repaint. The event is passed on through the base class, so the line edit
    // still gets its focus handling.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == m_edit && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
            update();
        return QWidget::eventFilter(o, e);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        BoxDecoration d;
        d.color = QColor::fromRgb(0xF6, 0xF7, 0xF9);
        d.radii = CornerRadii::all(W(10));
        // The border follows the inner edit's focus, read at paint time, so no separate focus flag
        // has to be kept in step.
        if (m_edit->hasFocus())
            d.border = BorderSide{ThemeConfig::primaryColor(), 1, BorderSide::Align::inside};
        d.paint(p, QRectF(rect()));
    }

private:
    QLineEdit* m_edit = nullptr;
    QAbstractButton* m_paste = nullptr;
};

// The own-code card: drawn on its artwork.
class InvitesCodeCard : public QWidget {
public:
    explicit InvitesCodeCard(QWidget* parent)
        : QWidget(parent)
        , m_svg(UiAssets::bytes(QStringLiteral("assets/images/svg/mine/invites_text_bg.svg"))) {
        setFixedHeight(Wi(136));
    }

protected:
    // Falls back to a rounded white panel at 0xE6, or 230 of 255 (about 90 percent) opacity, when
    // the artwork is not valid, so the text on the card keeps a light ground.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QSvgRenderer r(m_svg);
        if (r.isValid()) {
            r.render(&p, QRectF(rect()));
            return;
        }
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(BoxDecoration::roundedPath(QRectF(rect()), CornerRadii::all(W(12))),
                   QColor(255, 255, 255, 0xE6));
    }

private:
    QByteArray m_svg;
};

TextStyle invitesHeadingStyle() {
    return TextStyle{QColor::fromRgb(0x33, 0x33, 0x33), sp(15), 600, {}};
}
} // namespace

void InvitesBinding::dependencies() {
    // A controller that is already registered stays in place, along with its state.
    if (!Get::isRegistered<InvitesLogic>())
        Get::put<InvitesLogic>(std::make_unique<InvitesLogic>(
            MineActions::real(), [](const InviterUser& inviter) { InviteResultDialog::show(inviter); }));
}

InvitesPage::InvitesPage(QWidget* parent)
    : Page(parent) {
    setObjectName(QStringLiteral("InvitesPage"));
    m_logic = logicAs<InvitesLogic>();
    // Covers a page created without its binding having run. The dialog callback is the same as in
    // InvitesBinding, so a change to one belongs in the other too.
    if (!m_logic)
        m_logic = &Get::put<InvitesLogic>(std::make_unique<InvitesLogic>(
            MineActions::real(), [](const InviterUser& inviter) { InviteResultDialog::show(inviter); }));
    // The controller has to be in place before rebuild(), because build() returns at once while
    // m_logic is null.
    setLogic(m_logic);
    rebuild();
}

// The gradient runs from top to bottom and shows through because the scaffold, its app bar and the
// scroll area are all given transparent backgrounds.
void InvitesPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor::fromRgb(0x3D, 0x8B, 0xFF));
    g.setColorAt(1, QColor::fromRgb(0x8F, 0xC4, 0xFF));
    p.fillRect(rect(), g);
}

void InvitesPage::resizeEvent(QResizeEvent* e) {
    Page::resizeEvent(e);
    // No layout manages the label, so a new page width has to move it back to the right edge. It
    // is still null if a resize comes before the first build.
    if (m_sideLabel) {
        m_sideLabel->move(width() - m_sideLabel->width(), Wi(56));
        m_sideLabel->raise();
    }
}

void InvitesPage::build() {
    if (!m_logic)
        return;
    QPointer<InvitesLogic> guard(m_logic);

    auto* scroll = new QScrollArea;
    // Lets the content take the viewport's width, so the cards stretch with the page and only
    // vertical scrolling is left.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    scroll->viewport()->setAutoFillBackground(false);
    QScroller::grabGesture(scroll->viewport(), QScroller::TouchGesture);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(Wi(20), 0, Wi(20), Wi(12));
    col->setSpacing(0);
    col->addWidget(
        new InvitesArtwork(QStringLiteral("assets/images/svg/mine/invites_top_text.svg"), 314, 111, content),
        0, Qt::AlignHCenter);
    col->addSpacing(Wi(20));
    // The section ids must equal the strings in InvitesLogic::kCards, and "inviter" is also what
    // pasteInviteCode passes to update(). An id changed on one side only would leave its card
    // showing old state.
    col->addWidget(section(
        QStringLiteral("ownCode"), content, [](QWidget* p) { return new InvitesCodeCard(p); },
        [this](InvitesCodeCard* host) { buildOwnCode(host); }));
    col->addSpacing(Wi(20));
    col->addWidget(
        section(QStringLiteral("inviter"), content, [this](QWidget* host) { buildInviter(host); }));
    // Takes up spare height below the cards, so they stay at the top of a tall window.
    col->addStretch(1);
    scroll->setWidget(content);

    UiScaffold::Args a;
    a.backgroundColor = Qt::transparent;
    a.appBarColor = Qt::transparent;
    a.backIconColor = Qt::white;
    a.body = scroll;
    PageParts::fill(this, a);

    auto* side =
        new InvitesArtwork(QStringLiteral("assets/images/svg/mine/icon_invite_text.svg"), 24, 76, this);
    side->setObjectName(QStringLiteral("inviterPageLabel"));
    side->setCursor(Qt::PointingHandCursor);
    connect(side, &QAbstractButton::clicked, guard, &InvitesLogic::toInviterPage);
    // The label is a child of the page itself and not of the body, so an earlier one is removed
    // here. deleteLater() puts the deletion off until control is back in the event loop, in case
    // the old label is still handling an event.
    if (m_sideLabel)
        m_sideLabel->deleteLater();
    m_sideLabel = side;
    // Placed here as well as in resizeEvent, since a rebuild at an unchanged size brings no
    // resize.
    side->move(width() - side->width(), Wi(56));
    // Qt does not show a child added to an already visible parent by itself. raise() then puts the
    // label above the scaffold.
    side->show();
    side->raise();
}

// Fills the card from the current values: the code comes from the global user and the count from
// the controller's state. The labels are not bound to either, so a new count appears only when
// this section is built again.
void InvitesPage::buildOwnCode(QWidget* host) {
    QPointer<InvitesLogic> guard(m_logic);
    if (!guard)
        return;
    auto* col = new QVBoxLayout(host);
    col->setContentsMargins(Wi(14), Wi(14), Wi(14), Wi(8));
    col->setSpacing(0);
    auto* heading = new UiLabel(QStringLiteral("我的邀请码"), invitesHeadingStyle(), host);
    heading->setFixedHeight(Wi(20));
    col->addWidget(heading);
    col->addSpacing(Wi(14));
    auto* row = new QHBoxLayout;
    row->setSpacing(Wi(9));
    BoxDecoration box;
    box.color = Qt::white;
    box.radii = CornerRadii::all(W(10));
    box.border = BorderSide{QColor::fromRgb(0xE5, 0xE6, 0xEB), 0.5, BorderSide::Align::inside};
    box.shadows = {BoxShadow{QColor(0, 0, 0, 0x0D), QPointF(0, W(2)), W(6), 0}};
    auto* codeBox = new QWidget(host);
    codeBox->setFixedHeight(Wi(38));
    codeBox->setAttribute(Qt::WA_StyledBackground, false);
    auto* codeLayout = new QHBoxLayout(codeBox);
    codeLayout->setContentsMargins(0, 0, 0, 0);
    // plain text: the code is the service's
    auto* code = new UiLabel(InvitesLogic::ownInviteCode(), TextStyle{Qt::black, sp(19), 500, {}}, codeBox);
    code->setObjectName(QStringLiteral("ownCode"));
    code->setTextFormat(Qt::PlainText);
    QFont cf = code->font();
    // The fixed gap between characters is set on a copy of the label's font, which keeps the size
    // and weight given by the text style.
    cf.setLetterSpacing(QFont::AbsoluteSpacing, W(9));
    code->setFont(cf);
    code->setAlignment(Qt::AlignCenter);
    codeLayout->addWidget(code);
    // the box is painted under the label
    class BoxPainter : public QObject {
    public:
        // The watched widget is also the parent, so the filter is destroyed together with it and
        // needs no other owner.
        BoxPainter(BoxDecoration d, QWidget* w)
            : QObject(w)
            , m_d(std::move(d)) {
            w->installEventFilter(this);
        }
        // An event filter runs before the widget's own handler, so the decoration is drawn first.
        // Returning false lets the paint event carry on to the widget.
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint) {
                auto* w = static_cast<QWidget*>(o);
                QPainter p(w);
                p.setRenderHint(QPainter::Antialiasing);
                m_d.paint(p, QRectF(w->rect()));
            }
            return false;
        }

    private:
        BoxDecoration m_d;
    };
    new BoxPainter(box, codeBox);
    row->addWidget(codeBox, 1);
    auto* copy = new InvitesGradientButton(QStringLiteral("复制"), 72, 38, 10, host);
    copy->setObjectName(QStringLiteral("copy"));
    connect(copy, &QAbstractButton::clicked, guard, &InvitesLogic::copyInviteCode);
    row->addWidget(copy);
    col->addLayout(row);
    col->addStretch(1);
    auto* countRow = new QHBoxLayout;
    countRow->setSpacing(0);
    countRow->addStretch(1);
    countRow->addWidget(new UiLabel(QStringLiteral("已邀请人数："),
                                    TextStyle{QColor::fromRgb(0x33, 0x33, 0x33), sp(13), {}, {}}, host));
    auto* count = new UiLabel(QString::number(guard->state.inviteCount),
                              TextStyle{ThemeConfig::primaryColor(), sp(13), 500, {}}, host);
    count->setObjectName(QStringLiteral("inviteCount"));
    countRow->addWidget(count);
    countRow->addStretch(1);
    col->addLayout(countRow);
}

// Builds one of two forms. With an inviter set, the card is 122 high and names them, and the early
// return leaves out the field and the submit button. Otherwise it is 100 high and offers code
// entry.
void InvitesPage::buildInviter(QWidget* host) {
    QPointer<InvitesLogic> guard(m_logic);
    if (!guard)
        return;
    const InvitesState& st = guard->state;
    // Lets the style sheet paint the background even if the host is a QWidget subclass.
    host->setAttribute(Qt::WA_StyledBackground, true);
    host->setObjectName(QStringLiteral("inviterCard"));
    // The id selector confines the white background and rounding to the card; a bare rule would
    // spread to the labels and the field inside it.
    host->setStyleSheet(QStringLiteral("#inviterCard{background:white;border-radius:%1px;}").arg(Wi(12)));
    auto* col = new QVBoxLayout(host);
    col->setContentsMargins(Wi(14), Wi(14), Wi(14), Wi(14));
    col->setSpacing(0);
    if (st.inviter) {
        host->setFixedHeight(Wi(122));
        col->addWidget(new UiLabel(QStringLiteral("我的邀请人"), invitesHeadingStyle(), host));
        col->addStretch(1);
        col->addWidget(new InviterBox(*st.inviter, 60, host));
        return;
    }
    host->setFixedHeight(Wi(100));
    col->addWidget(new UiLabel(QStringLiteral("填写邀请码"), invitesHeadingStyle(), host));
    col->addStretch(1);
    auto* row = new QHBoxLayout;
    row->setSpacing(Wi(8));
    // Both connections are made inside the factory, so they exist once for each field created,
    // however often the card is built.
    auto* field = keep(QStringLiteral("codeField"), host, [guard](QWidget* p) {
        auto* f = new InvitesCodeField(p);
        QLineEdit* edit = f->edit();
        // typing stops at the limit; a paste (through the logic) may be longer
        QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, guard](const QString& text) {
            if (!guard)
                return;
            // The state still holds the text from before this edit, because the handler stores its
            // result only at the end. That makes it the `before` value limitTyped needs.
            const QString kept = InvitesLogic::limitTyped(guard->state.inviteCode, text);
            if (kept != text) {
                // setText() moves the caret to the end, so its position is saved first. Typing a
                // letter at position 4 of a full 10-character code moves the caret to 5; the old
                // 10 characters come back and the caret stays at 5. setText() does not emit
                // textEdited, so this handler is not entered again.
                const int caret = qMin(edit->cursorPosition(), int(kept.size()));
                edit->setText(kept);
                edit->setCursorPosition(caret);
            }
            guard->setInviteCode(kept);
        });
        QObject::connect(f->paste(), &QAbstractButton::clicked, guard, &InvitesLogic::pasteInviteCode);
        return f;
    });
    // Brings a pasted code from the state into the field, without the typing limit since
    // textEdited stays silent. Equal text is skipped because setText() would move the caret and
    // clear the selection and undo history.
    if (field->edit()->text() != st.inviteCode)
        field->edit()->setText(st.inviteCode);
    row->addWidget(field, 1);
    auto* submit = new InvitesGradientButton(QStringLiteral("确定"), 72, 38, 10, host);
    submit->setObjectName(QStringLiteral("submit"));
    // submitInvites is a coroutine, so it is connected through connectDetached, with a name for
    // the task, and not by a plain connect.
    connectDetached(submit, &QAbstractButton::clicked, guard, &InvitesLogic::submitInvites,
                    QStringLiteral("invites submit"));
    row->addWidget(submit);
    col->addLayout(row);
}

// This and the lookups below search the page's descendants by type and object name, so the names
// set while building must match. The result is null when there is no such widget.
QLineEdit* InvitesPage::codeField() const {
    return findChild<QLineEdit*>(QStringLiteral("codeField"));
}

QAbstractButton* InvitesPage::pasteButton() const {
    return findChild<QAbstractButton*>(QStringLiteral("paste"));
}

QAbstractButton* InvitesPage::copyButton() const {
    return findChild<QAbstractButton*>(QStringLiteral("copy"));
}

QAbstractButton* InvitesPage::submitButton() const {
    return findChild<QAbstractButton*>(QStringLiteral("submit"));
}

QLabel* InvitesPage::ownCodeLabel() const {
    return findChild<QLabel*>(QStringLiteral("ownCode"));
}

QLabel* InvitesPage::countLabel() const {
    return findChild<QLabel*>(QStringLiteral("inviteCount"));
}

// Null once the controller has been destroyed.
InvitesLogic* InvitesPage::invitesLogic() const {
    return m_logic;
}
