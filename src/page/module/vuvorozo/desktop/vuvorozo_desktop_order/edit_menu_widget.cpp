/*
 * Builds the two button grids of the element panels and sends their clicks to the desktop logic.
 * The element's lock state is read while the menu grid is built, so a later change shows only in a
 * new grid; editMenuShape gives a string to compare for that decision. warmEditMenus runs the same
 * builder without a parent and paints the result into a scratch image.
 */
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_menu_widget.h"

#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_panel.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/order_cell_button.h"
#include "page/module/vuvorozo/logic/vuvo_rozo_desktop_logic_mixin.h"
#include "res/screen_util.h"

#include <QGridLayout>
#include <QImage>
#include <QPointer>
#include <memory>

namespace {
QGridLayout* orderGridLayout(QWidget* box, int columns) {
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    // The cell sizes below subtract this gap of 4 from the 208 wide row, so the two must change
    // together.
    grid->setSpacing(Wi(4));
    for (int c = 0; c < columns; ++c)
        grid->setColumnStretch(c, 1);
    return grid;
}
} // namespace

// element is read during this call and not kept by the click handlers, so it need not outlive the
// call.
QWidget* editMenuWidget(const std::vector<MenuEntity>& menus, const Widgets* element,
                        VuvoRozoDesktopLogicMixin& logic, QWidget* parent) {
    EditOrderPanel::ensureAssets();
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("editMenu"));
    constexpr int kColumns = 4;
    QGridLayout* grid = orderGridLayout(box, kColumns);
    // Four cells and three gaps fill the row: (208 - 12) / 4 = 49, and 4 × 49 + 12 = 208.
    const int cell = Wi((208 - 3 * 4) / double(kColumns));
    // The grid may outlive the logic; the pointer then reads null and a click does nothing.
    QPointer<VuvoRozoDesktopLogicMixin> target(&logic);
    for (std::size_t i = 0; i < menus.size(); ++i) {
        const MenuEntity& m = menus[i];
        const bool unlock = m.menuType == BottomMenu::lock && element && element->isLock;
        auto* b = new OrderCellButton(OrderCellButton::Kind::cell, m.menuIcon.value_or(QString()),
                                      unlock ? QStringLiteral("解锁") : m.menuName.value_or(QString()), box);
        // The name comes from the menu type, not the label, so the lock item keeps it when its
        // text turns to "解锁".
        b->setObjectName(QStringLiteral("menu:") + QString::fromLatin1(json::enumName(m.menuType)));
        if (unlock)
            b->setTint(QColor(QRgb(kUnlockTint)));
        b->setFixedSize(cell, cell);
        QPointer<OrderCellButton> anchor(b);
        // The entry is captured by value because the caller's vector may be gone by the time of a
        // click. An unlock click sends the same lock entry as a lock click; just the label and
        // tint differ.
        QObject::connect(b, &QAbstractButton::clicked, box, [target, m, anchor] {
            if (target)
                target->clickMenuLevel2(m, anchor.data());
        });
        // Row by row: entry 5 lands in row 1, column 1.
        grid->addWidget(b, int(i) / kColumns, int(i) % kColumns);
    }
    return box;
}

// The string reads "L;type,label,icon;…" for a locked element and starts with "-" otherwise. The
// mark is there even if no entry is a lock item, so two grids that look alike can still have
// different strings.
QString editMenuShape(const std::vector<MenuEntity>& menus, const Widgets* element) {
    QString shape = element && element->isLock ? QStringLiteral("L") : QStringLiteral("-");
    for (const MenuEntity& m : menus)
        shape += QLatin1Char(';') + QString::fromLatin1(json::enumName(m.menuType)) + QLatin1Char(',') +
                 m.menuName.value_or(QString()) + QLatin1Char(',') + m.menuIcon.value_or(QString());
    return shape;
}

void warmEditMenus(const std::vector<const std::vector<MenuEntity>*>& menus,
                   VuvoRozoDesktopLogicMixin& logic) {
    QImage scratch;
    for (const std::vector<MenuEntity>* m : menus) {
        if (!m || m->empty())
            continue;
        // The box has no parent, so the unique_ptr is its sole owner and deletes it with its
        // buttons at the end of the pass.
        std::unique_ptr<QWidget> box(editMenuWidget(*m, nullptr, logic, nullptr));
        // A box that was never shown has not been sized to its layout yet, and render paints at
        // the current size.
        box->adjustSize();
        // at the screen's pixel ratio, as the window paints them
        const qreal dpr = box->devicePixelRatioF();
        const QSize px = (QSizeF(box->size()) * dpr).toSize();
        // The image is reused while the pixel size stays the same, and is not cleared in between
        // since nobody reads its pixels.
        if (scratch.size() != px) {
            scratch = QImage(px, QImage::Format_ARGB32_Premultiplied);
            scratch.setDevicePixelRatio(dpr);
        }
        box->render(&scratch);
    }
}

// Built on the first call and kept, so references to it stay valid. In three columns the first
// three entries form the row of horizontal alignments, the last three the vertical ones.
const std::vector<PositionEntry>& positionList() {
    static const std::vector<PositionEntry> list{
        {QStringLiteral("左对齐"), QStringLiteral("assets/images/svg/card/icon_position_left.svg"),
         PositionAlign::left},
        {QStringLiteral("水平居中"), QStringLiteral("assets/images/svg/card/icon_position_center_v.svg"),
         PositionAlign::centerH},
        {QStringLiteral("右对齐"), QStringLiteral("assets/images/svg/card/icon_position_right.svg"),
         PositionAlign::right},
        {QStringLiteral("顶部对齐"), QStringLiteral("assets/images/svg/card/icon_position_top.svg"),
         PositionAlign::top},
        {QStringLiteral("垂直居中"), QStringLiteral("assets/images/svg/card/icon_position_center_h.svg"),
         PositionAlign::centerV},
        {QStringLiteral("底部对齐"), QStringLiteral("assets/images/svg/card/icon_position_bottom.svg"),
         PositionAlign::bottom},
    };
    return list;
}

QWidget* positionSettingWidget(VuvoRozoDesktopLogicMixin& logic, QWidget* parent) {
    EditOrderPanel::ensureAssets();
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("positionGrid"));
    constexpr int kColumns = 3;
    QGridLayout* grid = orderGridLayout(box, kColumns);
    // Two gaps leave 200 for three cells, about 66.7 each before Wi. The height is a fixed 52, so
    // these cells are not square.
    const int cell = Wi((208 - 2 * 4) / double(kColumns));
    QPointer<VuvoRozoDesktopLogicMixin> target(&logic);
    const auto& list = positionList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const PositionEntry& e = list[i];
        auto* b = new OrderCellButton(OrderCellButton::Kind::cell, e.icon, e.name, box);
        b->setObjectName(QStringLiteral("position:") + e.name);
        b->setFixedSize(cell, Wi(52));
        const PositionAlign type = e.type;
        QObject::connect(b, &QAbstractButton::clicked, box, [target, type] {
            if (target)
                target->updatePosition(type);
        });
        grid->addWidget(b, int(i) / kColumns, int(i) % kColumns);
    }
    return box;
}
