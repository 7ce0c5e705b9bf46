/*
 * Shows the card's elements as rows in reverse list order and maps clicks, toggles and drags on
 * the rows back to changes of the element list. A build fills m_rows, m_rowWidgets and
 * m_rowSources together, so the same row number indexes all three, and elements are looked up by
 * the id stored for a row. refreshInPlace compares the recorded ids and revisions with the current
 * ones, renews just the rows that differ, and returns false when the rows have to be built again.
 * The popover at the end moves the selected element between layers and can switch the editor to
 * the layer menu.
 */
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/layer_list_widget.h"

#include "common/base/host_rebuild.h"
#include "common/base/task_guard.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/order_cell_button.h"
#include "page/module/vuvorozo/desktop/widget_rows.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "widget/dialog/vuvorozo/widget_preview_view.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
const QString kLayerLockIcon = QStringLiteral("assets/images/svg/card/desktop/icon_layer_lock.svg");
const QString kLayerEnableIcon = QStringLiteral("assets/images/svg/card/desktop/icon_layer_enable.svg");
const QString kLayerShowIcon = QStringLiteral("assets/images/svg/card/desktop/icon_show.svg");

// A row bar: round corners, outlined in the theme colour when its element is selected, half
// transparent while dragged. Presses on its body reach the list.
class LayerRow : public QWidget {
public:
    LayerRow(bool selected, QWidget* parent)
        : QWidget(parent)
        , m_selected(selected) {
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
    }
    bool dragged = false;
    void setSelected(bool on) {
        // refreshInPlace calls this on unchanged rows as well, so an equal state must not cause a
        // repaint.
        if (on == m_selected)
            return;
        m_selected = on;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(dragged ? 0.5 : 1.0);
        p.setPen(m_selected ? QPen(ThemeConfig::primaryColor(), W(1.5)) : Qt::NoPen);
        p.setBrush(QColor(0xF7, 0xF8, 0xFA));
        // The pen is centred on the path, so the inset gives the outline room inside the widget
        // instead of letting the edge cut it.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), W(6), W(6));
    }
    // While a button is held, Qt sends the moves and the release to the row that was pressed.
    // Ignoring them passes them on to the parent list with the position in its coordinates, and
    // the list does the hit testing and keeps the press state. A row that accepted them would
    // break both clicking and dragging.
    void mousePressEvent(QMouseEvent* e) override { e->ignore(); }
    void mouseMoveEvent(QMouseEvent* e) override { e->ignore(); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->ignore(); }

private:
    bool m_selected;
};

// A toggle that is off is drawn at 10 %.
void setToggleStrong(OrderCellButton* b, bool strong) {
    b->setProperty("strong", strong);
    // The effect is created on the first call and then reused, so later changes of state only set
    // its opacity.
    auto* fx = qobject_cast<QGraphicsOpacityEffect*>(b->graphicsEffect());
    if (!fx) {
        fx = new QGraphicsOpacityEffect(b);
        b->setGraphicsEffect(fx);
    }
    fx->setOpacity(strong ? 1.0 : 0.1);
}

OrderCellButton* layerToggle(const QString& icon, bool strong, const QString& name, QWidget* parent) {
    auto* b = new OrderCellButton(OrderCellButton::Kind::cell, icon, QString(), parent);
    b->setObjectName(name);
    b->setFixedSize(Wi(24), Wi(24));
    setToggleStrong(b, strong);
    return b;
}
} // namespace

LayerListWidget::LayerListWidget(DynamicBoxLogic& logic, QWidget* parent)
    : EditOrderPanel(logic, {}, parent) {
    setObjectName(QStringLiteral("LayerListWidget"));
    rebuild();
}

bool LayerListWidget::showsEnableToggle() const {
    // The answer also decides whether rows can be refreshed in place, because a row gets its set
    // of buttons when it is built.
    return m_logic && (m_logic->dynamicBoxState().pageType == 0 || m_logic->dynamicBoxState().pageType == 2);
}

int LayerListWidget::selectedRow() const {
    return m_logic ? rowOfSelectedWidget(m_logic->dynamicBoxState(), m_rows) : -1;
}

std::vector<std::pair<qint64, std::uint64_t>> LayerListWidget::rowSources() const {
    std::vector<std::pair<qint64, std::uint64_t>> out;
    if (!m_logic)
        return out;
    const auto& list = m_logic->dynamicBoxState().widgetList();
    out.reserve(list.size());
    // Goes backwards like the loop in build that fills m_rows, so entry r here describes the
    // element of row r.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        out.emplace_back((*it)->id, it->revision());
    return out;
}

bool LayerListWidget::rebuildsOn(const QStringList& ids) const {
    return EditOrderPanel::rebuildsOn(ids) ||
           (m_logic && ids.contains(m_logic->dynamicBoxState().historyKey));
}

bool LayerListWidget::refreshInPlace() {
    // A change of page type can add or remove a button in the rows, which updating them in place
    // cannot do, so it asks for a full build.
    if (!m_logic || showsEnableToggle() != m_builtEnableToggle || m_rowWidgets.size() != m_rows.size())
        return false;
    // The same elements in the same order: the rows of changed elements take a new preview and
    // toggles in place; the others stay as they are.
    const auto now = rowSources();
    if (now.size() != m_rowSources.size())
        return false;
    // The ids are compared for all rows before a single row is touched, so a changed order is
    // noticed before the panel is half updated. Recorded ids 3, 2, 1 against 2, 3, 1 already fail
    // at r = 0.
    for (std::size_t r = 0; r < now.size(); ++r)
        if (now[r].first != m_rowSources[r].first)
            return false;
    // When a row fails, the function returns before m_rowSources is overwritten, so no row is
    // recorded as current that was not brought up to date.
    for (std::size_t r = 0; r < now.size(); ++r)
        if (now[r].second != m_rowSources[r].second && !refreshRow(r))
            return false;
    m_rowSources = now;
    const int selected = selectedRow();
    // The outline depends on the selection and not on the recorded revisions, so unchanged rows
    // are visited too. The static cast holds because build puts only LayerRow objects into
    // m_rowWidgets; the guarded pointer covers a row that has been deleted.
    for (std::size_t r = 0; r < m_rowWidgets.size(); ++r)
        if (auto* row = static_cast<LayerRow*>(m_rowWidgets[r].data()))
            row->setSelected(int(r) == selected);
    return true;
}

// The element, the layout and the old preview are all checked before anything is changed, so a
// false result leaves the row as it was.
bool LayerListWidget::refreshRow(std::size_t r) {
    const DynamicBoxState& s = m_logic->dynamicBoxState();
    const int at = s.indexOfId(m_rows[r]);
    QWidget* row = m_rowWidgets[r].data();
    auto* h = row ? qobject_cast<QHBoxLayout*>(row->layout()) : nullptr;
    auto* old = row ? row->findChild<WidgetPreviewView*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (at < 0 || !h || !old)
        return false;
    const WidgetRef& ref = s.widgetList()[std::size_t(at)];
    const Widgets& e = *ref;
    QWidget* fresh = preview(e, ref.revision(), row);
    // If preview hands back the widget already in the row, there is nothing to swap, and going on
    // would discard the one in use.
    if (fresh != old) {
        h->replaceWidget(old, fresh);
        discardWidget(old);
        // A child added to a parent that is already visible stays hidden until it is shown.
        fresh->show();
    }
    // A button the row does not have is passed over; that is the case for the enable toggle on
    // page types built without it.
    const auto strong = [row](const QString& name, bool on) {
        if (auto* b = row->findChild<OrderCellButton*>(name))
            setToggleStrong(b, on);
    };
    strong(QStringLiteral("lock"), e.isLock);
    // The sense is reversed here as in build: this icon is strong when the element is not enabled.
    strong(QStringLiteral("enable"), !e.isEnable);
    strong(QStringLiteral("visible"), e.isVisible);
    return true;
}

QWidget* LayerListWidget::preview(const Widgets& e, std::uint64_t revision, QWidget* row) {
    // a preview is drawn again only when its element changed: rebuilds of a long list stay cheap
    DynamicBoxLogic* box = m_logic;
    // The key joins id and revision, so element 7 at revision 3 is kept as preview:7:3 and
    // revision 4 asks for a new widget. The lambda holds e by reference and must therefore run
    // before this call returns.
    return keep(QStringLiteral("preview:%1:%2").arg(e.id).arg(revision), row,
                [&e, box](QWidget* p) -> QWidget* {
                    WidgetPreviewView* v = WidgetPreviewView::builderContent(e, *box);
                    v->setParent(p);
                    // Mouse events pass through the picture to the row and from there to the list,
                    // so a click on the preview selects and a drag can start on it.
                    v->setAttribute(Qt::WA_TransparentForMouseEvents);
                    return v;
                });
}

void LayerListWidget::build() {
    m_rows.clear();
    m_rowWidgets.clear();
    // The sources and the toggle flag are recorded in the same pass that makes the rows, so
    // refreshInPlace compares against what is really on show. Without a logic they stay empty and
    // no row is made.
    m_rowSources = rowSources();
    m_builtEnableToggle = showsEnableToggle();
    QVBoxLayout* col = column(this, 10);
    col->setSpacing(Wi(kRowGap));
    if (!m_logic)
        return;
    const DynamicBoxState& s = m_logic->dynamicBoxState();
    const auto& list = s.widgetList();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        m_rows.push_back((*it)->id);
    // selectedRow searches m_rows, so it has to come after the loop that fills it.
    const int selected = selectedRow();
    const bool enableToggle = showsEnableToggle();
    QPointer<LayerListWidget> self(this);
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        const Widgets& e = *list[std::size_t(s.indexOfId(m_rows[r]))];
        auto* row = new LayerRow(int(r) == selected, this);
        row->setObjectName(QStringLiteral("layerRow%1").arg(r));
        row->setFixedHeight(Wi(kRowHeight));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(Wi(6), Wi(3), Wi(6), Wi(3));
        h->setSpacing(Wi(4));
        const int at = int(r);
        // Ties a row number to one of the toggle methods. The method turns the number into an
        // element id through m_rows at click time, so the number is good only for the rows of this
        // build.
        const auto on = [self, at](void (LayerListWidget::*fn)(int)) {
            return [self, at, fn] {
                if (self)
                    (self.data()->*fn)(at);
            };
        };
        OrderCellButton* lock = layerToggle(kLayerLockIcon, e.isLock, QStringLiteral("lock"), row);
        connect(lock, &QAbstractButton::clicked, this, on(&LayerListWidget::toggleLock));
        h->addWidget(lock);
        if (enableToggle) {
            OrderCellButton* en = layerToggle(kLayerEnableIcon, !e.isEnable, QStringLiteral("enable"), row);
            connect(en, &QAbstractButton::clicked, this, on(&LayerListWidget::toggleEnable));
            h->addWidget(en);
        }
        const WidgetRef& ref = list[std::size_t(s.indexOfId(m_rows[r]))];
        h->addWidget(preview(e, ref.revision(), row), 1);
        OrderCellButton* show = layerToggle(kLayerShowIcon, e.isVisible, QStringLiteral("visible"), row);
        connect(show, &QAbstractButton::clicked, this, on(&LayerListWidget::toggleVisible));
        h->addWidget(show);
        col->addWidget(row);
        m_rowWidgets.emplace_back(row);
    }
    col->addStretch(1);
}

QWidget* LayerListWidget::rowWidget(int row) const {
    return row >= 0 && row < int(m_rowWidgets.size()) ? m_rowWidgets[std::size_t(row)].data() : nullptr;
}

int LayerListWidget::rowAt(const QPoint& pos) const {
    // A point in the gap between two rows, or below the last one, belongs to no row and gives -1.
    for (std::size_t r = 0; r < m_rowWidgets.size(); ++r)
        if (m_rowWidgets[r] && m_rowWidgets[r]->geometry().contains(pos))
            return int(r);
    return -1;
}

int LayerListWidget::dropPosition(const QPoint& pos) const {
    if (!rect().contains(pos))
        return -1;
    // before the first row whose middle lies below the point
    int p = 0;
    // Counts the rows whose middle is above the point, so the result runs from 0 to the number of
    // rows. At scale 1, with rows 36 high, gaps of 8 and the first row at y = 0, the middles lie
    // near 17, 61 and 105; y = 70 therefore gives 2, and a point below them all gives 3.
    for (const auto& w : m_rowWidgets)
        if (w && w->geometry().center().y() < pos.y())
            ++p;
    return p;
}

void LayerListWidget::mousePressEvent(QMouseEvent* e) {
    // A press with another button, or beside the rows, is stored as -1, and the move and release
    // handlers then do nothing.
    m_pressRow = e->button() == Qt::LeftButton ? rowAt(e->position().toPoint()) : -1;
    m_pressPos = e->position().toPoint();
    m_dragging = false;
}

void LayerListWidget::mouseMoveEvent(QMouseEvent* e) {
    if (m_pressRow < 0)
        return;
    // Moves shorter than 3 pixels still count as a click: one right and one down makes 2. Once a
    // drag has begun, coming back near the start does not end it.
    if (!m_dragging && (e->position().toPoint() - m_pressPos).manhattanLength() < 3)
        return;
    m_dragging = true;
    if (auto* row = static_cast<LayerRow*>(rowWidget(m_pressRow))) {
        row->dragged = true;
        row->update();
    }
}

void LayerListWidget::mouseReleaseEvent(QMouseEvent* e) {
    const int o = m_pressRow;
    const bool dragged = m_dragging;
    // Both members are cleared ahead of the early returns below, so a later move does not carry on
    // with this press.
    m_pressRow = -1;
    m_dragging = false;
    if (o < 0 || e->button() != Qt::LeftButton)
        return;
    if (!dragged) {
        clickRow(o);
        return;
    }
    if (auto* row = static_cast<LayerRow*>(rowWidget(o))) {
        // Taken back by hand, because a drop outside the list changes nothing and so brings no new
        // row to replace the faded one.
        row->dragged = false;
        row->update();
    }
    const int p = dropPosition(e->position().toPoint());
    if (p >= 0) // dropped outside the list: nothing moves
        handleReorder(o, p);
}

void LayerListWidget::handleReorder(int o, int p) {
    if (!m_logic)
        return;
    // Rows count from the top layer and the card's list from the bottom one, so with 4 rows row 0
    // is list index 3. The pair is converted before the move, and an empty result moves nothing.
    const auto order = DynamicBoxLogic::listOrderFromDisplay(int(m_rows.size()), o, p);
    if (order)
        m_logic->updateListOrder(order->first, order->second);
}

int LayerListWidget::widgetIndexOfRow(int row) const {
    if (!m_logic || row < 0 || row >= int(m_rows.size()))
        return -1;
    // The id is looked up at the moment of use, so an element whose index has changed since the
    // build is still found.
    return m_logic->dynamicBoxState().indexOfId(m_rows[std::size_t(row)]);
}

void LayerListWidget::clickRow(int row) {
    const int i = widgetIndexOfRow(row);
    // An index that is not negative also proves that m_logic is set, so it is not tested again
    // below.
    if (i < 0)
        return;
    const DynamicBoxState& s = m_logic->dynamicBoxState();
    QCoro::Task<void> selecting = m_logic->selectItem(*s.widgetList()[std::size_t(i)]);
    // The selection runs as a detached task, so the click handler returns without waiting for it
    // to finish.
    startDetached(std::move(selecting), QStringLiteral("layer list select"));
}

void LayerListWidget::toggleLock(int row) {
    const int i = widgetIndexOfRow(row);
    if (i < 0)
        return;
    const DynamicBoxState& s = m_logic->dynamicBoxState();
    // through the controller's lock, so a selected element's frame stops moving it at once
    m_logic->updateLockState(m_rows[std::size_t(row)], !s.widgetList()[std::size_t(i)]->isLock);
    rebuild();
}

void LayerListWidget::toggleEnable(int row) {
    if (!m_logic || row < 0 || row >= int(m_rows.size()))
        return;
    // The element is addressed by id, so no list index is needed. On false neither the
    // announcement nor the save follows, while the rows are rebuilt in both cases.
    if (m_logic->editElement(m_rows[std::size_t(row)], [](Widgets& w) { w.isEnable = !w.isEnable; })) {
        m_logic->announce(DynamicBoxLogic::Refresh::document);
        m_logic->saveQuietChange();
    }
    rebuild();
}

void LayerListWidget::toggleVisible(int row) {
    if (!m_logic || row < 0 || row >= int(m_rows.size()))
        return;
    // shown or hidden while editing only: never saved, so the card does not change
    m_logic->editElement(m_rows[std::size_t(row)], [](Widgets& w) { w.isVisible = !w.isVisible; });
    // This path announces nothing itself, so the list rebuilds here to show the new state of the
    // toggle.
    rebuild();
}

LayerSettingWidget::LayerSettingWidget(DynamicBoxLogic& logic, std::function<void()> cancelFunc,
                                       QWidget* parent)
    : EditOrderPanel(logic, {}, parent)
    , m_cancelFunc(std::move(cancelFunc)) {
    setObjectName(QStringLiteral("LayerSettingWidget"));
    setFixedWidth(Wi(128));
    rebuild();
}

bool LayerSettingWidget::isEnabled(Move move) const {
    if (!m_logic)
        return false;
    const DynamicBoxState& s = m_logic->dynamicBoxState();
    const int i = s.validSelectIndex();
    const int n = int(s.widgetList().size());
    // Without a valid selection all four moves are off.
    if (i < 0)
        return false;
    // The list runs from the bottom layer to the top, so there is room above while i + 1 < n and
    // room below while i > 0. With 3 elements and index 2 selected, up and top are off, down and
    // bottom are on.
    switch (move) {
    case Move::up:
    case Move::top:
        return i + 1 < n;
    case Move::down:
    case Move::bottom:
        return i > 0;
    }
    return false;
}

void LayerSettingWidget::press(Move move) {
    // Checked again at press time, because the buttons got their look when they were built and the
    // selection may have changed since. It also ensures that m_logic is set for the calls below.
    if (!isEnabled(move))
        return;
    switch (move) {
    case Move::up:
        m_logic->itemUpMove();
        break;
    case Move::top:
        m_logic->itemTopMove();
        break;
    case Move::down:
        m_logic->itemDownMove();
        break;
    case Move::bottom:
        m_logic->itemBottomMove();
        break;
    }
}

void LayerSettingWidget::advanced() {
    if (!m_logic)
        return;
    if (const auto cancel = m_cancelFunc)
        cancel();
    DynamicBoxState& s = m_logic->dynamicBoxState();
    // The layer menu is in place before the refresh is announced, so a handler that reads the
    // state finds it there.
    s.currentMenu = MenuEntity(BottomMenu::layer, QStringLiteral("图层调整"),
                               QStringLiteral("assets/images/svg/card/desktop/icon_layer.svg"));
    m_logic->announce(DynamicBoxLogic::Refresh::selection);
    s.isShowLeftOrder = true;
}

void LayerSettingWidget::build() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Wi(4), Wi(5), Wi(4), Wi(5));
    col->setSpacing(Wi(2));
    QPointer<LayerSettingWidget> self(this);
    const std::pair<Move, QString> moves[] = {{Move::up, QStringLiteral("上移一层")},
                                              {Move::top, QStringLiteral("图层置顶")},
                                              {Move::down, QStringLiteral("下移一层")},
                                              {Move::bottom, QStringLiteral("图层置底")}};
    for (const auto& [move, label] : moves) {
        auto* b = new OrderCellButton(OrderCellButton::Kind::text, QString(), label, this);
        b->setObjectName(label);
        b->setFixedHeight(Wi(36));
        b->setDisabledLook(!isEnabled(move));
        // Lambdas cannot capture a structured binding before C++20, so the move goes into a plain
        // variable first.
        const Move m = move;
        connect(b, &QAbstractButton::clicked, this, [self, m] {
            if (self)
                self->press(m);
        });
        col->addWidget(b);
    }
    auto* rule = new QFrame(this);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background:#EEEEEE;"));
    col->addWidget(rule);
    auto* adv = new OrderCellButton(OrderCellButton::Kind::text,
                                    QStringLiteral("assets/images/svg/card/desktop/icon_arrow_right.svg"),
                                    QStringLiteral("高级调整"), this);
    adv->setObjectName(QStringLiteral("高级调整"));
    adv->setFixedHeight(Wi(40));
    connect(adv, &QAbstractButton::clicked, this, &LayerSettingWidget::advanced);
    col->addWidget(adv);
}

void LayerSettingWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0xE8, 0xE8, 0xEC));
    p.setBrush(Qt::white);
    // The half pixel inset puts the one pixel outline on whole pixels, which keeps it sharp with
    // antialiasing on.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), W(8), W(8));
}
