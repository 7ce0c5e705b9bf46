/*
 * Builds the two phone homes on a common base: an app bar over either a pager of three kind pages
 * or the single tab of saved works. Observed values in the home controller trigger redraws of
 * named sections, and the widgets only call the controller, never each other. In the asset home a
 * tap on a kind therefore changes the controller's index first, and redrawing the kinds section
 * then moves the pager. Kind pages and the template page are created inside the controller's
 * scope, because their constructors fetch their own tab controllers.
 */
#include "page/module/space/space_phone/space_home_page.h"

#include "common/base/overlay_host.h"
#include "page/module/space/space_home/space_home_logic.h"
#include "page/module/space/space_home/space_phone_parts.h"
#include "page/module/space/space_phone/space_asset_tab_page.h"
#include "page/module/space/space_template_home/space_template_home_logic.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_text_styles.h"
#include "widget/page_back.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QtMath>

namespace {
const QString kHomeAppBarId = QStringLiteral("appBar");
const QString kHomeKindsId = QStringLiteral("kinds");

// One kind tab of the phone home: the title, and a theme-coloured line under the current one.
class SpacePhoneKindTab : public QAbstractButton {
public:
    SpacePhoneKindTab(const QString& title, bool selected, QWidget* parent)
        : QAbstractButton(parent)
        , m_selected(selected) {
        setText(title);
        // The title doubles as the object name, so control() can find a tab by it.
        setObjectName(title);
        setCursor(Qt::PointingHandCursor);
        setFont((selected ? UiTextStyles::textBlack15MediumStyle() : UiTextStyles::text959595And15Style())
                    .toFont(font()));
        setFixedHeight(Wi(34));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The style above only supplies the font; as the tab paints itself, the colour is set
        // here.
        p.setPen(m_selected ? QColor(0x33, 0x33, 0x33) : QColor(0x95, 0x95, 0x95));
        p.drawText(rect(), Qt::AlignCenter, text());
        if (!m_selected)
            return;
        const double w = W(16);
        // Centred, with its lower edge one unit above the bottom. At scale 1 a tab 120 wide and 34
        // high gets a line from x 52 to 68 and y 30 to 33, which leaves the row's hairline at y 33
        // uncovered.
        const QRectF line((width() - w) / 2, height() - W(4), w, W(3));
        p.setPen(Qt::NoPen);
        p.setBrush(ThemeConfig::primaryColor());
        p.drawRoundedRect(line, line.height() / 2, line.height() / 2);
    }

private:
    bool m_selected;
};

// The kind tab row's ground with its hairline at the bottom.
class SpacePhoneKindRow : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(QPen(QColor(0xF2, 0xF2, 0xF6), 1));
        // Drawn on the last pixel row; at height() it would fall outside the widget.
        p.drawLine(0, height() - 1, width(), height() - 1);
    }
};

QAbstractButton* spacePhoneControl(const QWidget* page, const QString& name) {
    // Several buttons can share a name, so the first one not hidden within the page is taken. The
    // test is relative to the page and holds even while the page is not shown.
    for (QAbstractButton* b : page->findChildren<QAbstractButton*>(name))
        if (b->isVisibleTo(page))
            return b;
    return nullptr;
}

void spacePhoneWhite(QWidget* w) {
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Qt::white);
    w->setPalette(pal);
}

// Like the page frames: no loading overlay outlives the page that showed it.
void spacePhoneDismissLoading() {
    // There may be no overlay host, for instance when the page is destroyed late.
    if (OverlayHost* host = OverlayHost::instance())
        host->dismissLoading();
}
// Both homes show the same bar over controllers of the same shape.
template <class HomeLogic> void spaceHomeAppBar(QWidget* host, HomeLogic* home) {
    auto* col = new QVBoxLayout(host);
    col->setContentsMargins(0, 0, 0, 0);
    SpacePhone::AppBarArgs a;
    // The callbacks below can run after the controller is gone, so each one checks this guarded
    // pointer.
    QPointer<HomeLogic> logic(home);
    if (logic) {
        // These are plain copies taken while drawing; the bar shows a new value only after its
        // section is refreshed, which is what the listeners in the constructors and in bindHome()
        // do.
        a.isEdit = logic->state.isEdit.value();
        a.isAllSelect = logic->state.isAllSelect.value();
        a.spaceText = logic->state.spaceText.value();
    }
    a.onLeading = [logic] {
        // One button with two roles: in edit mode it ends editing, otherwise it leaves the page.
        // The mode is read at the click, not when the bar was drawn.
        if (logic && logic->state.isEdit.value())
            logic->changeEditState();
        else
            PageBack::debounced();
    };
    a.onSelectAll = [logic] {
        if (logic)
            logic->changeAllSelect();
    };
    a.onShareCode = [logic] {
        if (logic)
            logic->inputShareCode();
    };
    a.onMore = [logic] {
        if (logic)
            logic->openEditOrderDialog();
    };
    col->addWidget(SpacePhone::appBar(a, host));
}

} // namespace

SpacePhoneHome::SpacePhoneHome(const QString& objectName, QWidget* parent)
    : Page(parent) {
    Q_INIT_RESOURCE(space_assets);
    setObjectName(objectName);
    spacePhoneWhite(this);
}

// Runs for both homes, whichever way the page is closed.
SpacePhoneHome::~SpacePhoneHome() {
    spacePhoneDismissLoading();
}

// The section id is local to this file, so the bindHome() template in the header goes through this
// method.
void SpacePhoneHome::refreshAppBar() {
    refresh({kHomeAppBarId});
}

QAbstractButton* SpacePhoneHome::control(const QString& name) const {
    return spacePhoneControl(this, name);
}

// ---- asset space

SpaceHomePage::SpaceHomePage(QWidget* parent)
    : SpacePhoneHome(QStringLiteral("spaceHomePage"), parent) {
    // bindHome() already redraws the app bar for the select-all mark and the quota text; only the
    // edit mode and the kind index are left to follow here.
    m_logic = bindHome<SpaceHomeLogic>();
    if (!m_logic)
        return;
    SpaceHomeState& s = m_logic->state;
    // The kinds section is included because it hides the tabs and also holds the pager's swipe
    // lock.
    s.isEdit.listen(this, [this] { refresh({kHomeAppBarId, kHomeKindsId}); });
    // Redrawing the kinds moves the highlight and, through buildKinds(), the pager.
    s.tabController.listen(this, [this] { refresh({kHomeKindsId}); });
}

// Null before the pager is built, and also when the page at index is not a group tab page.
SpaceGroupTabPage* SpaceHomePage::tabPage(int index) const {
    return m_pager ? qobject_cast<SpaceGroupTabPage*>(m_pager->page(index)) : nullptr;
}

void SpaceHomePage::build() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(section(kHomeAppBarId, this, [this](QWidget* host) { buildAppBar(host); }));
    // Without a controller only the app bar is shown; buildKinds() relies on this return and does
    // not check m_logic.
    if (!m_logic)
        return;
    col->addWidget(section(kHomeKindsId, this, [this](QWidget* host) { buildKinds(host); }));
    m_pager = keep(QStringLiteral("kindPager"), this, [this](QWidget* parent) {
        auto* pager = new SpaceSwipePager(parent);
        pager->setObjectName(QStringLiteral("kindPager"));
        QPointer<SpaceHomeLogic> logic(m_logic);
        // a kind page is made when first shown and then kept
        pager->setPages({SpaceHomeState::kImageTab, SpaceHomeState::kVideoTab, SpaceHomeState::kFontTab},
                        [logic](int index) -> QWidget* {
                            if (!logic)
                                return nullptr;
                            // The pager calls this factory on its own schedule, so the home's
                            // scope is entered here and stays in force until the function returns.
                            // The tab controller fetched in the page's constructor is looked up
                            // within it.
                            Get::Enter in(logic->scope());
                            if (index == SpaceHomeState::kVideoTab)
                                return new SpaceVideoPage(logic);
                            if (index == SpaceHomeState::kFontTab)
                                return new SpaceFontPage(logic);
                            // Any index other than video or font ends up here.
                            return new SpaceImagePage(logic);
                        });
        connect(pager, &SpaceSwipePager::settled, this, [logic](int index) {
            if (logic)
                logic->setTabIndex(index);
        });
        return pager;
    });
    col->addWidget(m_pager, 1);
}

void SpaceHomePage::buildAppBar(QWidget* host) {
    spaceHomeAppBar(host, m_logic.data());
}

// Draws the kind tabs and, before that, brings the pager in line with the controller. The pager
// part has to come before the early return for edit mode, or swiping would never be locked.
void SpaceHomePage::buildKinds(QWidget* host) {
    auto* col = new QVBoxLayout(host);
    col->setContentsMargins(0, 0, 0, 0);
    const bool edit = m_logic->state.isEdit.value();
    // build() creates this section ahead of the pager, so the pager can still be missing here.
    if (m_pager) {
        m_pager->setSwipeEnabled(!edit);
        // Kept within the three pages: an index of 5 becomes 2 and -1 becomes 0.
        const int index = qBound(0, m_logic->state.tabController.value(), 2);
        // After a swipe the controller has taken its index from the pager, so both agree and no
        // second jump follows.
        if (m_pager->currentIndex() != index)
            m_pager->jumpTo(index);
    }
    if (edit)
        return; // one kind while editing: the selection belongs to it
    auto* row = new SpacePhoneKindRow(host);
    row->setObjectName(QStringLiteral("kindTabs"));
    row->setFixedHeight(Wi(34));
    auto* rl = new QHBoxLayout(row);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(0);
    const SpaceHomeState& s = m_logic->state;
    QPointer<SpaceHomeLogic> logic(m_logic);
    for (int i = 0; i < s.tabTitles.size(); ++i) {
        auto* tab = new SpacePhoneKindTab(s.tabTitles.at(i), i == s.tabController.value(), row);
        // The tap only sets the controller's index; the listener on it redraws the tabs and moves
        // the pager. The index is captured by value, since the loop variable is gone by then.
        connect(tab, &QAbstractButton::clicked, this, [logic, i] {
            if (logic)
                logic->setTabIndex(i);
        });
        // Equal stretch factors divide the row evenly, whatever the length of the titles.
        rl->addWidget(tab, 1);
    }
    col->addWidget(row);
}

// ---- template space

SpaceTemplateHomePage::SpaceTemplateHomePage(QWidget* parent)
    : SpacePhoneHome(QStringLiteral("spaceTemplateHomePage"), parent) {
    m_logic = bindHome<SpaceTemplateHomeLogic>();
    if (!m_logic)
        return;
    SpaceTemplateHomeState& s = m_logic->state;
    // There is no kind row here, so only the app bar is redrawn; the works' tab listens to the
    // edit mode of its own controller's selection.
    s.isEdit.listen(this, [this] { refresh({kHomeAppBarId}); });
}

void SpaceTemplateHomePage::build() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(section(kHomeAppBarId, this, [this](QWidget* host) { buildAppBar(host); }));
    // The template page needs the controller and its scope, so without one the home ends after the
    // app bar.
    if (!m_logic)
        return;
    m_tab = keep(QStringLiteral("templates"), this, [this](QWidget* parent) {
        // Must stay in force while the page is constructed, as its constructor fetches the
        // template tab controller.
        Get::Enter in(m_logic->scope());
        // The cast makes the lambda return the base type that m_tab points to.
        return static_cast<SpaceGroupTabPage*>(new SpaceTemplatePage(m_logic, parent));
    });
    col->addWidget(m_tab, 1);
}

void SpaceTemplateHomePage::buildAppBar(QWidget* host) {
    spaceHomeAppBar(host, m_logic.data());
}

SpaceHomeLogic* SpaceHomePage::homeLogic() const {
    return m_logic;
}

SpaceSwipePager* SpaceHomePage::kindPager() const {
    return m_pager;
}

SpaceTemplateHomeLogic* SpaceTemplateHomePage::homeLogic() const {
    return m_logic;
}

// Null until build() has run with a controller.
SpaceGroupTabPage* SpaceTemplateHomePage::templatePage() const {
    return m_tab;
}
