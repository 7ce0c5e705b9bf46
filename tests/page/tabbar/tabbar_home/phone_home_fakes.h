#pragma once
// A stand-in for the phone pages' outside needs: the template and label replies of a fake card
// provider (recording every query, answering after an optional delay), the login flag and the
// navigation.
#include "fake_card_provider.h"
#include "page/tabbar/phone_catalogue_logic.h"

#include <QCoro/QCoroTimer>
#include <QStringList>
#include <chrono>

struct PhoneFakeApi {
    QStringList queries;   // every template query, dumped
    QStringList navigated; // "route args" of every push, "dialog:create_canvas", "detail:<id>"
    std::vector<TagEntity> labels;
    bool loggedIn = true;
    // The ids a query lists, and how long it takes to answer.
    std::function<QList<qint64>(const Json&)> idsFor = [](const Json&) { return QList<qint64>{1, 2}; };
    std::function<int(const Json&)> delayFor = [](const Json&) { return 0; };
    // Sizes of the listed templates (0: absent).
    int width = 100;
    int height = 200;

    // The window's side; the templates and labels go to a fake card provider put in Get here.
    PhoneCatalogueActions deps();
    testkit::FakeCardProvider& installProvider();
};

inline TagEntity phoneTag(qint64 id, const QString& name, const QString& value = {}) {
    TagEntity t;
    t.id = id;
    t.name = name;
    if (!value.isNull())
        t.value = value;
    return t;
}

inline QCoro::Task<std::optional<PagingData<TemplateEntity>>> phoneFakeTemplates(PhoneFakeApi* api,
                                                                                 Json query) {
    api->queries << QString::fromStdString(query.dump());
    const int delay = api->delayFor(query);
    const QList<qint64> ids = api->idsFor(query);
    const int w = api->width;
    const int h = api->height;
    if (delay > 0)
        co_await QCoro::sleepFor(std::chrono::milliseconds(delay));
    PagingData<TemplateEntity> page;
    page.offset = 1;
    page.limit = 20;
    std::vector<TemplateEntity> list;
    for (qint64 id : ids) {
        TemplateEntity t;
        t.id = id;
        t.thumbnailUrl = QStringLiteral("t%1.png").arg(id);
        if (w > 0)
            t.width = w;
        if (h > 0)
            t.height = h;
        list.push_back(t);
    }
    page.list = std::move(list);
    page.total = qint64(ids.size());
    co_return page;
}

inline QCoro::Task<std::vector<TagEntity>> phoneFakeLabels(PhoneFakeApi* api) {
    co_return api->labels;
}

inline testkit::FakeCardProvider& PhoneFakeApi::installProvider() {
    testkit::FakeCardProvider& card = testkit::FakeCardProvider::install();
    PhoneFakeApi* api = this;
    card.on.getTemplatesList.replies([api](Json q) { return phoneFakeTemplates(api, std::move(q)); });
    card.on.getLabelTags.replies([api](QString) { return phoneFakeLabels(api); });
    return card;
}

inline PhoneCatalogueActions PhoneFakeApi::deps() {
    installProvider();
    PhoneCatalogueActions d;
    PhoneFakeApi* api = this;
    d.isLogin = [api] { return api->loggedIn; };
    d.toNamed = [api](const QString& route, const QVariant& args) {
        QString shown;
        const QVariantMap m = args.toMap();
        for (auto it = m.begin(); it != m.end(); ++it)
            shown += QStringLiteral(" %1=%2").arg(it.key(), it.value().toString());
        api->navigated << route + shown;
        return true;
    };
    d.openCreateCanvasDialog = [api] { api->navigated << QStringLiteral("dialog:create_canvas"); };
    d.showTemplateDetail = [api](const TemplateEntity& t) {
        api->navigated << QStringLiteral("detail:%1").arg(t.id.value_or(-1));
    };
    return d;
}
