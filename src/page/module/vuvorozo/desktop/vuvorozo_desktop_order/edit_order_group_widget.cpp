/*
 * Fills the column for a multi-selection from the group menu and the position settings, and
 * defines the divider, label, heading and overlay button helpers that panels share. The
 * constructor runs the first build at once; build then takes its content from the desktop logic.
 */
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_group_widget.h"

#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_menu_widget.h"
#include "page/module/vuvorozo/logic/vuvo_rozo_desktop_logic_mixin.h"
#include "res/screen_util.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QWidget* orderDivider(QWidget* parent) {
    // a palette, not a style sheet: the panels make dozens of these at every selection, and a
    // sheet of their own would parse and polish each one through the sheet style
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, QColor(0xEE, 0xEE, 0xEE));
    line->setPalette(pal);
    line->setAutoFillBackground(true);
    return line;
}

// The scaled size is kept at 1 pixel or more because QFont refuses a pixel size of zero or less.
QLabel* orderLabel(const QString& text, QWidget* parent, double size, const char* colour, bool medium) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPixelSize(std::max(1, qRound(sp(size))));
    if (medium)
        f.setWeight(QFont::Medium);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, QColor(QLatin1String(colour)));
    l->setPalette(pal);
    return l;
}

// The label serves as both caption and object name, so changing its wording also changes the name
// the button is found by.
QPushButton* pictureOverlayButton(const QString& label, QWidget* parent) {
    auto* b = new QPushButton(label, parent);
    b->setObjectName(label);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedHeight(Wi(28));
    b->setStyleSheet(QStringLiteral("QPushButton{background:rgba(0,0,0,0.45);color:white;border:none;"
                                    "font-size:%1px;}")
                         .arg(std::max(1, qRound(sp(12)))));
    return b;
}

QWidget* orderHeading(const QString& text, QWidget* parent) {
    return orderLabel(text, parent, 14, "#333333", true);
}

EditOrderGroupWidget::EditOrderGroupWidget(VuvoRozoDesktopLogicMixin& logic, QWidget* parent)
    : EditOrderPanel(logic, {}, parent)
    , m_desk(&logic) {
    setObjectName(QStringLiteral("EditOrderGroupWidget"));
    // Called here and not in the base constructor, where the virtual build would not yet reach
    // this class.
    rebuild();
}

void EditOrderGroupWidget::build() {
    QVBoxLayout* col = column(this);
    // m_desk turns null once the logic is destroyed; the column then stays empty.
    if (!m_desk)
        return;
    col->addWidget(orderHeading(QStringLiteral("群组"), this));
    col->addWidget(editMenuWidget(m_desk->deskState().groupEditMenu, nullptr, *m_desk, this));
    col->addWidget(orderDivider(this));
    col->addWidget(positionSettingWidget(*m_desk, this));
    col->addWidget(orderDivider(this));
    // The stretch takes the spare height, so the rows stay together at the top.
    col->addStretch(1);
}
