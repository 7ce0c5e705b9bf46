/*
 * Lists the elements flagged for quick editing as clickable preview rows in a scroll area. build()
 * reads the logic's widget list backwards, stores the ids in m_list and makes one row per id, so a
 * row number is an index into m_list. A click comes back through clickRow(), which looks the id up
 * afresh and starts the logic's selection as a detached task. Both the logic's updated signal and
 * the end of that task run build() again, so rows and outline are remade rather than patched.
 */
#include "page/module/vuvorozo/desktop/quick_edit_widget.h"

#include "common/base/task_guard.h"
#include "page/module/vuvorozo/desktop/widget_rows.h"
#include "page/module/vuvorozo/logic/vuvo_rozo_desktop_logic_mixin.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "widget/dynamic_box/render/element_renderer.h"
#include "widget/dynamic_box/render/widget_image_util.h"
#include "widget/refresh/ui_empty_component.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// One row: the element's preview fitted to the row's height, centred; outlined when selected.
class QuickEditRow : public QWidget {
public:
    // Element and context are taken by value, so the row keeps painting the state it was built
    // from until build() replaces it.
    QuickEditRow(Widgets element, RenderContext ctx, bool selected, QWidget* parent)
        : QWidget(parent)
        , m_element(std::move(element))
        , m_ctx(std::move(ctx))
        , m_selected(selected) {
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(Wi(36));
        setProperty("selected", selected);
    }
    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), QColor(0xF7, 0xF8, 0xFA));
        // the box, with a picture's border drawn outside it
        const QRectF box = m_element.type == WidgetType::image
                               ? WidgetImageUtil::borderBounds(m_element, ElementRenderer::boxSize(m_element))
                               : QRectF(QPointF(0, 0), ElementRenderer::boxSize(m_element));
        const QRectF area = QRectF(rect()).adjusted(W(4), W(3), -W(4), -W(3));
        // One factor for both axes keeps the proportions: a 200 by 100 box in a 100 by 30 area
        // gives min(0.5, 0.3) = 0.3 and is drawn 60 by 30.
        const double s = std::min(area.width() / box.width(), area.height() / box.height());
        if (s > 0) {
            p.save();
            p.translate(area.center() - QPointF(box.width() * s, box.height() * s) / 2);
            p.scale(s, s);
            // the preview shows the element as it is, unrotated, its border inside the preview
            Widgets shown = m_element;
            // A border box reaching left of the element has a negative left edge, so the element
            // moves right by that much: left -5 gives x 5.
            shown.x = -box.left();
            shown.y = -box.top();
            shown.rotationAngle = 0;
            RenderContext ctx = m_ctx;
            ElementRenderer::paint(p, shown, ctx);
            p.restore();
        }
        if (m_selected) {
            p.setPen(QPen(ThemeConfig::primaryColor(), W(1.5)));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), W(4), W(4));
        }
    }
    // Acts on release and only with the pointer still inside the row, so dragging off before
    // letting go cancels the click.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (rect().contains(e->position().toPoint()) && onClick)
            onClick();
    }

private:
    Widgets m_element;
    RenderContext m_ctx;
    bool m_selected;
};
} // namespace

QuickEditWidget::QuickEditWidget(VuvoRozoDesktopLogicMixin& logic, QWidget* parent)
    : QWidget(parent)
    , m_logic(&logic) {
    setObjectName(QStringLiteral("QuickEditWidget"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Wi(10), Wi(12), Wi(10), Wi(12));
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    m_content = new QWidget(scroll);
    m_rows = new QVBoxLayout(m_content);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(Wi(8));
    scroll->setWidget(m_content);
    col->addWidget(scroll);
    // a selection made on the canvas moves the outline
    connect(&logic, &Logic::updated, this, [this] { build(); });
    build();
}

int QuickEditWidget::outlinedRow() const {
    return m_logic ? rowOfSelectedWidget(m_logic->dynamicBoxState(), m_list) : -1;
}

// The row gives an id, and the id is looked up in the current list, because elements may have
// moved or gone since build() ran. A row out of range or an id no longer present is ignored.
void QuickEditWidget::clickRow(int row) {
    if (!m_logic || row < 0 || row >= int(m_list.size()))
        return;
    const DynamicBoxState& s = m_logic->dynamicBoxState();
    const int i = s.indexOfId(m_list[std::size_t(row)]);
    if (i < 0)
        return;
    QPointer<QuickEditWidget> self(this);
    // No captures here: they would die with the lambda object while the detached coroutine still
    // runs. What it needs is passed as parameters, which the coroutine keeps in its own frame.
    auto select = [](QPointer<VuvoRozoDesktopLogicMixin> logic, Widgets e,
                     QPointer<QuickEditWidget> panel) -> QCoro::Task<void> {
        if (!logic)
            co_return;
        QCoro::Task<void> selecting = logic->selectItem(std::move(e));
        co_await std::move(selecting);
        // The panel may have been deleted while the selection was awaited.
        if (panel)
            panel->build();
    };
    startDetached(select(m_logic, *s.widgetList()[std::size_t(i)], self),
                  QStringLiteral("quick edit select"));
}

void QuickEditWidget::build() {
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // A rebuild may run while a row's own click is still being handled, so the old row is
            // hidden at once but deleted only from the event loop.
            w->hide();
            w->deleteLater();
        }
        // takeAt() hands the item over to the caller, and deleting it does not delete its widget.
        delete item;
    }
    m_list.clear();
    if (!m_logic)
        return;
    const DynamicBoxState& s = m_logic->dynamicBoxState();
    const auto& all = s.widgetList();
    // With ids 1, 2, 3 in the list and 1 and 3 flagged, m_list becomes 3, 1.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->isQuickEdit)
            m_list.push_back((*it)->id);
    if (m_list.empty()) {
        auto* empty = new UiEmptyComponent(EmptyPageType::noData, {}, m_content);
        empty->setMinimumHeight(Wi(300));
        m_rows->addWidget(empty);
        return;
    }
    const RenderContext ctx = m_logic->renderContext();
    // Has to follow the filling of m_list, which outlinedRow() searches.
    const int selected = outlinedRow();
    QPointer<QuickEditWidget> self(this);
    for (std::size_t r = 0; r < m_list.size(); ++r) {
        const Widgets& e = *all[std::size_t(s.indexOfId(m_list[r]))];
        auto* row = new QuickEditRow(e, ctx, int(r) == selected, m_content);
        row->setObjectName(QStringLiteral("quickEditRow%1").arg(r));
        const int index = int(r);
        row->onClick = [self, index] {
            if (self)
                self->clickRow(index);
        };
        m_rows->addWidget(row);
    }
    // Takes up the spare height, so a few rows stay at the top instead of spreading out.
    m_rows->addStretch(1);
}
