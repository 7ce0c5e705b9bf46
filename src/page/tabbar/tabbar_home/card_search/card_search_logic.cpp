/*
 * Holds the logic of the template search: it reads the route's arguments into the starting type
 * and filter groups, keeps the keyword in the state and builds the query for each load.
 * setSearchText only stores the keyword, searchData starts a refresh, and loadData reads the type
 * and keyword from the state when it runs. onInit has to run before a search, or the route's
 * choices are not yet in the state.
 */
#include "page/tabbar/tabbar_home/card_search/card_search_logic.h"

#include <QDebug>

CardSearchLogic::Arguments CardSearchLogic::readArguments(const QVariant& arguments) {
    Arguments out;
    const QVariantMap map = arguments.toMap();
    const QVariant type = map.value(QStringLiteral("type"));
    // The type may arrive as the enum itself or as its name; an unknown name or another kind of
    // value leaves the default.
    if (type.metaType() == QMetaType::fromType<TemplateType>()) {
        out.type = type.value<TemplateType>();
    } else if (type.typeId() == QMetaType::QString) {
        if (auto t = json::enumFromName<TemplateType>(type.toString().toStdString()))
            out.type = *t;
    }
    const QVariant filter = map.value(QStringLiteral("filter"));
    if (filter.metaType() == QMetaType::fromType<QList<FilterEntity>>()) {
        QList<FilterEntity> groups = filter.value<QList<FilterEntity>>();
        // the strip and the query read three groups by position
        const QList<FilterEntity> defaults = FilterEntity::catalogueGroups();
        // Fills up from the first absent position: a list of two groups gets only the third
        // default, an empty list gets all of them, and a longer list stays as it is.
        for (int i = int(groups.size()); i < defaults.size(); ++i)
            groups << defaults.at(i);
        out.filter = std::move(groups);
    } else if (filter.isValid()) {
        qWarning() << "card search: the filter argument is not a list of groups";
    }
    return out;
}

CardSearchLogic::CardSearchLogic(QVariant arguments, PhoneCatalogueActions deps, QObject* parent)
    : PhoneCatalogueLogic(std::move(deps), parent)
    , m_arguments(std::move(arguments)) {}

void CardSearchLogic::onInit() {
    // The base runs first, so the route's type and filters are written last and are what remains
    // in the state.
    PhoneCatalogueLogic::onInit();
    Arguments args = readArguments(m_arguments);
    m_state.type = args.type;
    m_state.filterList = std::move(args.filter);
}

void CardSearchLogic::searchData() {
    update();
    startDetached(refreshData(), QStringLiteral("card search"));
}

void CardSearchLogic::setSearchText(const QString& text) {
    m_state.searchController = text;
    m_state.searchText = text;
}

void CardSearchLogic::clearSearch() {
    // The keyword is emptied before the search starts, so the query is built without it.
    setSearchText(QString());
    searchData();
}

Json CardSearchLogic::searchQuery(const PagingParams& params) {
    return phoneQuery(params, m_state.type, 0, m_state.searchText.value());
}

QCoro::Task<std::optional<PagingData<TemplateEntity>>> CardSearchLogic::loadData(PagingParams params) {
    return fetch(searchQuery(params));
}
