/*
 * Draws the share page from SpaceShareLogic's state and passes taps back to it. build() lays out
 * the hint, the validity row, the create button and, once there are codes, the history card; the
 * logic's update() is what brings new text and rows. The validity choices live outside the page,
 * in an OverlayHost popover, and isValidOpen ties the two together: the row toggles it, the arrow
 * listens to it and the popover's dismissal clears it. Since a press on the row can itself dismiss
 * the popover, two flags carry that fact from the press to its click.
 */
#include "page/module/space/space_share/space_share_page.h"

#include "common/base/overlay_host.h"
#include "common/utils/clock.h"
#include "page/module/space/space_home/space_header.h"
#include "page/module/space/space_routes.h"
#include "page/module/space/space_share/space_share_logic.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_button_style.h"
#include "res/ui_text_styles.h"
#include "widget/ui_button.h"
#include "widget/ui_label.h"
#include "widget/ui_scaffold.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QColor kShareGround(0xF8, 0xF8, 0xFA);
const QColor kShareGrey(0x66, 0x66, 0x6A);

// A tappable box whose children are its face: a fill, a corner radius and an optional border.
class ShareTapBox : public QAbstractButton {
public:
    // An invalid QColor means that part is not drawn, so QColor() for the fill and no border gives
    // a box that only takes taps, as the delete button uses.
    ShareTapBox(QColor fill, double radius, QWidget* parent, QColor border = QColor())
        : QAbstractButton(parent)
        , m_fill(fill)
        , m_border(border)
        , m_radius(radius) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!m_fill.isValid() && !m_border.isValid())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(m_border.isValid() ? QPen(m_border, W(1)) : Qt::NoPen);
        p.setBrush(m_fill.isValid() ? QBrush(m_fill) : Qt::NoBrush);
        // The half-pixel inset keeps a one-pixel border inside the widget, since the pen is
        // centred on the path: a 56 wide box is outlined from 0.5 to 55.5.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    }

private:
    QColor m_fill;
    QColor m_border;
    double m_radius;
};

// A white card with rounded corners.
class ShareCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(rect()), W(8), W(8));
    }
};

// The arrow of the validity row: down, or up while the choices show.
class ShareArrow : public QWidget {
public:
    ShareArrow(bool up, QWidget* parent)
        : QWidget(parent) {
        setFixedSize(Wi(10), Wi(10));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setUp(up);
    }
    void setUp(bool up) {
        m_up = up;
        setObjectName(up ? QStringLiteral("arrowUp") : QStringLiteral("arrowDown"));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x33, 0x33, 0x33), W(1.2), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const double w = width();
        const double h = height();
        QPainterPath path;
        // y grows downwards, so the tip at 0.32 lies above the ends at 0.68: in a 10 by 10 box the
        // line runs (1.5, 6.8), (5, 3.2), (8.5, 6.8).
        if (m_up) {
            path.moveTo(w * 0.15, h * 0.68);
            path.lineTo(w * 0.5, h * 0.32);
            path.lineTo(w * 0.85, h * 0.68);
        } else {
            path.moveTo(w * 0.15, h * 0.32);
            path.lineTo(w * 0.5, h * 0.68);
            path.lineTo(w * 0.85, h * 0.32);
        }
        p.drawPath(path);
    }

private:
    bool m_up = false;
};

// Texts from the service are shown as they are, never as markup.
UiLabel* sharePlainLabel(const QString& text, const TextStyle& style, QWidget* parent) {
    auto* label = new UiLabel(QString(), style, parent);
    // The format is set before the text, so a string that looks like HTML is not taken for rich
    // text by automatic detection.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}
} // namespace

SpaceSharePage::SpaceSharePage(QWidget* parent)
    : Page(parent) {
    // Registers the compiled-in icons by hand, which Qt needs when a resource is linked from a
    // static library; repeating the call does no harm.
    Q_INIT_RESOURCE(space_assets);
    setObjectName(QStringLiteral("spaceSharePage"));
    m_logic = logicAs<SpaceShareLogic>();
    if (!m_logic)
        return;
    setLogic(m_logic);
    m_logic->state.isValidOpen.listen(this, [this] {
        // m_arrow is only ever set to a ShareArrow, which has no Q_OBJECT, so static_cast stands
        // in for qobject_cast. The QPointer turns null once the row and its arrow are deleted.
        if (auto* arrow = static_cast<ShareArrow*>(m_arrow.data()); arrow && m_logic)
            arrow->setUp(m_logic->state.isValidOpen.value());
    });
}

SpaceShareLogic* SpaceSharePage::shareLogic() const {
    return m_logic;
}

// Looks in the page first and then in the open popover, whose rows belong to the overlay's panel
// and are not children of the page. A hidden button of the same name is passed over in the page.
QAbstractButton* SpaceSharePage::control(const QString& name) const {
    for (QAbstractButton* b : findChildren<QAbstractButton*>(name))
        if (b->isVisibleTo(this))
            return b;
    if (OverlayHost* host = OverlayHost::instance())
        if (QWidget* panel = host->popoverPanel(m_popover))
            return panel->findChild<QAbstractButton*>(name);
    return nullptr;
}

void SpaceSharePage::build() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget;
    auto* bl = new QVBoxLayout(body);
    bl->setContentsMargins(Wi(14), 0, Wi(14), Wi(12));
    bl->setSpacing(0);

    auto* hint = new QWidget(body);
    hint->setFixedHeight(Wi(40));
    auto* hl = new QHBoxLayout(hint);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setSpacing(Wi(4));
    hl->addWidget(
        SpaceHeader::iconLabel(QStringLiteral("assets/images/svg/common/warn_round.svg"), 14, hint));
    TextStyle orange = UiTextStyles::textBlack12Style();
    orange.color = QColor(0xFA, 0x6F, 0x19);
    hl->addWidget(new UiLabel(QStringLiteral("将分享码复制并发给他人即可访问并使用这些内容"), orange, hint),
                  1);
    bl->addWidget(hint);

    // The rest needs the logic: buildValidRow() and buildShareHistory() dereference m_logic
    // without a check of their own.
    if (m_logic) {
        bl->addWidget(buildValidRow(body));
        bl->addSpacing(Wi(14));
        auto* create = new UiButton(QStringLiteral("生成分享码"), UiButtonStyle::themeButtonStyleR8(),
                                    UiTextStyles::textWhite15MediumStyle(), body);
        create->setObjectName(QStringLiteral("生成分享码"));
        create->setFixedHeight(Wi(48));
        QPointer<SpaceShareLogic> logic(m_logic);
        connect(create, &QAbstractButton::clicked, logic, &SpaceShareLogic::createShareCode);
        bl->addWidget(create);
        // With no codes the title and card are left out and a stretch holds the controls at the
        // top; the first created code brings the history in through update().
        if (!m_logic->state.shareList.isEmpty()) {
            bl->addSpacing(Wi(20));
            bl->addWidget(buildShareHistory(body), 1);
        } else {
            bl->addStretch(1);
        }
    } else {
        bl->addStretch(1);
    }

    UiScaffold::Args a;
    a.title = SpaceRoutes::spaceSharePage.title;
    a.body = body;
    a.backgroundColor = kShareGround;
    a.appBarColor = Qt::white;
    col->addWidget(new UiScaffold(a, this));
}

QWidget* SpaceSharePage::buildValidRow(QWidget* parent) {
    const SpaceShareState& s = m_logic->state;
    auto* row = new ShareTapBox(Qt::white, W(8), parent);
    row->setObjectName(QStringLiteral("validRow"));
    row->setFixedHeight(Wi(54));
    auto* rl = new QHBoxLayout(row);
    rl->setContentsMargins(Wi(14), 0, Wi(14), 0);
    rl->setSpacing(0);
    auto* label = new UiLabel(QStringLiteral("访问有效期"), UiTextStyles::textBlack14Style(), row);
    // The labels let the mouse through, so a tap on a text lands on the row button beneath it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    rl->addWidget(label);
    rl->addStretch(1);
    auto* days = new UiLabel(QString::number(m_logic->chosenDays()) + QStringLiteral("天内有效"),
                             UiTextStyles::textBlack13MediumStyle(), row);
    days->setObjectName(QStringLiteral("validText"));
    days->setAttribute(Qt::WA_TransparentForMouseEvents);
    rl->addWidget(days);
    rl->addSpacing(Wi(8));
    // A rebuild makes a new arrow, so it starts from the current flag; the listener in the
    // constructor only hears later changes.
    m_arrow = new ShareArrow(s.isValidOpen.value(), row);
    rl->addWidget(m_arrow);
    // pressed comes before clicked and copies the short-lived m_closedByPress into m_swallowClick,
    // which lasts until the release. Each press overwrites the old value, so a press dragged off
    // the row leaves nothing behind for the next click.
    connect(row, &QAbstractButton::pressed, this, [this] { m_swallowClick = m_closedByPress; });
    QPointer<QWidget> anchor(row);
    connect(row, &QAbstractButton::clicked, this, [this, anchor] {
        if (m_swallowClick) {
            m_swallowClick = false; // this press closed the choices already
            return;
        }
        openValidDialog(anchor);
    });
    return row;
}

void SpaceSharePage::openValidDialog(QWidget* anchor) {
    if (!m_logic)
        return;
    m_logic->openValidDialog();
    // The flag has already been flipped here, so its new value decides between showing the choices
    // and closing them.
    if (m_logic->state.isValidOpen.value()) {
        showValidPopover(anchor);
    } else if (OverlayHost* host = OverlayHost::instance()) {
        host->closeAllPopovers();
    }
}

// Builds the panel anew at each opening, so the tinted row matches the current validIndex: with
// index 2 that is valid2, 30 days.
void SpaceSharePage::showValidPopover(QWidget* anchor) {
    OverlayHost* host = OverlayHost::instance();
    if (!host || !anchor || !m_logic)
        return;
    const SpaceShareState& s = m_logic->state;
    auto* panel = new ShareCard;
    panel->setObjectName(QStringLiteral("validPopover"));
    panel->setFixedWidth(Wi(130));
    auto* pl = new QVBoxLayout(panel);
    pl->setContentsMargins(Wi(6), Wi(6), Wi(6), Wi(6));
    pl->setSpacing(Wi(2));
    QPointer<SpaceShareLogic> logic(m_logic);
    QPointer<SpaceSharePage> self(this);
    for (int i = 0; i < s.validDays.size(); ++i) {
        const bool chosen = i == s.validIndex;
        QColor fill = ThemeConfig::primaryColor();
        fill.setAlphaF(0.1);
        auto* item = new ShareTapBox(chosen ? fill : QColor(), W(4), panel);
        item->setObjectName(QStringLiteral("valid%1").arg(i));
        item->setFixedHeight(Wi(36));
        auto* il = new QHBoxLayout(item);
        il->setContentsMargins(Wi(10), 0, Wi(10), 0);
        auto* text =
            new UiLabel(QString::number(s.validDays.at(i)) + QStringLiteral("天内有效"),
                        chosen ? UiTextStyles::textTheme13Style() : UiTextStyles::textBlack13Style(), item);
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        il->addWidget(text);
        connect(item, &QAbstractButton::clicked, panel, [logic, self, i] {
            if (!logic)
                return;
            logic->chooseValid(i);
            // The handle is read from the page at tap time, because it does not exist yet while
            // the rows are built: showPopover() returns it at the end.
            if (OverlayHost* h = OverlayHost::instance(); h && self)
                h->closePopover(self->m_popover);
        });
        pl->addWidget(item);
    }
    PopoverOptions o;
    o.anchor = anchor;
    o.side = PopoverSide::belowRight;
    o.gap = Wi(4);
    // Page and logic may be gone by the time this runs, so both are checked. The handle is cleared
    // so that control() no longer refers to a closed panel, and validClosed() turns the arrow
    // down.
    o.onDismissed = [self, logic] {
        if (!self)
            return;
        self->m_popover = 0;
        // a press on the row itself closed it: that press's click must not open it again
        self->m_closedByPress = true;
        // The zero timer fires once control returns to the event loop: a pressed signal from the
        // same mouse event still sees true, a later press sees false.
        QTimer::singleShot(0, self, [self] {
            if (self)
                self->m_closedByPress = false;
        });
        if (logic)
            logic->validClosed();
    };
    m_popover = host->showPopover(panel, o);
}

// build() calls this only for a non-empty list. Fixed-height rows sit in one card inside a scroll
// area, so a long history scrolls while the title and the controls stay in place.
QWidget* SpaceSharePage::buildShareHistory(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* title = new UiLabel(QStringLiteral("分享记录"), UiTextStyles::textBlack15MediumStyle(), box);
    title->setObjectName(QStringLiteral("分享记录"));
    col->addWidget(title);
    col->addSpacing(Wi(14));

    auto* scroll = new QScrollArea(box);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette ground = scroll->palette();
    // The scroll area and its viewport get the page's ground colour, so the space below a short
    // card does not show in the palette's default.
    ground.setColor(QPalette::Window, kShareGround);
    ground.setColor(QPalette::Base, kShareGround);
    scroll->setPalette(ground);
    scroll->viewport()->setPalette(ground);
    auto* card = new ShareCard;
    auto* cl = new QVBoxLayout(card);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(0);
    const QList<SpaceShareEntity>& list = m_logic->state.shareList;
    // One time for all rows: two codes with the same expiry cannot come out different within a
    // build.
    const QDateTime now = Clock::now();
    QPointer<SpaceShareLogic> logic(m_logic);
    for (int i = 0; i < list.size(); ++i) {
        const SpaceShareEntity& share = list.at(i);
        if (i > 0) {
            auto* line = new QWidget(card);
            // At small scales 0.3 units come to less than a pixel; the minimum of 1 keeps the
            // divider visible.
            line->setFixedHeight(qMax(1, Wi(0.3)));
            line->setAutoFillBackground(true);
            QPalette pal = line->palette();
            pal.setColor(QPalette::Window, QColor(0xEE, 0xEE, 0xF0));
            line->setPalette(pal);
            cl->addWidget(line);
        }
        auto* row = new QWidget(card);
        row->setObjectName(QStringLiteral("shareRow%1").arg(i));
        row->setFixedHeight(Wi(77));
        auto* rl = new QHBoxLayout(row);
        rl->setContentsMargins(Wi(14), 0, Wi(14), 0);
        rl->setSpacing(0);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(Wi(6));
        texts->addStretch(1);
        auto* code =
            sharePlainLabel(share.code.value_or(QString()), UiTextStyles::textBlack14MediumStyle(), row);
        code->setObjectName(QStringLiteral("code%1").arg(i));
        texts->addWidget(code);
        auto* expiry =
            sharePlainLabel(SpaceShareLogic::expiryText(share), UiTextStyles::text66666aAnd11Style(), row);
        expiry->setObjectName(QStringLiteral("expiry%1").arg(i));
        texts->addWidget(expiry);
        texts->addStretch(1);
        rl->addLayout(texts, 1);

        auto* del = new ShareTapBox(QColor(), 0, row);
        del->setObjectName(QStringLiteral("delete%1").arg(i));
        del->setFixedSize(Wi(16), Wi(16));
        auto* dl = new QHBoxLayout(del);
        dl->setContentsMargins(0, 0, 0, 0);
        dl->addWidget(SpaceHeader::iconLabel(QStringLiteral("assets/images/svg/common/delete.svg"), 16, del));
        // The captured index stays in step with shareList because each change to the list is
        // followed by update(), and deleteShareCode() ignores an index out of range.
        connect(del, &QAbstractButton::clicked, this, [logic, i] {
            if (logic)
                logic->deleteShareCode(i);
        });
        rl->addWidget(del);
        rl->addSpacing(Wi(14));
        // Validity at build time only chooses the look: copyShareCode() tests the expiry again at
        // the tap. Both faces measure 56 by 28, so the delete icons stay in one column.
        if (SpaceShareLogic::isValid(share, now)) {
            auto* copy = new ShareTapBox(Qt::white, W(17), row, ThemeConfig::primaryColor());
            copy->setObjectName(QStringLiteral("copy%1").arg(i));
            copy->setFixedSize(Wi(56), Wi(28));
            auto* pl = new QHBoxLayout(copy);
            pl->setContentsMargins(0, 0, 0, 0);
            auto* text = new UiLabel(QStringLiteral("复制"), UiTextStyles::textTheme13MediumStyle(), copy);
            text->setAttribute(Qt::WA_TransparentForMouseEvents);
            pl->addWidget(text, 0, Qt::AlignCenter);
            connect(copy, &QAbstractButton::clicked, this, [logic, i] {
                if (logic)
                    logic->copyShareCode(i);
            });
            rl->addWidget(copy);
        } else {
            auto* expired =
                new UiLabel(QStringLiteral("已失效"), UiTextStyles::text66666aAnd13MediumStyle(), row);
            expired->setObjectName(QStringLiteral("expired%1").arg(i));
            expired->setFixedSize(Wi(56), Wi(28));
            expired->setAlignment(Qt::AlignCenter);
            rl->addWidget(expired);
        }
        cl->addWidget(row);
    }
    // the card is as tall as its records; the rest of the page stays the ground colour
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* contentCol = new QVBoxLayout(content);
    contentCol->setContentsMargins(0, 0, 0, 0);
    contentCol->addWidget(card);
    contentCol->addStretch(1);
    scroll->setWidget(content);
    col->addWidget(scroll, 1);
    return box;
}
