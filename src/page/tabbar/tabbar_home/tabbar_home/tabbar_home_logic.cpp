/*
 * Drives the phone home: it loads the label row, turns the chosen label into the template query
 * and sends taps on tools and the search box to their pages. A label tap goes through
 * selectKeyWord() to searchData(), whose refresh fetches with homeQuery(), and that reads labelId.
 * The tab bar's logic is stored only in onReady(), so the constructor and toCardSearchPage() look
 * it up themselves. Navigation runs through callbacks in m_deps that may be empty.
 */
#include "page/tabbar/tabbar_home/tabbar_home/tabbar_home_logic.h"

#include "common/api/api_service.h"
#include "common/global/global_bloc.h"
#include "page/login/login_routes.h"
#include "page/tabbar/tabbar_home/api/api_card_provider.h"
#include "page/tabbar/tabbar_home/desktop/tools.h"
#include "page/tabbar/tabbar_home/home_routes.h"
#include "page/tool/tool_routes.h"

#include <QDebug>

namespace {
// The enum travels as its name in the tag's value; toToolPage() turns it back with
// ToolsNames::fromName().
TagEntity homeTool(const QString& name, Tools value, const QString& icon) {
    TagEntity t;
    t.name = name;
    t.value = ToolsNames::name(value);
    t.coverUrl = icon;
    return t;
}
} // namespace

QList<TagEntity> TabbarHomeState::defaultToolList() {
    return {
        homeTool(QStringLiteral("新建画布"), Tools::create_canvas,
                 QStringLiteral("assets/images/svg/home/create_canvas.svg")),
        homeTool(QStringLiteral("素材提取"), Tools::video_extraction,
                 QStringLiteral("assets/images/svg/home/icon_video_extraction.svg")),
        homeTool(QStringLiteral("歌单识别"), Tools::text_extraction,
                 QStringLiteral("assets/images/svg/home/icon_text_extraction.svg")),
        homeTool(QStringLiteral("歌单排序"), Tools::sort,
                 QStringLiteral("assets/images/svg/home/icon_sort.svg")),
        homeTool(QStringLiteral("图片拼接"), Tools::saw_puzzle,
                 QStringLiteral("assets/images/svg/home/icon_saw_puzzle.svg")),
        homeTool(QStringLiteral("智能抠图"), Tools::matting,
                 QStringLiteral("assets/images/svg/home/icon_matting.svg")),
    };
}

TabbarHomeLogic::TabbarHomeLogic(PhoneCatalogueActions deps, QObject* parent)
    : PhoneCatalogueLogic(std::move(deps), parent) {
    // the groups start as copies of the tab bar's, so the sheets have the loaded choices
    if (auto* tabBar = Get::findIn<TabBarLogic>(&Get::appScope())) {
        tabBar->syncFilterGroups();
        QList<FilterEntity> groups;
        for (const FilterEntity& g : tabBar->state.filterList)
            groups << g.copyWith();
        // Groups are addressed by index, so the copies replace the defaults only when the counts
        // match. An empty tab bar list, for example, leaves existing defaults in place.
        if (groups.size() == m_state.filterList.size())
            m_state.filterList = groups;
    }
}

void TabbarHomeLogic::onInit() {
    PhoneCatalogueLogic::onInit();
    // The listener does not look at the new value, so a logout reloads the list just as a login
    // does.
    if (auto* bloc = Get::find<GlobalBloc>())
        bloc->state().isLogin.listen(
            this, [this] { startDetached(refreshData(), QStringLiteral("phone home login reload")); });
    guardTask(
        this, initData(), [] {}, QStringLiteral("phone home labels"));
}

void TabbarHomeLogic::onReady() {
    PhoneCatalogueLogic::onReady();
    m_state.tabBarLogic = Get::findIn<TabBarLogic>(&Get::appScope());
}

QCoro::Task<void> TabbarHomeLogic::initData() {
    // The logic may be destroyed while the request runs, so self is tested before any member is
    // touched. An empty reply leaves the row as it was.
    QPointer<TabbarHomeLogic> self(this);
    const std::vector<TagEntity> tags = co_await api::call(&ApiCardProvider::getLabelTags, kLabelResource);
    if (!self || tags.empty())
        co_return;
    m_state.labelList = TagEntity::labelRow(tags);
    update();
}

void TabbarHomeLogic::searchData() {
    m_state.status = EmptyPageType::none;
    // refreshData empties the list before it waits, so the rebuild shows the loading view
    startDetached(refreshData(), QStringLiteral("phone home search"));
    update();
}

void TabbarHomeLogic::selectKeyWord(const TagEntity& tag) {
    // Zero stands for all labels. With labelId 7, tapping 7 again gives 0 and tapping 9 gives 9;
    // the test for a missing id comes first so that the id is never read when empty.
    if (!tag.id || m_state.labelId == *tag.id)
        m_state.labelId = 0;
    else
        m_state.labelId = *tag.id;
    update();
    searchData();
}

void TabbarHomeLogic::toCardSearchPage() {
    TabBarLogic* tabBar = m_state.tabBarLogic;
    // Before onReady() the stored pointer is not set yet, so the tab bar's logic is fetched or
    // created here.
    if (!tabBar)
        tabBar = &TabBarLogic::ensure();
    tabBar->syncFilterGroups();
    QList<FilterEntity> groups;
    for (const FilterEntity& g : tabBar->state.filterList)
        groups << g.copyWith();
    QVariantMap args;
    args.insert(QStringLiteral("type"), QVariant::fromValue(TemplateType::card));
    args.insert(QStringLiteral("filter"), QVariant::fromValue(groups));
    if (m_deps.toNamed)
        m_deps.toNamed(HomeRoutes::cardSearchPage.path, args);
}

void TabbarHomeLogic::toToolPage(const TagEntity& tool) {
    auto go = [this](const QString& route, const QVariant& args = {}) {
        if (m_deps.toNamed)
            m_deps.toNamed(route, args);
        else
            qInfo() << "phone home: navigation not available for" << route;
    };
    // The login test comes before the tool is parsed, so a logged-out tap leads to the login page
    // whatever the tag holds.
    if (!m_deps.isLogin()) {
        go(LoginRoutes::loginPage.path);
        return;
    }
    const std::optional<Tools> t = ToolsNames::fromName(tool.value.value_or(QString()));
    if (!t) {
        qWarning() << "phone home: unknown tool" << tool.value.value_or(QString());
        return;
    }
    switch (*t) {
    case Tools::create_canvas:
        if (m_deps.openCreateCanvasDialog)
            m_deps.openCreateCanvasDialog();
        break;
    case Tools::video_extraction:
        go(ToolRoutes::videoExtractPage.path);
        break;
    case Tools::text_extraction:
        go(ToolRoutes::textExtractPage.path);
        break;
    case Tools::saw_puzzle:
        toCollagePage();
        break;
    case Tools::matting:
        go(ToolRoutes::mattingPage.path);
        break;
    // Sorting skips textExtractPage and opens the editor directly, with empty data.
    case Tools::sort: {
        QVariantMap args;
        args.insert(QStringLiteral("data"), QString());
        args.insert(QStringLiteral("type"), QStringLiteral("1"));
        go(ToolRoutes::textExtractEditorPage.path, args);
        break;
    }
    }
}

void TabbarHomeLogic::toCollagePage() {
    if (m_deps.toNamed)
        m_deps.toNamed(ToolRoutes::desktopCollagePage.path, {});
}

Json TabbarHomeLogic::homeQuery(PagingParams params) {
    // params is a copy, so the caller's limit stays as it was while the query asks for kPageSize
    // entries.
    params.limit = kPageSize;
    return phoneQuery(params, TemplateType::card, m_state.labelId, QString());
}

QCoro::Task<std::optional<PagingData<TemplateEntity>>> TabbarHomeLogic::loadData(PagingParams params) {
    return fetch(homeQuery(params));
}
