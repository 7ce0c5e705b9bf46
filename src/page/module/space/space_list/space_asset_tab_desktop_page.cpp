#include "page/module/space/space_list/space_asset_tab_desktop_page.h"

#include "page/module/space/space_group/space_group_bar.h"
#include "page/module/space/space_home/space_home_logic.h"
#include "page/module/space/space_list/space_asset_cards.h"
#include "page/module/space/space_list/space_asset_list_desktop_view.h"
#include "page/module/space/space_list/space_asset_tabs.h"
#include "res/screen_util.h"
#include "res/ui_text_styles.h"
#include "widget/ui_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

SpaceAssetTabDesktopPage::SpaceAssetTabDesktopPage(SpaceHomeLogic* home, SpaceEnum kind, QWidget* parent)
    : Page(parent)
    , m_home(home)
    , m_kind(kind) {
    setObjectName(QStringLiteral("spaceTab%1").arg(static_cast<int>(kind)));
    // the lists' own ground, so chips and lists read as one area
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window,
                 kind == SpaceEnum::space_asset_font ? QColor(0xF5, 0xF6, 0xF8) : QColor(Qt::white));
    setPalette(pal);
    if (!home)
        return;
    m_tab = SpaceAssetTabLogic::ensure(home, kind);
    setLogic(m_tab);
}

SpaceAssetTabLogic* SpaceAssetTabDesktopPage::tabLogic() const {
    return m_tab;
}

SpaceGroupBar* SpaceAssetTabDesktopPage::groupBar() const {
    return m_bar;
}

SpaceAssetListDesktopView* SpaceAssetTabDesktopPage::listView(qint64 groupId) const {
    return m_lists.value(groupId);
}

SpaceAssetListDesktopView* SpaceAssetTabDesktopPage::currentListView() const {
    return m_pager ? qobject_cast<SpaceAssetListDesktopView*>(m_pager->currentWidget()) : nullptr;
}

void SpaceAssetTabDesktopPage::build() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_bar = nullptr;
    m_notice = nullptr;
    if (!m_tab || !m_home)
        return;
    const SpaceGroupTabState& s = m_tab->state;
    const bool showBar = s.tabController.has_value() && !m_home->state.isEdit.value();
    if (showBar) {
        if (m_kind == SpaceEnum::space_asset_video) {
            col->addSpacing(Wi(14));
            auto* notice = new QWidget(this);
            notice->setObjectName(QStringLiteral("videoNotice"));
            auto* row = new QHBoxLayout(notice);
            row->setContentsMargins(Wi(20), 0, Wi(20), 0);
            row->setSpacing(Wi(4));
            auto* icon = new QLabel(notice);
            icon->setPixmap(SpaceIcons::pixmap(QStringLiteral("assets/images/svg/common/warn_round.svg"),
                                               QSizeF(W(15), W(15)), devicePixelRatioF()));
            icon->setFixedSize(Wi(15), Wi(15));
            row->addWidget(icon);
            auto* text =
                new UiLabel(QStringLiteral("仅支持添加60秒内的视频"),
                            UiTextStyles::textBlack13Style().copyWith(QColor(0xFA, 0x6F, 0x19)), notice);
            row->addWidget(text);
            row->addStretch(1);
            col->addWidget(notice);
            col->addSpacing(Wi(10));
            m_notice = notice;
        } else {
            col->addSpacing(Wi(10));
        }
        QPointer<SpaceAssetTabLogic> tab(m_tab);
        auto* bar = new SpaceGroupBar(s.tags, s.currentIndex, [tab](int index) {
            if (tab)
                tab->selectGroup(index);
        });
        bar->setParent(this);
        col->addWidget(bar);
        m_bar = bar;
    }
    m_pager = keep(QStringLiteral("pager"), this, [](QWidget* parent) { return new QStackedWidget(parent); });
    m_pager->setObjectName(QStringLiteral("groupPager"));
    if (!m_blank) {
        m_blank = new QWidget(m_pager);
        m_pager->addWidget(m_blank);
    }
    const auto group = m_tab->currentGroup();
    if (!group) {
        m_pager->setCurrentWidget(m_blank);
    } else {
        const qint64 id = group->id.value_or(0);
        QPointer<SpaceAssetListDesktopView>& view = m_lists[id];
        if (!view) {
            view = new SpaceAssetListDesktopView(*group, m_tab, m_pager);
            m_pager->addWidget(view);
        }
        m_pager->setCurrentWidget(view);
    }
    col->addWidget(m_pager, 1);
}
