#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_group_widget.h"

#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_menu_widget.h"
#include "page/module/vuvorozo/logic/vuvo_rozo_desktop_logic_mixin.h"
#include "res/screen_util.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

QWidget* orderDivider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background:#EEEEEE;"));
    return line;
}

QWidget* orderHeading(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPixelSize(std::max(1, qRound(sp(14))));
    f.setWeight(QFont::Medium);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color:#333333;"));
    return l;
}

EditOrderGroupWidget::EditOrderGroupWidget(VuvoRozoDesktopLogicMixin& logic, QWidget* parent)
    : EditOrderPanel(logic, {}, parent)
    , m_desk(&logic) {
    setObjectName(QStringLiteral("EditOrderGroupWidget"));
    rebuild();
}

void EditOrderGroupWidget::build() {
    QVBoxLayout* col = column(this);
    if (!m_desk)
        return;
    col->addWidget(orderHeading(QStringLiteral("群组"), this));
    col->addWidget(editMenuWidget(m_desk->deskState().groupEditMenu, nullptr, *m_desk, this));
    col->addWidget(orderDivider(this));
    col->addWidget(positionSettingWidget(*m_desk, this));
    col->addWidget(orderDivider(this));
    col->addStretch(1);
}
