/*
 * Builds the desktop frame in the constructor, an optional bar above the body, and then routes
 * back requests along two paths. A click on the back row goes to pressBack, which prefers onBack
 * and otherwise takes the debounced page back. The back key and the mouse's back button call
 * PageBack::run directly and do not consult onBack.
 */
#include "widget/ui_scaffold_desk_top.h"

#include "res/screen_util.h"
#include "widget/page_back.h"
#include "widget/ui_chevron.h"
#include "widget/ui_label.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
class BackRow : public QAbstractButton {
public:
    explicit BackRow(QWidget* parent)
        : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {} // no splash, no hover colour
};
} // namespace

UiScaffoldDeskTop::UiScaffoldDeskTop(Args args, QWidget* parent)
    : QWidget(parent)
    , m_args(std::move(args)) {
    // A plain QWidget takes no focus by default; with this, a click on the page lets its key
    // handler receive the back key.
    setFocusPolicy(Qt::ClickFocus);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    if (m_args.showAppBar) {
        auto* bar = new QWidget(this);
        bar->setAutoFillBackground(true);
        QPalette pal = bar->palette();
        pal.setColor(QPalette::Window, m_args.appBarColor.value_or(Qt::white));
        bar->setPalette(pal);
        // Only the default of 44 is scaled here; a caller's appBarHeight is taken as final pixels
        // and just rounded.
        bar->setFixedHeight(qRound(m_args.appBarHeight.value_or(W(44))));
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto* leading = new QWidget(bar);
        leading->setFixedWidth(Wi(100));
        auto* ll = new QHBoxLayout(leading);
        ll->setContentsMargins(Wi(15), 0, 0, 0);
        if (m_args.showBack) {
            auto* back = new BackRow(leading);
            back->setFixedHeight(Wi(30));
            auto* br = new QHBoxLayout(back);
            br->setContentsMargins(0, 0, 0, 0);
            br->setSpacing(Wi(4));
            QWidget* icon = m_args.backIcon;
            // backIconColor reaches only this default chevron; a supplied backIcon keeps its own
            // look.
            if (!icon)
                icon = new UiChevron(m_args.backIconColor.value_or(QColor::fromRgba(0xFF333333)), W(15));
            icon->setParent(back);
            // The row has to get the click itself, whatever mouse handling a supplied icon has of
            // its own.
            icon->setAttribute(Qt::WA_TransparentForMouseEvents);
            br->addWidget(icon);
            auto* text = new UiLabel(m_args.backText.value_or(QStringLiteral("返回")),
                                     UiTextStyles::textBlack15MediumStyle(), back);
            text->setAttribute(Qt::WA_TransparentForMouseEvents);
            br->addWidget(text);
            connect(back, &QAbstractButton::clicked, this, &UiScaffoldDeskTop::pressBack);
            m_back = back;
            ll->addWidget(back, 0, Qt::AlignLeft | Qt::AlignVCenter);
        }
        ll->addStretch(1);
        row->addWidget(leading);
        row->addStretch(1);
        row->addWidget(new UiLabel(
            m_args.title, m_args.titleStyle.value_or(UiTextStyles::navigationTitleTextDeskTopStyle()), bar));
        row->addStretch(1);
        auto* trailing = new QWidget(bar);
        // Matches the fixed width of the leading box, so the title is centred while the actions
        // fit in it. It is a minimum: wider actions grow the box and shift the title left.
        trailing->setMinimumWidth(Wi(100));
        auto* tl = new QHBoxLayout(trailing);
        tl->setContentsMargins(0, 0, 0, 0);
        tl->addStretch(1);
        for (QWidget* a : m_args.actions) {
            a->setParent(trailing);
            tl->addWidget(a);
        }
        row->addWidget(trailing);
        m_appBar = bar;
        col->addWidget(bar);
    }
    if (m_args.body) {
        m_args.body->setParent(this);
        col->addWidget(m_args.body, 1);
    } else {
        col->addStretch(1);
    }
}

void UiScaffoldDeskTop::pressBack() {
    // onBack replaces the page back altogether; the page closes only if the callback sees to it.
    if (m_args.onBack)
        m_args.onBack();
    else
        PageBack::debounced();
}

void UiScaffoldDeskTop::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_args.backgroundColor);
}

// Back requests (the back key, the mouse's back button) never pop the route by themselves.
void UiScaffoldDeskTop::keyPressEvent(QKeyEvent* e) {
    // Returning without the base call leaves the event accepted, so a parent widget does not
    // handle the same key again. Other keys go to the base, which lets them travel up.
    if (e->key() == Qt::Key_Back) {
        PageBack::run();
        return;
    }
    QWidget::keyPressEvent(e);
}

void UiScaffoldDeskTop::mousePressEvent(QMouseEvent* e) {
    // Seen here only when the child under the pointer did not accept the press; handled presses
    // stop here, as with the key.
    if (e->button() == Qt::BackButton) {
        PageBack::run();
        return;
    }
    QWidget::mousePressEvent(e);
}
