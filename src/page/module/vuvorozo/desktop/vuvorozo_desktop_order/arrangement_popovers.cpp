/*
 * Builds three small button panels whose clicks go to DynamicBoxLogic calls that shift, flip or
 * align. Their shared base paints the white rounded box, holds the callback that dismisses the
 * popover and offers the selection check. Nudging leaves the popover open for further presses, a
 * flip rebuilds it so that the buttons show the new state, and an alignment closes it.
 */
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/arrangement_popovers.h"

#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/order_cell_button.h"
#include "res/screen_util.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {
OrderCellButton* popoverTextButton(const QString& label, QWidget* parent) {
    auto* b = new OrderCellButton(OrderCellButton::Kind::text, QString(), label, parent);
    b->setObjectName(label);
    b->setFixedSize(Wi(80), Wi(40));
    return b;
}
} // namespace

OrderPopoverPanel::OrderPopoverPanel(DynamicBoxLogic& logic, std::function<void()> cancelFunc,
                                     QWidget* parent)
    : EditOrderPanel(logic, {}, parent)
    , m_cancelFunc(std::move(cancelFunc)) {}

void OrderPopoverPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0xE8, 0xE8, 0xEC));
    p.setBrush(Qt::white);
    // The half-pixel inset centres the one-pixel outline on the pixel grid, so the widget's edge
    // does not cut half of it off.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), W(8), W(8));
}

void OrderPopoverPanel::close() {
    // The callback is copied before the call because it may destroy this panel and m_cancelFunc
    // with it; the copy lives until the call returns. For the same reason callers should not touch
    // members after close().
    if (const auto cancel = m_cancelFunc)
        cancel();
}

bool OrderPopoverPanel::hasSelectionOrClose() {
    if (m_logic) {
        const DynamicBoxState& s = m_logic->dynamicBoxState();
        // Either a valid element index or a group selection counts. For a group both conditions
        // are needed: groups exist and selectBox is set.
        if (s.validSelectIndex() >= 0 || (!s.groupList.empty() && s.selectBox))
            return true;
    }
    close();
    return false;
}

AdjustmentSettingWidget::AdjustmentSettingWidget(DynamicBoxLogic& logic, std::function<void()> cancelFunc,
                                                 QWidget* parent)
    : OrderPopoverPanel(logic, std::move(cancelFunc), parent) {
    setObjectName(QStringLiteral("AdjustmentSettingWidget"));
    setFixedSize(Wi(168), Wi(168));
    // Called here and not in the base constructor, where virtual dispatch would not yet reach this
    // class's build().
    rebuild();
}

void AdjustmentSettingWidget::build() {
    struct ArrowCell {
        Arrow arrow;
        const char* icon;
        QRectF box; // design units inside 168 × 168
    };
    // The four cells form a cross with an empty middle. A 48-unit side is centred by (168 − 48) /
    // 2 = 60, and the right and bottom cells start at 168 − 32 = 136, flush with the edge.
    static const ArrowCell cells[] = {
        {Arrow::left, "assets/images/svg/card/desktop/icon_position_left.svg", {0, 60, 32, 48}},
        {Arrow::top, "assets/images/svg/card/desktop/icon_position_top.svg", {60, 0, 48, 32}},
        {Arrow::right, "assets/images/svg/card/desktop/icon_position_right.svg", {136, 60, 32, 48}},
        {Arrow::bottom, "assets/images/svg/card/desktop/icon_position_bottom.svg", {60, 136, 48, 32}},
    };
    QPointer<AdjustmentSettingWidget> self(this);
    for (const ArrowCell& c : cells) {
        auto* b =
            new OrderCellButton(OrderCellButton::Kind::cell, QString::fromLatin1(c.icon), QString(), this);
        b->setObjectName(QStringLiteral("arrow%1").arg(int(c.arrow)));
        b->setGeometry(Wi(c.box.x()), Wi(c.box.y()), Wi(c.box.width()), Wi(c.box.height()));
        const Arrow arrow = c.arrow;
        connect(b, &QAbstractButton::clicked, this, [self, arrow] {
            if (self)
                self->press(arrow);
        });
    }
}

void AdjustmentSettingWidget::press(Arrow arrow) {
    // On a false result the popover has already been asked to close, so the method leaves without
    // reading m_logic again.
    if (!hasSelectionOrClose())
        return;
    switch (arrow) {
    case Arrow::left:
        m_logic->leftShift();
        break;
    case Arrow::top:
        m_logic->topShift();
        break;
    case Arrow::right:
        m_logic->rightShift();
        break;
    case Arrow::bottom:
        m_logic->downShift();
        break;
    }
}

FlipSettingWidget::FlipSettingWidget(DynamicBoxLogic& logic, std::function<void()> cancelFunc,
                                     QWidget* parent)
    : OrderPopoverPanel(logic, std::move(cancelFunc), parent) {
    setObjectName(QStringLiteral("FlipSettingWidget"));
    // The size fits the two 80 × 40 buttons exactly: 4 + 80 + 4 = 88 wide and 5 + 40 + 4 + 40 + 5
    // = 94 high. Changing a margin, the spacing or a button size means changing this too.
    setFixedSize(Wi(88), Wi(94));
    rebuild();
}

void FlipSettingWidget::build() {
    const Widgets* e = selected();
    // A copy is kept, not the pointer, because the press handlers use the element later, when the
    // pointer may no longer hold. Without a selection the old copy is cleared, so a press cannot
    // flip an earlier element.
    m_element = e ? std::optional<Widgets>(*e) : std::nullopt;
    if (!e)
        return; // nothing selected: an empty box
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Wi(4), Wi(5), Wi(4), Wi(5));
    col->setSpacing(Wi(4));
    OrderCellButton* h = popoverTextButton(QStringLiteral("水平翻转"), this);
    h->setFilled(e->flipX);
    connect(h, &QAbstractButton::clicked, this, &FlipSettingWidget::pressHorizontal);
    OrderCellButton* v = popoverTextButton(QStringLiteral("垂直翻转"), this);
    v->setFilled(e->flipY);
    connect(v, &QAbstractButton::clicked, this, &FlipSettingWidget::pressVertical);
    col->addWidget(h);
    col->addWidget(v);
}

void FlipSettingWidget::pressHorizontal() {
    // The selection check also passes for a group, so the stored element is tested separately. The
    // order matters: after a failed check the short circuit keeps m_element from being read once
    // close() has run.
    if (!hasSelectionOrClose() || !m_element)
        return;
    m_logic->horizontalFlip(*m_element);
    // Reads the element again, so the button's fill shows the new flip and the next press starts
    // from the flipped copy, not the one taken before.
    rebuild();
}

void FlipSettingWidget::pressVertical() {
    if (!hasSelectionOrClose() || !m_element)
        return;
    m_logic->verticalFlip(*m_element);
    rebuild();
}

CoordinateAlignmentWidget::CoordinateAlignmentWidget(DynamicBoxLogic& logic, std::function<void()> cancelFunc,
                                                     QWidget* parent)
    : OrderPopoverPanel(logic, std::move(cancelFunc), parent) {
    setObjectName(QStringLiteral("CoordinateAlignmentWidget"));
    setFixedSize(Wi(88), Wi(94));
    rebuild();
}

// The buttons carry no state of the selection, which is why the class can refuse every update in
// rebuildsOn() and keep the ones made at construction.
void CoordinateAlignmentWidget::build() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Wi(4), Wi(5), Wi(4), Wi(5));
    col->setSpacing(Wi(4));
    OrderCellButton* top = popoverTextButton(QStringLiteral("上对齐"), this);
    connect(top, &QAbstractButton::clicked, this, &CoordinateAlignmentWidget::pressTop);
    OrderCellButton* left = popoverTextButton(QStringLiteral("左对齐"), this);
    connect(left, &QAbstractButton::clicked, this, &CoordinateAlignmentWidget::pressLeft);
    col->addWidget(top);
    col->addWidget(left);
}

void CoordinateAlignmentWidget::pressTop() {
    if (m_logic)
        m_logic->yAlignment();
    // Closing comes last, since the callback may end this panel's life; it also happens when the
    // logic is gone and nothing was aligned.
    close();
}

void CoordinateAlignmentWidget::pressLeft() {
    if (m_logic)
        m_logic->xAlignment();
    close();
}
