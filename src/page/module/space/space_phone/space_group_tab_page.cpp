/*
 * Stacks three parts: the group chips, the pager with one page per group, and the bottom bar.
 * Chips and bottom are sections that can be redrawn alone, while the pager is kept. The
 * controller's state reaches the pager through syncPager(), and the pager's signals carry swipes
 * back to the controller. Edit mode affects all three parts, so a change of it rebuilds the page.
 */
#include "page/module/space/space_phone/space_group_tab_page.h"

#include "page/module/space/space_group/space_group_bar.h"
#include "page/module/space/space_group/space_group_tabs_logic.h"
#include "page/module/space/space_home/space_header.h"
#include "page/module/space/space_home/space_phone_parts.h"
#include "res/screen_util.h"

#include <QVBoxLayout>

namespace {
const QString kTabBottomId = QStringLiteral("bottom");
}

SpaceGroupTabPage::SpaceGroupTabPage(SpaceGroupTabsLogic* tab, Config config, QWidget* parent)
    : Page(parent)
    , m_tab(tab)
    , m_config(std::move(config)) {
    setObjectName(QStringLiteral("spaceGroupTabPage"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // Without a controller nothing is bound and build() leaves the page empty.
    if (tab) {
        setLogic(tab);
        tab->selection().isEdit.listen(this, [this] { rebuild(); });
    }
}

// A list with the chips' id is handled here entirely; others go to the base class.
void SpaceGroupTabPage::onUpdated(const QStringList& ids) {
    // a tap in edit mode redraws the chips' section: the bottom bar follows the selection with it
    if (ids.contains(SpaceGroupTabsLogic::kGroupBarId)) {
        refresh({SpaceGroupTabsLogic::kGroupBarId, kTabBottomId});
        return;
    }
    Page::onUpdated(ids);
}

void SpaceGroupTabPage::build() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    if (!m_tab)
        return;
    col->addWidget(
        section(SpaceGroupTabsLogic::kGroupBarId, this, [this](QWidget* host) { buildBar(host); }));
    // The signals are connected inside the factory, so they are made together with the pager and
    // not once more by each build().
    m_pager = keep(QStringLiteral("pager"), this, [this](QWidget* parent) {
        auto* pager = new SpaceSwipePager(parent);
        QPointer<SpaceGroupTabsLogic> tab(m_tab);
        connect(pager, &SpaceSwipePager::scrolled, this, [tab](double position) {
            if (tab)
                tab->onPageScroll(position);
        });
        connect(pager, &SpaceSwipePager::settled, this, [tab](int index) {
            if (tab)
                tab->selectGroup(index);
        });
        return pager;
    });
    syncPager();
    col->addWidget(m_pager, 1);
    col->addWidget(section(kTabBottomId, this, [this](QWidget* host) { buildBottom(host); }));
}

// Brings the pager in line with the controller: pages, swipe lock and current page. Both m_tab and
// m_pager must be set, which build() ensures by its early return and by calling this after keep().
void SpaceGroupTabPage::syncPager() {
    const SpaceGroupTabState& s = m_tab->state;
    QList<qint64> keys;
    // A group without an id gets the key 0.
    for (const SpaceCollectionsEntity& g : s.tags)
        keys << g.id.value_or(0);
    // The pager may call the factory later, so it captures its own copy of the groups the keys
    // were made from; an index outside that copy gives null.
    const QList<SpaceCollectionsEntity> tags = s.tags;
    auto make = m_config.makeList;
    m_pager->setPages(keys, [tags, make](int index) -> QWidget* {
        return make && index >= 0 && index < tags.size() ? make(tags.at(index)) : nullptr;
    });
    m_pager->setSwipeEnabled(!m_tab->selection().isEdit.value());
    // No index yet counts as the first page. The jump is skipped when the pager is already there,
    // as after a swipe that has settled.
    const int index = s.tabController.value_or(0);
    if (m_pager->currentIndex() != index)
        m_pager->jumpTo(index);
}

void SpaceGroupTabPage::buildBar(QWidget* host) {
    // Cleared first, so the accessors give null when this pass ends without chips or notice.
    m_bar = nullptr;
    m_notice = nullptr;
    auto* col = new QVBoxLayout(host);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    const SpaceGroupTabState& s = m_tab->state;
    // No chips until the controller has an index, and none in edit mode; the notice goes with
    // them.
    if (!s.tabController || m_tab->selection().isEdit.value())
        return;
    col->addSpacing(Wi(10));
    m_bar = SpaceGroupBar::forTabs(m_tab, host);
    m_bar->setFixedHeight(Wi(SpaceGroupBar::kPhoneHeight));
    col->addWidget(m_bar);
    if (!m_config.videoNotice)
        return;
    col->addSpacing(Wi(10));
    m_notice = SpaceHeader::videoNotice(14, host);
    col->addWidget(m_notice);
}

// Fills the bottom with one of three results: the move and delete bar in edit mode, the upload
// button, or nothing where the config has none.
void SpaceGroupTabPage::buildBottom(QWidget* host) {
    m_bottom = nullptr;
    m_upload = nullptr;
    auto* col = new QVBoxLayout(host);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    QPointer<SpaceGroupTabsLogic> tab(m_tab);
    if (m_tab->selection().isEdit.value()) {
        // Whether something is selected is read just once, when the bar is made, so each change of
        // the selection needs this section redrawn; onUpdated() sees to that.
        auto* bar = new WidgetBottomOrder(
            !m_tab->selection().selectIds.isEmpty(),
            [tab] {
                if (tab)
                    tab->fileDelete();
            },
            [tab] {
                if (tab)
                    tab->fileMoveTo();
            },
            host);
        col->addWidget(bar);
        m_bottom = bar;
    } else if (m_config.uploadButton) {
        auto* upload = new WidgetUploadButton(
            [tab] {
                if (tab)
                    tab->onUploadAssets();
            },
            host);
        col->addWidget(upload);
        m_upload = upload;
    }
}

SpaceGroupTabsLogic* SpaceGroupTabPage::tabLogic() const {
    return m_tab;
}

SpaceGroupBar* SpaceGroupTabPage::groupBar() const {
    return m_bar;
}

SpaceSwipePager* SpaceGroupTabPage::pager() const {
    return m_pager;
}

WidgetBottomOrder* SpaceGroupTabPage::bottomOrder() const {
    return m_bottom;
}

WidgetUploadButton* SpaceGroupTabPage::uploadButton() const {
    return m_upload;
}

// Null unless the config asks for the notice and the chips are shown.
QWidget* SpaceGroupTabPage::notice() const {
    return m_notice;
}
