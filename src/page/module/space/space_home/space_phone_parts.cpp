/*
 * Builds the phone pages' app bar, upload button and bottom bars, and runs the swipe pager. The
 * bars are assembled once from their arguments and report taps through callbacks, which may be
 * empty. The pager keeps a fractional position: drags and the snap animation both change it
 * through dragTo(), and place() lays the pages out from it. While shown, the pager filters the
 * application's mouse events, so it sees drags that start on widgets inside its pages.
 */
#include "page/module/space/space_home/space_phone_parts.h"

#include "page/module/space/space_home/space_header.h"
#include "page/module/space/space_list/space_asset_cards.h"
#include "res/screen_util.h"
#include "res/ui_button_style.h"
#include "res/ui_text_styles.h"
#include "widget/ui_button.h"
#include "widget/ui_label.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QtMath>

// box is the side of the square button and side that of the icon centred in it: 18 in 30 for the
// close icon, 18 in 40 for the share icon.
QAbstractButton* SpacePhone::iconButton(const QString& icon, double side, double box, QWidget* parent) {
    auto* b = SpaceHeader::bareButton(parent);
    b->setFixedSize(Wi(box), Wi(box));
    auto* l = new QHBoxLayout(b);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(SpaceHeader::iconLabel(icon, side, b), 0, Qt::AlignCenter);
    return b;
}

// The callbacks are copied into the connections, so args need not outlive the call. Nothing here
// updates the bar later: the edit mode chosen now decides which controls exist.
QWidget* SpacePhone::appBar(const AppBarArgs& args, QWidget* parent) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("spaceAppBar"));
    bar->setFixedHeight(Wi(48));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(Wi(8), 0, 0, 0);
    row->setSpacing(0);

    QAbstractButton* leading = nullptr;
    if (args.isEdit) {
        leading = iconButton(QStringLiteral("assets/images/svg/common/icon_close.svg"), 18, 30, bar);
    } else {
        leading = SpaceHeader::chevronBack(bar);
    }
    leading->setObjectName(QStringLiteral("leading"));
    QObject::connect(leading, &QAbstractButton::clicked, bar, [f = args.onLeading] {
        if (f)
            f();
    });
    row->addWidget(leading);

    // the quota sits in the centre of the bar, whatever the sides hold
    auto* title = new QWidget(bar);
    auto* tl = new QHBoxLayout(title);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->setSpacing(Wi(4));
    tl->addStretch(1);
    tl->addWidget(
        SpaceHeader::iconLabel(QStringLiteral("assets/images/svg/mine/title_source.svg"), 18, title));
    auto* quota = new UiLabel(args.spaceText, UiTextStyles::textBlack15Style(), title);
    quota->setObjectName(QStringLiteral("quotaText"));
    quota->setTextFormat(Qt::PlainText);
    tl->addWidget(quota);
    tl->addStretch(1);
    row->addWidget(title, 1);

    auto* actions = new QWidget(bar);
    auto* al = new QHBoxLayout(actions);
    al->setContentsMargins(0, 0, 0, 0);
    al->setSpacing(0);
    if (args.isEdit) {
        const QString text = args.isAllSelect ? QStringLiteral("取消全选") : QStringLiteral("全选");
        auto* select = SpaceHeader::bareButton(actions);
        select->setObjectName(QStringLiteral("selectAll"));
        select->setText(text);
        auto* sl = new QHBoxLayout(select);
        sl->setContentsMargins(0, 0, Wi(14), 0);
        auto* label = new UiLabel(text, UiTextStyles::textTheme14MediumStyle(), select);
        // The label covers part of the button, so it must let the mouse through for the press to
        // reach the button.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        sl->addWidget(label, 0, Qt::AlignVCenter | Qt::AlignRight);
        select->setFixedHeight(Wi(40));
        QObject::connect(select, &QAbstractButton::clicked, bar, [f = args.onSelectAll] {
            if (f)
                f();
        });
        al->addWidget(select);
    } else {
        QAbstractButton* share =
            iconButton(QStringLiteral("assets/images/svg/common/input_tag.svg"), 18, 40, actions);
        share->setObjectName(QStringLiteral("shareCode"));
        QObject::connect(share, &QAbstractButton::clicked, bar, [f = args.onShareCode] {
            if (f)
                f();
        });
        QAbstractButton* more =
            iconButton(QStringLiteral("assets/images/svg/common/more_options.svg"), 18, 40, actions);
        more->setObjectName(QStringLiteral("more"));
        QObject::connect(more, &QAbstractButton::clicked, bar, [f = args.onMore] {
            if (f)
                f();
        });
        al->addWidget(share);
        al->addWidget(more);
    }
    // the title stays centred: the narrower side is padded to the wider one
    const int left = Wi(8) + leading->width();
    const int right = actions->sizeHint().width();
    if (right > left)
        row->insertSpacing(1, right - left);
    else
        row->addSpacing(left - right);
    row->addWidget(actions);
    return bar;
}

// ---- upload button

WidgetUploadButton::WidgetUploadButton(std::function<void()> onTap, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("uploadButton"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(Wi(14), Wi(12), Wi(14), Wi(12));
    auto* b = new UiButton(QString(), UiButtonStyle::themeButtonStyle(), std::nullopt, this);
    b->setObjectName(QStringLiteral("上传云端"));
    b->setFixedHeight(Wi(48));
    b->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(b);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Wi(3));
    row->addStretch(1);
    auto* icon = new QLabel(b);
    icon->setPixmap(SpaceIcons::pixmap(QStringLiteral("assets/images/svg/common/add_source.svg"),
                                       QSizeF(W(18), W(15)), devicePixelRatioF()));
    icon->setFixedSize(Wi(18), Wi(15));
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(icon);
    auto* label = new UiLabel(QStringLiteral("上传云端"), UiTextStyles::textWhite15MediumStyle(), b);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label);
    row->addStretch(1);
    connect(b, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
    outer->addWidget(b);
    m_button = b;
}

// ---- bottom bars

WidgetBottomOrder::WidgetBottomOrder(bool enabled, std::function<void()> onDelete,
                                     std::function<void()> onMove, QWidget* parent)
    : WidgetBottomOrder(QList<Item>{{QStringLiteral("assets/images/svg/common/move_file.svg"),
                                     QStringLiteral("移动到"), std::move(onMove)},
                                    {QStringLiteral("assets/images/svg/common/delete.svg"),
                                     QStringLiteral("彻底删除"), std::move(onDelete)}},
                        enabled, parent) {}

// The bar is created enabled, so its items are never dimmed.
WidgetBottomOrder* WidgetBottomOrder::renameDelete(std::function<void()> onDelete,
                                                   std::function<void()> onEdit, QWidget* parent) {
    return new WidgetBottomOrder(QList<Item>{{QStringLiteral("assets/images/svg/common/text_edit2.svg"),
                                              QStringLiteral("重命名"), std::move(onEdit)},
                                             {QStringLiteral("assets/images/svg/common/delete.svg"),
                                              QStringLiteral("删除"), std::move(onDelete)}},
                                 true, parent);
}

WidgetBottomOrder::WidgetBottomOrder(QList<Item> items, bool enabled, QWidget* parent)
    : QWidget(parent)
    , m_items(std::move(items))
    , m_enabled(enabled) {
    setObjectName(QStringLiteral("bottomOrder"));
    build();
}

void WidgetBottomOrder::build() {
    setFixedHeight(Wi(52));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (const Item& item : std::as_const(m_items)) {
        auto* cell = new QWidget(this);
        auto* cl = new QHBoxLayout(cell);
        cl->setContentsMargins(0, 0, 0, 0);
        auto* b = SpaceHeader::bareButton(cell);
        // button() finds the item by this object name, so labels within one bar must differ.
        b->setObjectName(item.label);
        b->setText(item.label);
        b->setFixedSize(Wi(66), Wi(52));
        auto* col = new QVBoxLayout(b);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(Wi(7));
        col->addStretch(1);
        col->addWidget(SpaceHeader::iconLabel(item.icon, 18, b), 0, Qt::AlignHCenter);
        auto* label = new UiLabel(item.label, UiTextStyles::textBlack12MediumStyle(), b);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        col->addWidget(label, 0, Qt::AlignHCenter);
        col->addStretch(1);
        if (!m_enabled) {
            // dimmed, not disabled: a press still reaches the action
            auto* fade = new QGraphicsOpacityEffect(b);
            fade->setOpacity(0.4);
            b->setGraphicsEffect(fade);
        }
        connect(b, &QAbstractButton::clicked, this, [action = item.action] {
            if (action)
                action();
        });
        cl->addWidget(b, 0, Qt::AlignCenter);
        row->addWidget(cell, 1);
    }
}

QAbstractButton* WidgetBottomOrder::button(const QString& label) const {
    return findChild<QAbstractButton*>(label);
}

void WidgetBottomOrder::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // The pen is 0.5 wide and centred at 0.25, so the line fills exactly the top 0.5 of the bar
    // and none of it is cut off.
    p.setPen(QPen(QColor(0xF2, 0xF2, 0xF6), W(0.5)));
    p.drawLine(QPointF(0, W(0.25)), QPointF(width(), W(0.25)));
}

// ---- pager

SpaceSwipePager::SpaceSwipePager(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("swipePager"));
}

SpaceSwipePager::~SpaceSwipePager() {
    // The filter must not outlive the pager. Removing one that hideEvent() already removed does
    // nothing, and qApp is null if the application object has gone first.
    if (qApp)
        qApp->removeEventFilter(this);
}

// Pages belong to keys, not to indices, so a kept page moves with its key; two equal keys would
// share one page. The current index is only clamped: at index 2 of keys 5, 7, 9, a new list 5, 9
// gives index 1. An empty list gives index 0. Neither signal is sent.
void SpaceSwipePager::setPages(const QList<qint64>& keys, std::function<QWidget*(int)> make) {
    m_make = std::move(make);
    // pages of keys no longer listed go; the others stay with what they loaded
    for (auto it = m_pages.begin(); it != m_pages.end();) {
        if (!keys.contains(it.key())) {
            if (it.value())
                it.value()->deleteLater();
            it = m_pages.erase(it);
        } else {
            ++it;
        }
    }
    m_keys = keys;
    m_index = qBound(0, m_index, qMax(0, count() - 1));
    m_position = m_index;
    place();
}

// Never makes a page: null means the index is out of range or the page has not been in view yet.
QWidget* SpaceSwipePager::page(int index) const {
    if (index < 0 || index >= count())
        return nullptr;
    return m_pages.value(m_keys.at(index));
}

QWidget* SpaceSwipePager::ensurePage(int index) {
    if (index < 0 || index >= count())
        return nullptr;
    QPointer<QWidget>& slot = m_pages[m_keys.at(index)];
    // The slot is also empty if the page was deleted elsewhere or make returned null; the next
    // call then tries again. setParent() hides the page it takes in, and place() shows it.
    if (!slot && m_make) {
        slot = m_make(index);
        if (slot)
            slot->setParent(this);
    }
    return slot;
}

void SpaceSwipePager::jumpTo(int index) {
    // An animation stopped before its end does not send finished, so it can neither overwrite the
    // index set here nor emit settled().
    if (m_snap)
        m_snap->stop();
    m_index = qBound(0, index, qMax(0, count() - 1));
    m_position = m_index;
    place();
}

void SpaceSwipePager::setSwipeEnabled(bool on) {
    m_swipe = on;
    // Switching off in mid-gesture drops the drag and puts the pager back on the page it started
    // from, as no release will be handled to snap it.
    if (!on && (m_dragging || m_pressed)) {
        m_pressed = m_dragging = false;
        jumpTo(m_index);
    }
}

// At position 0.25 and width 400, page 0 sits at x = -100 and page 1 at x = 300; both are shown
// and the others hidden. At a whole position lo equals hi, so a neighbour is not built before a
// drag brings it into view.
void SpaceSwipePager::place() {
    const int w = width();
    const int lo = qFloor(m_position);
    const int hi = qCeil(m_position);
    for (int i = 0; i < count(); ++i) {
        const bool inView = i == lo || i == hi;
        QWidget* p = inView ? ensurePage(i) : page(i);
        if (!p)
            continue;
        p->setGeometry(qRound((i - m_position) * w), 0, w, height());
        p->setVisible(inView);
    }
}

void SpaceSwipePager::dragTo(double position) {
    if (count() == 0)
        return;
    // Clamping stops the drag at the first and last page. Listeners of scrolled() run after the
    // pages have been placed.
    m_position = qBound(0.0, position, double(count() - 1));
    place();
    Q_EMIT scrolled(m_position);
}

void SpaceSwipePager::finish() {
    if (count() == 0)
        return;
    // a third of a page past the start turns it
    const double moved = m_position - m_index;
    int target = m_index;
    if (moved > 0.3)
        target = qMin(count() - 1, qCeil(m_position));
    else if (moved < -0.3)
        target = qMax(0, qFloor(m_position));
    if (m_snap)
        m_snap->stop();
    auto* anim = new QVariantAnimation(this);
    anim->setDuration(kSnapMs);
    anim->setStartValue(m_position);
    anim->setEndValue(double(target));
    anim->setEasingCurve(QEasingCurve::OutCubic);
    // Each animation step passes through dragTo(), so scrolled() keeps reporting during the snap.
    connect(anim, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { dragTo(v.toDouble()); });
    // The index changes only here, once the snap has run to its end. settled() is sent even when
    // the pager came back to the same page.
    connect(anim, &QVariantAnimation::finished, this, [this, target] {
        m_index = target;
        m_position = target;
        place();
        Q_EMIT settled(target);
    });
    // The animation deletes itself when stopped, which clears this QPointer; hence the null checks
    // before each stop().
    m_snap = anim;
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

// An inner pager with swiping off or a single page is skipped, leaving the drag to the outer one.
// A target outside this pager reaches the top of the chain and is refused.
bool SpaceSwipePager::ownsTarget(QWidget* target) const {
    // the innermost pager on the way up from the target that can move takes the drag
    for (QWidget* w = target; w; w = w->parentWidget()) {
        if (w == this)
            return true;
        auto* inner = qobject_cast<const SpaceSwipePager*>(w);
        if (inner && inner->m_swipe && inner->count() > 1)
            return false;
    }
    return false;
}

bool SpaceSwipePager::eventFilter(QObject* watched, QEvent* e) {
    const QEvent::Type t = e->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, e);
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || !ownsTarget(target))
        return QWidget::eventFilter(watched, e);
    auto* me = static_cast<QMouseEvent*>(e);
    if (t == QEvent::MouseButtonPress) {
        // The press is only noted and still passed on, so buttons and lists inside the page work
        // as usual.
        if (me->button() == Qt::LeftButton && m_swipe && count() > 1) {
            m_pressed = true;
            m_dragging = false;
            m_pressAt = me->globalPosition();
            m_pressPosition = m_position;
        }
        return false;
    }
    if (!m_pressed)
        return false;
    const QPointF delta = me->globalPosition() - m_pressAt;
    if (t == QEvent::MouseMove) {
        // The movement must be mainly horizontal, so vertical scrolling stays with the page: past
        // the drag distance, 30 across and 18 down starts a swipe (30 > 27), while 30 across and
        // 20 down does not.
        if (!m_dragging && qAbs(delta.x()) > QApplication::startDragDistance() &&
            qAbs(delta.x()) > qAbs(delta.y()) * 1.5) {
            m_dragging = true;
            if (m_snap)
                m_snap->stop();
        }
        if (m_dragging && width() > 0) {
            // Dragging 100 to the left on a width of 400 turns position 1 into 1.25. The position
            // is worked out from the press point each time, so rounding does not add up over many
            // moves.
            dragTo(m_pressPosition - delta.x() / width());
            return true;
        }
        return false;
    }
    // release
    const bool dragged = m_dragging;
    m_pressed = m_dragging = false;
    if (dragged) {
        finish();
        return true; // a swipe is not a tap on the page under it
    }
    return false;
}

void SpaceSwipePager::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The position is counted in pages rather than pixels, so it stays valid at the new width.
    place();
}

void SpaceSwipePager::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Installed only while shown, so a hidden pager does not react to the mouse. Installing it
    // again does not make it run twice.
    qApp->installEventFilter(this);
    place();
}

void SpaceSwipePager::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    qApp->removeEventFilter(this);
}
