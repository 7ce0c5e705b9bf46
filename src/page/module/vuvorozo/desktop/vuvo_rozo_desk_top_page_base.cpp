/*
 * Lays out the editor page as an app bar over a rail, a canvas area and a right column, with the
 * hint and the drawer floating over the canvas. The parts around the canvas are named sections
 * remade by refresh(); the listeners set in bindLogic() and the ids given to onUpdated() choose
 * which. bindLogic() has to run before build(), which reads the logic throughout. Right-column
 * panels come from a settable factory, stay alive once made and are parked while another kind
 * shows. After the canvas first paints, they are also made ahead of need.
 */
#include "page/module/vuvorozo/desktop/vuvo_rozo_desk_top_page_base.h"

#include "common/base/host_rebuild.h"
#include "common/base/overlay_host.h"
#include "common/base/task_guard.h"
#include "page/module/vuvorozo/desktop/add_cloud_source_widget.h"
#include "page/module/vuvorozo/desktop/add_source_widgets.h"
#include "page/module/vuvorozo/desktop/desk_top_controls.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_menu_widget.h"
#include "page/module/vuvorozo/logic/vuvo_rozo_desktop_logic_mixin.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "widget/dynamic_box/view/dynamic_box_canvas.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace {
// The same id has to go to section() in build() and to refresh(), or the refresh does not reach
// its section.
const QString kSecAppBar = QStringLiteral("desk.appBar");
const QString kSecRail = QStringLiteral("desk.rail");
const QString kSecDrawer = QStringLiteral("desk.drawer");
const QString kSecHint = QStringLiteral("desk.hint");
const QString kSecRight = QStringLiteral("desk.right");

const QString kDeskBackIcon = QStringLiteral("assets/images/svg/common/icon_desktop_back.svg");
const QString kDeskArrowRight = QStringLiteral("assets/images/svg/card/desktop/icon_arrow_right.svg");
const QString kDeskUndoIcon = QStringLiteral("assets/images/svg/card/desktop/icon_step_last.svg");
const QString kDeskRedoIcon = QStringLiteral("assets/images/svg/card/desktop/icon_step_next.svg");
const QString kDeskHandRight = QStringLiteral("assets/images/svg/card/desktop/icon_hand_right.svg");
const QString kDeskArrowLeft = QStringLiteral("assets/images/svg/card/desktop/icon_arrow_left.svg");

// The canvas area: the canvas fills it; the hint and the drawer lie over it.
class DeskCanvasArea : public QWidget {
public:
    std::function<void()> onResized;
    using QWidget::QWidget;

protected:
    // The area's children are placed by hand, not by a layout, so its resizes are passed on to
    // layoutCanvasArea().
    void resizeEvent(QResizeEvent*) override {
        if (onResized)
            onResized();
    }
};

// The drawer's tab: the hand image with the left arrow on it.
class DeskDrawerTab : public QAbstractButton {
public:
    explicit DeskDrawerTab(QWidget* parent)
        : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("drawerTab"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(0xE1, 0xE1, 0xE6));
        p.setBrush(Qt::white);
        // The rectangle starts W(8) left of the tab while its corner radius is W(6), so the left
        // corners are clipped away and only the right ones look rounded.
        p.drawRoundedRect(QRectF(rect()).adjusted(-W(8), 0.5, -0.5, -0.5), W(6), W(6));
        p.setPen(QPen(QColor(0x33, 0x33, 0x33), W(1.6), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF c = QRectF(rect()).center();
        const double a = W(4);
        // With a = 4 the points lie at (2, -4), (-2, 0) and (2, 4) from the centre, a chevron
        // pointing left.
        p.drawPolyline(QPolygonF{c + QPointF(a / 2, -a), c + QPointF(-a / 2, 0), c + QPointF(a / 2, a)});
    }
};

// Font engines, glyphs and pictures stay cached for the process.
bool g_menusWarm = false;

QWidget* deskHintBox(const QString& text, QWidget* parent) {
    auto* box = new QLabel(text, parent);
    box->setObjectName(QStringLiteral("modeHint"));
    QColor fill = ThemeConfig::primaryColor();
    fill.setAlphaF(0.8);
    // HexArgb writes the colour as #AARRGGBB and so keeps the 80 % opacity; the default form of
    // name() would drop it.
    box->setStyleSheet(
        QStringLiteral("QLabel{background:%1;color:white;border-radius:%2px;padding:%3px %4px;}")
            .arg(fill.name(QColor::HexArgb))
            .arg(Wi(6))
            .arg(Wi(6))
            .arg(Wi(14)));
    QFont f = box->font();
    // A pixel size must be at least 1, so a scaled size that rounds to 0 is raised.
    f.setPixelSize(std::max(1, qRound(sp(13))));
    box->setFont(f);
    return box;
}
// The right column's panel for a selected element of this kind; empty for a kind without one.
QString elementPanel(WidgetType type, bool hasVideoPanel) {
    switch (type) {
    case WidgetType::text:
        return QStringLiteral("EditOrderTextWidget");
    case WidgetType::image:
        return QStringLiteral("EditOrderImageWidget");
    case WidgetType::shape:
        return QStringLiteral("EditOrderShapeWidget");
    case WidgetType::video:
        // On a page without a video panel the name is empty, and rightPanelFor() falls back to the
        // canvas panel.
        return hasVideoPanel ? QStringLiteral("EditOrderVideoWidget") : QString();
    default:
        return {};
    }
}
} // namespace

// A static inside the function is made on first use, so the factory can be set from another source
// file's static initialisation. It starts empty, which warmNextPanel() and builderRightContent()
// test before keptPanel() calls it.
std::function<QWidget*(const QString&, VuvoRozoDesktopLogicMixin&)>& VuvoRozoDeskTopPageBase::panelFactory() {
    static std::function<QWidget*(const QString&, VuvoRozoDesktopLogicMixin&)> factory;
    return factory;
}

VuvoRozoDeskTopPageBase::PopoverFactory& VuvoRozoDeskTopPageBase::popoverFactory() {
    static PopoverFactory factory;
    return factory;
}

void VuvoRozoDeskTopPageBase::openPopover(BottomMenu kind, VuvoRozoDesktopLogicMixin& logic,
                                          QObject* anchor) {
    OverlayHost* host = OverlayHost::instance();
    if (!host || !popoverFactory()) {
        qInfo("editor: no popover panel for %s", json::enumName(kind));
        return;
    }
    // The panel wants its close callback when it is made, but the closer exists only once the
    // popover is shown. The shared holder bridges the gap: the callback reads it when called, and
    // the last statement fills it. A call before that finds it empty and does nothing.
    auto closer = std::make_shared<std::function<void()>>();
    QWidget* panel = popoverFactory()(kind, logic, [closer] {
        if (*closer)
            (*closer)();
    });
    if (!panel)
        return;
    PopoverOptions o;
    // Trimming ignores the anchor and opens at a fixed, scaled point; the other kinds attach to
    // the anchor, which is null here if it is not a widget.
    if (kind == BottomMenu::videoTrim) {
        o.point = QPoint(Wi(350), Wi(60));
        o.side = PopoverSide::rightBottom;
    } else {
        o.anchor = qobject_cast<QWidget*>(anchor);
        o.side = PopoverSide::leftTop;
    }
    *closer = host->popoverCloser(host->showPopover(panel, o));
}

// The order of the tests is the priority: batch editing wins over text-area mode, and both win
// over a selection. Groups count only when no valid element is selected, so a selected element of
// a kind without a panel gives the canvas panel even if groupList is filled.
QString VuvoRozoDeskTopPageBase::rightPanelFor(const VuvoRozoDesktopState& s, bool hasVideoPanel) {
    if (s.isBatchEdit.value())
        return QStringLiteral("EditOrderBatchEditTextWidget");
    if (s.isTextAreaMode())
        return QStringLiteral("EditTextAreaListWidget");
    const int i = s.validSelectIndex();
    if (i >= 0) {
        const QString panel = elementPanel(s.widgetList()[std::size_t(i)]->type, hasVideoPanel);
        if (!panel.isEmpty())
            return panel;
    } else if (!s.groupList.empty()) {
        return QStringLiteral("EditOrderGroupWidget");
    }
    return QStringLiteral("EditOrderCanvasWidget");
}

VuvoRozoDeskTopPageBase::VuvoRozoDeskTopPageBase(QWidget* parent)
    : Page(parent) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

void VuvoRozoDeskTopPageBase::bindLogic(VuvoRozoDesktopLogicMixin* logic) {
    m_logic = logic;
    if (!logic)
        return;
    setLogic(logic);
    VuvoRozoDesktopState& s = logic->deskState();
    QPointer<VuvoRozoDeskTopPageBase> self(this);
    // A plain callback held by the state has no receiver to end it with the page, so it tests a
    // guarded pointer itself.
    s.mStateLeftOrder = [self] {
        if (self)
            self->refresh({kSecRail});
    };
    // Both steps are needed: the refresh adds or drops the panel and the tab, and the slide
    // changes the drawer's position.
    s.isShowLeftOrder.listen(this, [this] {
        refresh({kSecDrawer});
        slideDrawer();
    });
    // The menu decides the drawer's panel and the rail's current entry, and it can start or end
    // text-area mode, which the hint and the right column test.
    s.currentMenu.listen(this, [this] { refresh({kSecDrawer, kSecHint, kSecRight, kSecRail}); });
    s.isBatchEdit.listen(this, [this] { refresh({kSecHint, kSecRight}); });
}

VuvoRozoDesktopLogicMixin* VuvoRozoDeskTopPageBase::deskLogic() const {
    return m_logic;
}

DynamicBoxCanvas* VuvoRozoDeskTopPageBase::canvas() const {
    return m_canvas;
}

QString VuvoRozoDeskTopPageBase::rightPanelName() const {
    return m_right ? m_right->property("panel").toString() : QString();
}

// Without ids the update is left to Page. Otherwise a history change refreshes the app bar with
// its undo and redo buttons, a selection change the right column, and a document change both. Ids
// that match no key here refresh nothing, so a new key has to be mapped to its sections.
void VuvoRozoDeskTopPageBase::onUpdated(const QStringList& ids) {
    if (ids.isEmpty() || !m_logic) {
        Page::onUpdated(ids);
        return;
    }
    const VuvoRozoDesktopState& s = m_logic->deskState();
    QStringList sections;
    if (ids.contains(s.historyKey) || ids.contains(s.documentKey))
        sections << kSecAppBar;
    if (ids.contains(s.selectionKey) || ids.contains(s.documentKey))
        sections << kSecRight;
    if (!sections.isEmpty())
        refresh(sections);
}

void VuvoRozoDeskTopPageBase::build() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The page stays blank here and the parts below are not made, which is why layoutCanvasArea()
    // and slideDrawer() test them for null.
    if (!m_logic || m_logic->openFailed()) {
        col->addStretch(1);
        return;
    }
    QPointer<VuvoRozoDeskTopPageBase> self(this);
    // The builder serves later refreshes too, so it holds the page through a guarded pointer.
    QWidget* bar = section(kSecAppBar, this, [self](QWidget* host) {
        if (!self)
            return;
        auto* grid = new QGridLayout(host);
        grid->setContentsMargins(0, 0, 0, 0);
        auto* rowHost = new QWidget(host);
        auto* row = new QHBoxLayout(rowHost);
        row->setContentsMargins(Wi(12), 0, Wi(16), 0);
        row->setSpacing(0);
        self->builderAppBar(rowHost, row);
        grid->addWidget(rowHost, 0, 0);
    });
    bar->setObjectName(QStringLiteral("appBar"));
    bar->setFixedHeight(Wi(kAppBarHeight));
    col->addWidget(bar);

    auto* body = new QWidget(this);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QWidget* rail = section(kSecRail, body, [self](QWidget* host) {
        if (self)
            self->builderLeftContent(host);
    });
    rail->setObjectName(QStringLiteral("leftRail"));
    rail->setFixedWidth(Wi(kRailWidth));
    row->addWidget(rail);

    // The area and the canvas are kept by name instead of being sections, so refreshing the hint
    // or the drawer that lie over the canvas does not remake it.
    auto* area =
        keep(QStringLiteral("desk.canvasArea"), body, [](QWidget* p) { return new DeskCanvasArea(p); });
    area->setObjectName(QStringLiteral("canvasArea"));
    area->onResized = [self] {
        if (self)
            self->layoutCanvasArea();
    };
    m_area = area;
    VuvoRozoDesktopLogicMixin* logic = m_logic;
    m_canvas = keep(QStringLiteral("desk.canvas"), area, [logic](QWidget* p) {
        auto* c = new DynamicBoxCanvas(logic, p);
        c->setObjectName(QStringLiteral("canvas"));
        return c;
    });
    // The first click on an element shows its menu, whose small font, glyphs and icons nothing
    // on screen has loaded yet: the first editor loads them right after its canvas is painted.
    // Each editor makes the panels of the kinds on its card then, one per event-loop turn.
    if (!m_warmed)
        m_canvas->installEventFilter(this);
    m_canvas->setOnEmptyTap([self] {
        if (!self || !self->m_logic)
            return;
        self->m_logic->initOffset();
        self->m_logic->clearFocus();
    });
    // The link is optional: if the scope holds one, it is given the canvas and its area.
    if (auto* link = Get::findIn<VuvoRozoDeskTopPageLink>(scope())) {
        link->canvas = m_canvas;
        link->canvasArea = area;
    }
    m_hint = section(kSecHint, area, [self](QWidget* host) {
        if (self)
            self->builderModeHint(host);
    });
    m_drawer = section(kSecDrawer, area, [self](QWidget* host) {
        if (self)
            self->builderLeftOrder(host);
    });
    m_drawer->setObjectName(QStringLiteral("drawer"));
    // The stretch gives the canvas area the width that the fixed rail and right column leave.
    row->addWidget(area, 1);

    m_right = section(kSecRight, body, [self](QWidget* host) {
        if (self)
            self->builderRightContent(host);
    });
    m_right->setObjectName(QStringLiteral("rightColumn"));
    m_right->setFixedWidth(Wi(kRightWidth));
    // A plain child widget lets its parent's background show unless this is on; the palette colour
    // alone would have no effect.
    m_right->setAutoFillBackground(true);
    QPalette rp = m_right->palette();
    rp.setColor(QPalette::Window, QColor(0xF7, 0xF8, 0xFA));
    m_right->setPalette(rp);
    row->addWidget(m_right);
    col->addWidget(body, 1);

    // Taken from the state before the layout, so a drawer that is open from the start is placed
    // open without a slide.
    m_drawerShown = m_logic->deskState().isShowLeftOrder.value();
    layoutCanvasArea();
}

// A filter sees the paint event before the canvas does, so the warming is queued to run after the
// canvas has been painted. It happens once: the filter removes itself, and m_warmed keeps build()
// from installing it again.
bool VuvoRozoDeskTopPageBase::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_canvas && event->type() == QEvent::Paint) {
        m_canvas->removeEventFilter(this);
        m_warmed = true;
        QPointer<VuvoRozoDeskTopPageBase> self(this);
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (!self || !self->m_logic)
                    return;
                if (!g_menusWarm) {
                    g_menusWarm = true;
                    const DynamicBoxState& s = self->m_logic->dynamicBoxState();
                    warmEditMenus({&s.textEditMenu, &s.imageEditMenu, &s.videoEditMenu, &s.groupEditMenu},
                                  *self->m_logic);
                }
                self->warmNextPanel();
            },
            Qt::QueuedConnection);
    }
    return Page::eventFilter(watched, event);
}

void VuvoRozoDeskTopPageBase::resizeEvent(QResizeEvent* e) {
    Page::resizeEvent(e);
    layoutCanvasArea();
}

// Places the canvas, the hint and the drawer by hand, since they overlap. It runs when the page or
// the area is resized, after the hint is rebuilt and at the end of build(), so it has to cope with
// parts that do not exist yet.
void VuvoRozoDeskTopPageBase::layoutCanvasArea() {
    if (!m_area || !m_logic)
        return;
    const QRect r = m_area->rect();
    // the document fits the area at zoom 1; its scale follows the area
    m_logic->updateDocumentScale();
    if (m_canvas) {
        m_canvas->setGeometry(r);
        m_canvas->update();
    }
    if (m_hint) {
        const QSize s = m_hint->sizeHint();
        // Centred by its own size: a hint 200 wide in an area 800 wide starts at x = 300.
        m_hint->setGeometry((r.width() - s.width()) / 2, Wi(12), s.width(), s.height());
        // The order of the raises sets the stacking: the drawer ends up over the hint, and both
        // over the canvas.
        m_hint->raise();
    }
    if (m_drawer) {
        // During a slide the animation owns the position and only the size follows the area;
        // setting x here would make the drawer jump until the next animation step.
        if (!m_slide || m_slide->state() != QAbstractAnimation::Running) {
            // A closed drawer moves left by its panel's width only. The strip for the tab stays
            // inside the area, but builderLeftOrder() puts no tab there while the drawer is
            // closed.
            const int x = m_drawerShown ? 0 : -Wi(kDrawerPanelWidth);
            m_drawer->setGeometry(x, 0, Wi(kDrawerWidth), r.height());
        } else {
            m_drawer->resize(Wi(kDrawerWidth), r.height());
        }
        m_drawer->raise();
    }
}

void VuvoRozoDeskTopPageBase::slideDrawer() {
    if (!m_drawer || !m_logic)
        return;
    const bool open = m_logic->deskState().isShowLeftOrder.value();
    // A repeated report of the same value leaves a slide that is under way alone.
    if (open == m_drawerShown)
        return;
    m_drawerShown = open;
    // The new slide starts from wherever the stopped one had got to, so a quick open and close
    // turns round without a jump.
    if (m_slide)
        m_slide->stop();
    auto* anim = new QPropertyAnimation(m_drawer, "pos", m_drawer);
    anim->setDuration(kDrawerMs);
    anim->setStartValue(m_drawer->pos());
    anim->setEndValue(QPoint(open ? 0 : -Wi(kDrawerPanelWidth), 0));
    anim->setEasingCurve(QEasingCurve::OutCubic);
    m_slide = anim;
    // The animation deletes itself when it ends or is stopped, so m_slide must be a pointer that
    // then clears itself; the tests of m_slide here and in layoutCanvasArea() rely on it.
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

DeskTopButton* VuvoRozoDeskTopPageBase::backButton(QWidget* parent) {
    auto* b = new DeskTopButton(DeskTopButton::Kind::icon, kDeskBackIcon, QString(), parent);
    b->setObjectName(QStringLiteral("back"));
    b->setFixedSize(Wi(32), Wi(32));
    // The logic is the receiver, so the connection ends with it. The bar is built only after
    // build() has found m_logic set.
    connect(b, &QAbstractButton::clicked, m_logic, &VuvoRozoDesktopLogicMixin::onWillPop);
    return b;
}

DeskTopButton* VuvoRozoDeskTopPageBase::tutorialBanner(QWidget* parent) {
    auto* b = new DeskTopButton(DeskTopButton::Kind::link, kDeskArrowRight,
                                QStringLiteral("不熟悉模板操作？点击查看视频教程"), parent);
    b->setBadge(QStringLiteral("教程"));
    b->setObjectName(QStringLiteral("tutorial"));
    connect(b, &QAbstractButton::clicked, m_logic, &VuvoRozoDesktopLogicMixin::toVideoCourse);
    return b;
}

void VuvoRozoDeskTopPageBase::addBarLead(QHBoxLayout* row, QWidget* bar) {
    row->addWidget(backButton(bar));
    row->addSpacing(Wi(16));
    row->addWidget(tutorialBanner(bar));
}

void VuvoRozoDeskTopPageBase::addBarTail(QHBoxLayout* row, QWidget* bar) {
    addUndoRedo(row, bar, 24);
    row->addSpacing(Wi(20));
}

// Null tells the caller that this menu has no source panel, so it can make another one.
QWidget* VuvoRozoDeskTopPageBase::sourceOrder(BottomMenu menu, QWidget* parent) {
    VuvoRozoDesktopLogicMixin* logic = deskLogic();
    if (!logic)
        return nullptr;
    switch (menu) {
    case BottomMenu::source:
        return new AddImageWidget(*logic, parent);
    case BottomMenu::video:
        return new AddVideoWidget(*logic, parent);
    case BottomMenu::cloudSource:
        return new AddCloudSourceWidget(*logic, parent);
    default:
        return nullptr;
    }
}

void VuvoRozoDeskTopPageBase::addUndoRedo(QHBoxLayout* row, QWidget* parent, double gap) {
    const VuvoRozoDesktopState& s = m_logic->deskState();
    const int index = s.stepIndex.value();
    // As an int, an empty list gives steps - 1 = -1, and redo is dimmed at index 0.
    const int steps = int(s.stepList.size());
    auto* undo = new DeskTopButton(DeskTopButton::Kind::icon, kDeskUndoIcon, QString(), parent);
    undo->setObjectName(QStringLiteral("undo"));
    undo->setFixedSize(Wi(32), Wi(32));
    // With 3 steps, index 0 dims undo and leaves redo lit; index 2 does the reverse, since 2 < 2
    // fails.
    undo->setDimmed(index < 1);
    auto* redo = new DeskTopButton(DeskTopButton::Kind::icon, kDeskRedoIcon, QString(), parent);
    redo->setObjectName(QStringLiteral("redo"));
    redo->setFixedSize(Wi(32), Wi(32));
    redo->setDimmed(!(index < steps - 1));
    // both always react; the operations do nothing when there is no step that way
    connect(undo, &QAbstractButton::clicked, m_logic, &VuvoRozoDesktopLogicMixin::backStepNode);
    connect(redo, &QAbstractButton::clicked, m_logic, &VuvoRozoDesktopLogicMixin::nextStepNode);
    row->addWidget(undo);
    row->addSpacing(Wi(gap));
    row->addWidget(redo);
}

DeskTopButton* VuvoRozoDeskTopPageBase::railButton(const MenuEntity& entry, QWidget* parent, bool current) {
    // A missing icon or name becomes an empty string, so an incomplete entry still gets its
    // button.
    auto* b = new DeskTopButton(DeskTopButton::Kind::rail, entry.menuIcon.value_or(QString()),
                                entry.menuName.value_or(QString()), parent);
    b->setObjectName(QStringLiteral("rail:") + entry.menuName.value_or(QString()));
    b->setCurrent(current);
    b->setFixedSize(Wi(56), Wi(58));
    return b;
}

void VuvoRozoDeskTopPageBase::builderLeftContent(QWidget* host) {
    auto* col = new QVBoxLayout(host);
    col->setContentsMargins(Wi(5), Wi(8), Wi(5), Wi(8));
    col->setSpacing(Wi(6));
    const VuvoRozoDesktopState& s = m_logic->deskState();
    const BottomMenu current = s.currentMenu.value().menuType;
    QPointer<VuvoRozoDeskTopPageBase> self(this);
    for (const MenuEntity& entry : s.homeMenu) {
        DeskTopButton* b = railButton(entry, host, entry.menuType == current);
        // The entry is captured by value, because the loop's reference points into homeMenu, which
        // may have changed by the time of the click.
        connect(b, &QAbstractButton::clicked, this, [self, entry] {
            if (self)
                self->pressRail(entry);
        });
        col->addWidget(b, 0, Qt::AlignHCenter);
    }
    col->addStretch(1);
    builderRailFooter(col);
    // the rail rebuilds itself through this after each press
    QPointer<VuvoRozoDeskTopPageBase> page(this);
    m_logic->deskState().mStateLeftOrder = [page] {
        if (page)
            page->refresh({kSecRail});
    };
}

// The canvas menu stands for no open panel, so pressing the current entry a second time returns
// there. For a different entry, the change of state is left to clickMenu().
void VuvoRozoDeskTopPageBase::pressRail(const MenuEntity& entry) {
    if (!m_logic)
        return;
    VuvoRozoDesktopState& s = m_logic->deskState();
    if (entry.menuType == s.currentMenu.value().menuType) {
        // the current entry again: its panel closes (and text-area mode ends)
        s.isShowLeftOrder = false;
        s.currentMenu = MenuEntity(BottomMenu::canvas);
    } else {
        m_logic->clickMenu(entry);
    }
    if (s.mStateLeftOrder)
        s.mStateLeftOrder();
}

// Gives the drawer's tab the same end state as a second press on the rail entry. If the canvas
// menu is already current, nothing is changed or refreshed.
void VuvoRozoDeskTopPageBase::closeDrawerToCanvas() {
    if (!m_logic)
        return;
    VuvoRozoDesktopState& s = m_logic->deskState();
    if (s.currentMenu.value().menuType == BottomMenu::canvas)
        return;
    s.isShowLeftOrder = false;
    s.currentMenu = MenuEntity(BottomMenu::canvas);
    if (s.mStateLeftOrder)
        s.mStateLeftOrder();
}

void VuvoRozoDeskTopPageBase::builderLeftOrder(QWidget* host) {
    const VuvoRozoDesktopState& s = m_logic->deskState();
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* panelBox = new QWidget(host);
    panelBox->setObjectName(QStringLiteral("drawerPanel"));
    // The width holds even without a panel inside, so the tab's column keeps its place to the
    // right of it.
    panelBox->setFixedWidth(Wi(kDrawerPanelWidth));
    panelBox->setAutoFillBackground(true);
    QPalette pal = panelBox->palette();
    pal.setColor(QPalette::Window, Qt::white);
    panelBox->setPalette(pal);
    auto* inner = new QVBoxLayout(panelBox);
    inner->setContentsMargins(0, 0, 0, 0);
    // the panel lives while the drawer shows it: a closed drawer holds none
    if (s.isShowLeftOrder.value())
        if (QWidget* panel = builderOrder(s.currentMenu.value().menuType, panelBox))
            inner->addWidget(panel);
    row->addWidget(panelBox);
    auto* tabColumn = new QVBoxLayout;
    tabColumn->addStretch(1);
    if (s.isShowLeftOrder.value()) {
        auto* tab = new DeskDrawerTab(host);
        // The tab is as wide as the strip the drawer has beyond its panel; the stretches above and
        // below it keep it centred in height.
        tab->setFixedSize(Wi(kDrawerWidth - kDrawerPanelWidth), Wi(48));
        connect(tab, &QAbstractButton::clicked, this, &VuvoRozoDeskTopPageBase::closeDrawerToCanvas);
        tabColumn->addWidget(tab);
    }
    tabColumn->addStretch(1);
    row->addLayout(tabColumn);
    host->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void VuvoRozoDeskTopPageBase::builderModeHint(QWidget* host) {
    const VuvoRozoDesktopState& s = m_logic->deskState();
    auto* col = new QVBoxLayout(host);
    col->setContentsMargins(0, 0, 0, 0);
    // In text-area mode the user drags a frame on the canvas, so mouse events pass through the
    // hint. During batch editing the hint takes them itself.
    host->setAttribute(Qt::WA_TransparentForMouseEvents, !s.isBatchEdit.value());
    if (s.isBatchEdit.value())
        col->addWidget(deskHintBox(QStringLiteral("支持选择多个文本批量编辑"), host));
    else if (s.isTextAreaMode())
        col->addWidget(deskHintBox(QStringLiteral("框选导入文本区域"), host));
    host->setVisible(s.isBatchEdit.value() || s.isTextAreaMode());
    host->adjustSize();
    // The hint's size depends on which text it holds, so it has to be centred again.
    layoutCanvasArea();
}

// The maker runs only when no panel of this name is kept yet; otherwise the existing one comes
// back with its fields as they were. panelFactory() must be set before this is called, and the
// result may be null, which the callers test.
QWidget* VuvoRozoDeskTopPageBase::keptPanel(QWidget* host, const QString& name) {
    VuvoRozoDesktopLogicMixin* logic = m_logic;
    return keep(QStringLiteral("desk.panel:") + name, host, [logic, name](QWidget* p) -> QWidget* {
        QWidget* made = panelFactory()(name, *logic);
        // The factory is given no parent, so the panel gets its owner here.
        if (made)
            made->setParent(p);
        return made;
    });
}

// Makes at most one panel per call and queues itself for the next, so input and painting get their
// turn in between. For a card with two texts and then an image, the first call makes the text
// panel, the second the image panel, and the third finds nothing left and ends the chain.
void VuvoRozoDeskTopPageBase::warmNextPanel() {
    if (!m_logic || !m_right || !panelFactory())
        return;
    VuvoRozoDesktopState& s = m_logic->deskState();
    const auto& list = s.widgetList();
    // The scan starts from the beginning on each turn, because the card's elements may have
    // changed since the last one.
    for (std::size_t i = 0; i < list.size(); ++i) {
        // a video's panel starts loading its cover: it waits for its selection
        const QString name =
            list[i]->type == WidgetType::video ? QString() : elementPanel(list[i]->type, hasVideoPanel());
        if (name.isEmpty() || m_panelsMade.contains(name))
            continue;
        // A panel builds its rows from the selected element: it is pointed at this one while the
        // panel is made, with nothing announced and nothing painted in between.
        const int selected = s.selectIndex;
        s.selectIndex = int(i);
        QWidget* w = keptPanel(m_right, name);
        s.selectIndex = selected;
        if (w) {
            parkWidget(w, true);
            // drawn once off screen, so its icons and glyphs are ready when it first shows
            w->resize(m_right->size());
            const qreal dpr = m_right->devicePixelRatioF();
            // The image is sized in device pixels and told its ratio: a panel 300 wide at ratio 2
            // is drawn into 600 pixels, so icons and glyphs are prepared at the resolution the
            // screen will ask for.
            QImage scratch(w->size() * dpr, QImage::Format_ARGB32_Premultiplied);
            scratch.setDevicePixelRatio(dpr);
            w->render(&scratch);
        }
        // Recorded even when the factory gave null; otherwise each queued turn would try the same
        // kind again, without end.
        m_panelsMade << name;
        QPointer<VuvoRozoDeskTopPageBase> self(this);
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self)
                    self->warmNextPanel();
            },
            Qt::QueuedConnection);
        return;
    }
}

void VuvoRozoDeskTopPageBase::builderRightContent(QWidget* host) {
    const QString panel = rightPanelFor(m_logic->deskState(), hasVideoPanel());
    // rightPanelName() reads the shown panel's name back from this property.
    host->setProperty("panel", panel);
    auto* col = new QVBoxLayout(host);
    col->setContentsMargins(0, 0, 0, 0);
    if (!panelFactory()) {
        col->addStretch(1);
        return;
    }
    // One panel per kind for the editor's life: a refresh of the column keeps it, and its fields
    // with it; another kind's panel is parked rather than dropped, so a change of kind shows the
    // panel already made with the new element's values instead of building one.
    for (const QString& name : std::as_const(m_panelsMade))
        if (name != panel)
            if (QWidget* w = keptPanel(host, name))
                parkWidget(w, true);
    QWidget* w = keptPanel(host, panel);
    if (!w) {
        col->addStretch(1);
        return;
    }
    // Also records the kinds that warmNextPanel() does not make, such as the canvas, group and
    // video panels, so that the loop above parks them at the next change of kind.
    if (!m_panelsMade.contains(panel))
        m_panelsMade << panel;
    col->addWidget(w);
    // Takes back the parking done by warmNextPanel() or by an earlier change of kind.
    parkWidget(w, false);
}
