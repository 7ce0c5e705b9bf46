/*
 * Lists the card's text areas as bars under a header and turns clicks into edits of the card's
 * list. Copy, delete and clear go through changeAreas, which runs a small function on the live
 * list, saves an undo step if that function reports a change, and then rebuilds the panel. The
 * bars know their area only by its index, so the rebuild after an edit is what keeps bars and list
 * in step. Leaving the mode edits nothing in the document: it sets the current menu back to the
 * canvas and announces a selection refresh.
 */
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_text_area_list_widget.h"

#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_group_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/order_cell_button.h"
#include "res/screen_util.h"
#include "widget/ui_picture_cache.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// The header: a tap on "清空" clears, a tap anywhere else leaves the mode.
class TextAreaHeader : public QWidget {
public:
    std::function<void()> onLeave;
    using QWidget::QWidget;

protected:
    // Acts on release, and only while the pointer is still over the header, so a press can be
    // called off by dragging away. The clear button is a child that takes its own left clicks, so
    // those do not end the mode.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onLeave)
            onLeave();
    }
};

} // namespace

EditTextAreaListWidget::EditTextAreaListWidget(DynamicBoxLogic& logic, QWidget* parent)
    : EditOrderPanel(logic, {}, parent) {
    setObjectName(QStringLiteral("EditTextAreaListWidget"));
    rebuild();
}

QStringList EditTextAreaListWidget::titles() const {
    QStringList out;
    if (!m_logic)
        return out;
    const auto& areas = m_logic->dynamicBoxState().templateInfo.textAreas;
    // The list is optional: a card without one gives no titles, just like an empty list. Titles
    // count from 1 but the bars' indexes from 0, so index 0 is shown as 区域1.
    if (areas)
        for (std::size_t i = 0; i < areas->size(); ++i)
            out << QStringLiteral("区域") + QString::number(i + 1);
    return out;
}

void EditTextAreaListWidget::build() {
    QVBoxLayout* col = column(this, 12);
    if (!m_logic)
        return;
    QPointer<EditTextAreaListWidget> self(this);
    auto* header = new TextAreaHeader(this);
    header->setObjectName(QStringLiteral("textAreaHeader"));
    header->setCursor(Qt::PointingHandCursor);
    // onLeave is a plain function object and no Qt connection, so nothing disconnects it when the
    // panel goes; the guarded pointer stands in for that.
    header->onLeave = [self] {
        if (self)
            self->leave();
    };
    auto* hrow = new QHBoxLayout(header);
    hrow->setContentsMargins(0, 0, 0, 0);
    auto* back = new QLabel(header);
    const int side = Wi(16);
    back->setPixmap(QPixmap::fromImage(UiPictureCache::svg(
        QStringLiteral("assets/images/svg/card/desktop/icon_arrow_left.svg"), QSize(side, side))));
    hrow->addWidget(back);
    hrow->addWidget(orderLabel(QStringLiteral("文本区域"), header, 14, "#333333"));
    hrow->addStretch(1);
    auto* clear = new OrderCellButton(OrderCellButton::Kind::text, QString(), QStringLiteral("清空"), header);
    clear->setObjectName(QStringLiteral("clearAreas"));
    clear->setFixedSize(Wi(40), Wi(24));
    connect(clear, &QAbstractButton::clicked, this, &EditTextAreaListWidget::clearAreas);
    hrow->addWidget(clear);
    col->addWidget(header);

    const QStringList names = titles();
    for (int i = 0; i < names.size(); ++i) {
        auto* bar = new QWidget(this);
        bar->setObjectName(QStringLiteral("area%1").arg(i));
        bar->setFixedHeight(Wi(40));
        // The selector carries the bar's own object name, so the background does not spread to the
        // buttons and the label inside it.
        bar->setStyleSheet(
            QStringLiteral("QWidget#area%1{background:#F2F4F8;border-radius:%2px;}").arg(i).arg(Wi(6)));
        bar->setAttribute(Qt::WA_StyledBackground);
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(Wi(8), 0, Wi(8), 0);
        auto* copy =
            new OrderCellButton(OrderCellButton::Kind::cell,
                                QStringLiteral("assets/images/svg/card/icon_copy.svg"), QString(), bar);
        copy->setObjectName(QStringLiteral("copy%1").arg(i));
        copy->setFixedSize(Wi(32), Wi(32));
        connect(copy, &QAbstractButton::clicked, this, [self, i] {
            if (self)
                self->copyArea(i);
        });
        auto* del =
            new OrderCellButton(OrderCellButton::Kind::cell,
                                QStringLiteral("assets/images/svg/card/icon_delete.svg"), QString(), bar);
        del->setObjectName(QStringLiteral("delete%1").arg(i));
        del->setFixedSize(Wi(32), Wi(32));
        connect(del, &QAbstractButton::clicked, this, [self, i] {
            if (self)
                self->deleteArea(i);
        });
        auto* title = orderLabel(names[i], bar, 13, "#333333");
        title->setAlignment(Qt::AlignCenter);
        row->addWidget(copy);
        row->addWidget(title, 1);
        row->addWidget(del);
        col->addWidget(bar);
    }
    col->addStretch(1);
}

void EditTextAreaListWidget::changeAreas(const std::function<bool(std::vector<TextArea>&)>& fn) {
    if (!m_logic)
        return;
    bool changed = false;
    // The flag is set inside the lambda and read right after the call, so this relies on
    // editDocument running the lambda before it returns. When fn reports false, as for an index
    // out of range, no undo step is saved.
    m_logic->editDocument([&](CardTemplateEntity& doc) {
        if (doc.textAreas)
            changed = fn(*doc.textAreas);
    });
    if (changed)
        m_logic->saveStepNode();
    rebuild();
}

void EditTextAreaListWidget::copyArea(int index) {
    changeAreas([index](std::vector<TextArea>& areas) {
        if (index < 0 || index >= int(areas.size()))
            return false;
        // Copied into a local first, since insert may move the vector's storage and leave a
        // reference into it dangling. The copy lands right behind its source: index 0 of A, B
        // gives A, A, B.
        const TextArea copy = areas[std::size_t(index)].copyWith();
        areas.insert(areas.begin() + index + 1, copy);
        return true;
    });
}

void EditTextAreaListWidget::deleteArea(int index) {
    changeAreas([index](std::vector<TextArea>& areas) {
        if (index < 0 || index >= int(areas.size()))
            return false;
        areas.erase(areas.begin() + index);
        return true;
    });
}

void EditTextAreaListWidget::clearAreas() {
    changeAreas([](std::vector<TextArea>& areas) {
        // An empty list counts as unchanged, so clicking clear again adds no undo step that does
        // nothing.
        if (areas.empty())
            return false;
        areas.clear();
        return true;
    });
}

void EditTextAreaListWidget::leave() {
    if (!m_logic)
        return;
    // copied from a constant: GCC 12 takes the texts of a temporary entry for maybe uninitialised
    static const MenuEntity canvas(BottomMenu::canvas);
    // The menu is set before the refresh is announced, so whoever handles it already finds the
    // canvas as the current menu.
    m_logic->dynamicBoxState().currentMenu = canvas;
    m_logic->announce(DynamicBoxLogic::Refresh::selection);
}
