/*
 * Lets tests of the space pages and their logic run without a service. FakeSpace::deps() registers
 * a fake provider whose handlers call FakeSpace's coroutines, and returns a SpaceActions whose
 * callbacks write into the same object. A test sets the reply fields, drives the code under test,
 * then reads what was recorded. Handlers and callbacks hold a plain pointer to the FakeSpace, so
 * it has to outlive their users, which is the order closePage() keeps. The free functions build
 * sample entities, load list controllers and turn recorded queries or tabs into short values to
 * compare.
 */
#pragma once
// A fake cloud space behind SpaceActions: canned replies, every call recorded, pauses run by hand,
// and replies that can be held until a test lets them go.
#include "common/base/get.h"
#include "fake_space_provider.h"
#include "gate.h"
#include "later_queue.h"
#include "page/module/space/space_home/space_home_logic.h"
#include "page/module/space/space_list/space_asset_list_logic.h"
#include "page/module/space/space_list/space_asset_tabs.h"
#include "page/module/space/space_template/space_template_logic.h"
#include "page/module/space/space_template/template_list_logic.h"
#include "page/module/space/space_template_home/space_template_home_logic.h"
#include "page/module/space/space_upload/space_upload_flow.h"
#include "page_window.h"
#include "test_wait.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <map>

// The reply fields are read when a request arrives, so a test may change them between two calls.
// After deps() the object must stay at its address, because the lambdas capture this.
struct FakeSpace {
    bool login = true;
    // Left empty, the stats request answers with no entity.
    std::optional<SpaceStatsEntity> stats;
    int statsCalls = 0;
    std::map<SpaceEnum, std::vector<SpaceCollectionsEntity>> groups;
    QList<SpaceEnum> groupCalls;
    testkit::Gate groupGate; // closed: the group replies wait, each let through by the test
    // asset pages by group id (-1: every asset); an unknown group fails
    std::map<qint64, std::vector<AssetsEntity>> assets;
    // Fails every asset request, whatever the group; the query is still recorded.
    bool failAssets = false;
    QStringList assetQueries; // compact JSON, in call order
    bool deleteResult = true;
    QList<std::vector<qint64>> deletes;
    testkit::LaterQueue pending;
    QList<SpaceConfirm> confirms;
    // Confirming is left to the test: calling this accepts the latest question, and not calling it
    // stands for a cancel. The next question replaces it.
    std::function<void()> lastConfirm;
    QList<SpaceMoveRequest> moves;
    QList<SpaceAssetDetailRequest> details;
    QList<SpaceEnum> groupManages;
    QStringList toasts;
    QList<QPair<SpaceEnum, qint64>> uploads; // the records posted: kind and group
    // groups, moves and renames
    qint64 nextGroupId = 100;
    // renameReply() reads this switch too, so asset renames fail together with the group writes.
    bool groupWriteResult = true; // create, rename, delete
    bool sortResult = true;
    bool moveResult = true;
    QStringList groupRequests; // "create:kind:title", "update:id:title", "delete:ids", "sort:ids"
    QStringList moveBodies;    // compact JSON as the provider would send it
    QStringList renames;       // "id:title"
    QList<SpaceTextAsk> asks;
    std::function<void(QString)> lastAnswer;
    struct FakePlayer : SpaceVideoPlayer {
        std::function<void()> onReady;
        int plays = 0;
        int pauses = 0;
        bool disposed = false;
        // Only stores the callback. The player counts as ready once the test calls onReady, so the
        // state before that can be checked as well.
        void initialize(std::function<void()> ready) override { onReady = std::move(ready); }
        void play() override { ++plays; }
        void pause() override { ++pauses; }
        void dispose() override { disposed = true; }
    };
    // The player made last. Sharing ownership keeps its counters and the disposed flag readable
    // after the page has let go of it.
    std::shared_ptr<FakePlayer> player;
    // the template space: works by group id (-1: every work); an unknown group fails
    std::optional<SpaceTemplateStatsEntity> templateStats;
    int templateStatsCalls = 0;
    std::map<qint64, std::vector<SpaceEntity>> works;
    QStringList workQueries; // compact JSON, in call order
    bool deleteWorksResult = true;
    QList<std::vector<qint64>> workDeletes;
    QList<SpaceEntity> workDetails;
    std::function<void(SpaceEntity)> lastWorkChanged;

    // Ids 3 and 5 give "3,5"; an empty list gives an empty string.
    static QString idsText(const std::vector<qint64>& ids) {
        QStringList t;
        for (qint64 id : ids)
            t << QString::number(id);
        return t.join(QLatin1Char(','));
    }
    // Like the other group writes, this records the request before it decides the outcome, so
    // refused requests show up too. It leaves groups alone: a later groupsReply() still returns
    // what the test put there.
    QCoro::Task<std::optional<SpaceCollectionsEntity>> createReply(SpaceEnum kind, QString title) {
        groupRequests << QStringLiteral("create:%1:%2").arg(QString::fromLatin1(json::enumName(kind)), title);
        if (!groupWriteResult)
            co_return std::nullopt;
        SpaceCollectionsEntity g;
        g.id = nextGroupId++;
        g.title = title;
        co_return g;
    }
    QCoro::Task<std::optional<SpaceCollectionsEntity>> updateReply(qint64 id, QString title) {
        groupRequests << QStringLiteral("update:%1:%2").arg(id).arg(title);
        if (!groupWriteResult)
            co_return std::nullopt;
        SpaceCollectionsEntity g;
        g.id = id;
        g.title = title;
        co_return g;
    }
    QCoro::Task<bool> deleteGroupReply(std::vector<qint64> ids) {
        groupRequests << QStringLiteral("delete:") + idsText(ids);
        co_return groupWriteResult;
    }
    QCoro::Task<bool> sortReply(std::vector<qint64> ids) {
        groupRequests << QStringLiteral("sort:") + idsText(ids);
        co_return sortResult;
    }
    // The key is the one difference between moving assets ("assetIds") and moving works
    // ("templateIds"); both share moveResult and moveBodies.
    QCoro::Task<bool> moveReply(const char* key, std::vector<qint64> ids, qint64 collectionId) {
        Json body = Json::object();
        body["collectionId"] = collectionId;
        body[key] = ids;
        moveBodies << QString::fromStdString(body.dump());
        co_return moveResult;
    }
    // Works on its own copy of the entity, so the entry in assets keeps the old title. An entity
    // without an id is logged as 0.
    QCoro::Task<std::optional<AssetsEntity>> renameReply(AssetsEntity a, QString title) {
        renames << QStringLiteral("%1:%2").arg(a.id.value_or(0)).arg(title);
        if (!groupWriteResult)
            co_return std::nullopt;
        a.title = title;
        co_return a;
    }

    QCoro::Task<std::optional<SpaceStatsEntity>> statsReply() {
        ++statsCalls;
        co_return stats;
    }
    QCoro::Task<std::vector<SpaceCollectionsEntity>> groupsReply(SpaceEnum kind) {
        groupCalls << kind;
        // Copied before the wait, so a held reply carries the groups as they were at the time of
        // the request, even when the test changes them meanwhile. A kind with no entry gives an
        // empty list, not a failure.
        std::vector<SpaceCollectionsEntity> out = groups[kind];
        // With the gate open the coroutine never suspends and the reply is ready when the call
        // returns.
        if (!groupGate.isOpen())
            co_await groupGate.pass();
        co_return out;
    }
    QCoro::Task<std::optional<PagingData<AssetsEntity>>> assetsReply(Json query) {
        assetQueries << QString::fromStdString(query.dump());
        if (failAssets)
            co_return std::nullopt;
        const qint64 group = query.contains("collectionId") ? query["collectionId"].get<qint64>() : -1;
        const qint64 offset = query["offset"].get<qint64>();
        auto it = assets.find(group);
        // A group missing from the map fails, while a group present with no assets gives a page
        // with an empty list and a total of 0.
        if (it == assets.end())
            co_return std::nullopt;
        const auto& all = it->second;
        PagingData<AssetsEntity> page;
        page.offset = offset;
        page.limit = 30;
        page.total = qint64(all.size());
        std::vector<AssetsEntity> list;
        // Pages count from 1 and hold 30 entries. With 45 assets, offset 2 covers indexes 30 to 59
        // and returns the 15 that exist; offset 3 returns an empty list while total stays 45.
        for (qint64 i = (offset - 1) * 30; i < qint64(all.size()) && i < offset * 30; ++i)
            list.push_back(all[size_t(i)]);
        page.list = std::move(list);
        co_return page;
    }
    QCoro::Task<std::optional<SpaceTemplateStatsEntity>> templateStatsReply() {
        ++templateStatsCalls;
        co_return templateStats;
    }
    // Pages the works just as assetsReply() pages the assets, but has no failure switch: a test
    // makes it fail by leaving the group out of works.
    QCoro::Task<std::optional<PagingData<SpaceEntity>>> worksReply(Json query) {
        workQueries << QString::fromStdString(query.dump());
        const qint64 group = query.contains("collectionId") ? query["collectionId"].get<qint64>() : -1;
        const qint64 offset = query["offset"].get<qint64>();
        auto it = works.find(group);
        if (it == works.end())
            co_return std::nullopt;
        const auto& all = it->second;
        PagingData<SpaceEntity> page;
        page.offset = offset;
        page.limit = 30;
        page.total = qint64(all.size());
        std::vector<SpaceEntity> list;
        for (qint64 i = (offset - 1) * 30; i < qint64(all.size()) && i < offset * 30; ++i)
            list.push_back(all[size_t(i)]);
        page.list = std::move(list);
        co_return page;
    }
    QCoro::Task<bool> deleteWorksReply(std::vector<qint64> ids) {
        workDeletes << ids;
        co_return deleteWorksResult;
    }
    // Does not take the ids out of assets. A test that reloads after a delete has to edit the map
    // itself, or the deleted assets are listed again.
    QCoro::Task<bool> deleteReply(std::vector<qint64> ids) {
        deletes << ids;
        co_return deleteResult;
    }

    // The window's side; the service side goes to a fake space provider put in Get here.
    SpaceActions deps() {
        // Has to come first: uploadDeps() below adds a handler through api, which is null until a
        // provider is installed.
        installProvider();
        SpaceActions d;
        // Reads the field on each call, so a test can log in or out after the page is built.
        d.isLogin = [this] { return login; };
        d.openTemplateDetail = [this](SpaceEntity work, std::function<void(SpaceEntity)> onChanged) {
            workDetails << work;
            // Kept so that the test can play the detail page and report a changed work back to the
            // list.
            lastWorkChanged = std::move(onChanged);
        };
        // Pauses wait in the queue until runPending(), so no timer decides when they end.
        d.later = pending.action();
        d.toast = [this](const QString& t) { toasts << t; };
        d.confirm = [this](SpaceConfirm v, std::function<void()> onConfirm) {
            confirms << v;
            lastConfirm = std::move(onConfirm);
        };
        d.openMoveDialog = [this](SpaceMoveRequest r) { moves << r; };
        d.openGroupManage = [this](SpaceEnum kind) { groupManages << kind; };
        d.openAssetDetail = [this](SpaceAssetDetailRequest r) { details << r; };
        d.upload = uploadDeps();
        d.askText = [this](SpaceTextAsk ask, std::function<void(QString)> onText) {
            asks << ask;
            // The question stays open until the test calls lastAnswer with a text of its choice.
            lastAnswer = std::move(onText);
        };
        // Each call makes a new player and drops the fake's hold on the one before, so a test that
        // compares two players must keep its own pointer to the first.
        d.createVideoPlayer = [this](QString, double) -> std::shared_ptr<SpaceVideoPlayer> {
            player = std::make_shared<FakePlayer>();
            return player;
        };
        return d;
    }

    // A plain pointer with no ownership; do not use it once the provider has been removed from
    // Get.
    testkit::FakeSpaceProvider* api = nullptr; // the provider deps() put in Get last
    testkit::FakeSpaceProvider& installProvider() {
        api = &testkit::FakeSpaceProvider::install();
        api->on.getSpaceStats.replies([this] { return statsReply(); });
        api->on.getSpaceCollectionsList.replies([this](SpaceEnum kind) { return groupsReply(kind); });
        api->on.getSpaceAssetsList.replies([this](Json q) { return assetsReply(std::move(q)); });
        api->on.deleteSpaceAsset.replies(
            [this](std::vector<qint64> ids) { return deleteReply(std::move(ids)); });
        api->on.getSpaceTemplateStats.replies([this] { return templateStatsReply(); });
        api->on.getSpacesList.replies([this](Json q) { return worksReply(std::move(q)); });
        api->on.deleteSpaces.replies(
            [this](std::vector<qint64> ids) { return deleteWorksReply(std::move(ids)); });
        api->on.createSpaceCollections.replies(
            [this](SpaceEnum kind, QString t) { return createReply(kind, std::move(t)); });
        api->on.updateSpaceCollection.replies(
            [this](qint64 id, QString t) { return updateReply(id, std::move(t)); });
        api->on.deleteSpaceCollection.replies(
            [this](std::vector<qint64> ids) { return deleteGroupReply(std::move(ids)); });
        api->on.updateSpaceCollectionSortOrder.replies(
            [this](std::vector<qint64> ids) { return sortReply(std::move(ids)); });
        api->on.moveSpaceAssets.replies(
            [this](std::vector<qint64> ids, qint64 c) { return moveReply("assetIds", std::move(ids), c); });
        api->on.moveSpaceTemplates.replies([this](std::vector<qint64> ids, qint64 c) {
            return moveReply("templateIds", std::move(ids), c);
        });
        api->on.updateSpaceAsset.replies(
            [this](AssetsEntity a, QString t) { return renameReply(std::move(a), std::move(t)); });
        return *api;
    }

    // Uploads that pick one picture ("/pick/a.png"), store it and record it at once (on the
    // provider installProvider() put in Get).
    std::shared_ptr<const SpaceUploadActions> uploadDeps() {
        SpaceUploadActions u;
        u.selectMultiImage = []() -> QCoro::Task<Picked<std::vector<FilesEntity>>> {
            FilesEntity f;
            // Just a name: uploadFile below does not open the path, and turns it into the key
            // "key/pick/a.png".
            f.file = QStringLiteral("/pick/a.png");
            co_return Picked<std::vector<FilesEntity>>{std::vector<FilesEntity>{f}, {}};
        };
        u.uploadFile = [](QString path, ResourceType,
                          CosUploadDio::Progress) -> QCoro::Task<CosUploadResult> {
            CosUploadResult r;
            r.key = QStringLiteral("key") + path;
            co_return r;
        };
        // The coroutine has no suspension point, so the captured this is used before the call
        // returns.
        api->on.uploadSpaceAssets.replies([this](qint64 collectionId, QString, QString fileName, QString,
                                                 SpaceEnum type,
                                                 QString) -> QCoro::Task<std::optional<AssetsEntity>> {
            uploads << qMakePair(type, collectionId);
            AssetsEntity a;
            // The upload is recorded first, so the first asset gets id 901 and the second 902.
            a.id = 900 + uploads.size();
            a.fileName = fileName;
            co_return a;
        });
        u.showLoading = [](QString, std::optional<double>) {};
        u.dismissLoading = [] {};
        u.toast = [this](QString t) { toasts << t; };
        return SpaceUploadActions::withDefaults(std::move(u));
    }

    // Runs the pauses asked for so far (the 50 ms step of the group tabs).
    void runPending() { pending.run(); }
    // The group pauses run, then the lists' first-load delay waited out and what came of it run:
    // the first page of the lists on screen.
    void settle(int firstLoadDelayMs) {
        // Running a pause can start work whose events ask for another pause, so one round would
        // not be enough for a chain of them.
        for (int i = 0; i < 3; ++i) {
            runPending();
            QCoreApplication::processEvents();
        }
        // Runs the event loop for the delay plus a margin of 50 ms: an argument of 100 waits 150
        // ms. The pauses asked for in that time are run afterwards.
        QTest::qWait(firstLoadDelayMs + 50);
        runPending();
        QCoreApplication::processEvents();
    }
};

inline SpaceCollectionsEntity group(qint64 id, const QString& title) {
    SpaceCollectionsEntity g;
    g.id = id;
    g.title = title;
    return g;
}

// Passing nullopt gives an asset without an id. The title equals the file name, and the default
// url is "space/a.png".
inline AssetsEntity asset(std::optional<qint64> id, const QString& fileName = QStringLiteral("a.png")) {
    AssetsEntity a;
    a.id = id;
    a.fileName = fileName;
    a.fileUrl = QStringLiteral("space/") + fileName;
    a.title = fileName;
    a.width = 300;
    a.height = 200;
    return a;
}

// The list controller of group groupId (-1: 全部), registered under the id and loaded; the one
// registered before when there is one. tab gives the tab controller, asked only for a new list.
template <class List, class TabOf> List& groupList(qint64 groupId, TabOf tab) {
    // The tag is the id as text, "7" for group 7 and "-1" for the list of everything. Group 7 also
    // gets "7" as its title.
    const QString tag = QString::number(groupId);
    // A list found here is returned as it stands, without refreshData(), so no further query is
    // recorded and its loaded pages stay.
    if (List* l = Get::find<List>(tag))
        return *l;
    SpaceCollectionsEntity g = groupId == -1 ? SpaceGroupTabsLogic::allGroup() : group(groupId, tag);
    List& l = Get::put<List>(std::make_unique<List>(g, tab()), tag);
    // Waits for the first page, so the caller can look at the items at once. The query it sends is
    // recorded like any other.
    testkit::waitFor(l.refreshData());
    return l;
}

// After a page test: the window, then every registered service, then the fake space they used.
inline void closePage(std::unique_ptr<testkit::PageWindow>& window, std::unique_ptr<FakeSpace>& fake) {
    // The pages use the registered controllers, and the provider's handlers point into the fake,
    // so the users go before what they use. Either pointer may already be null, as reset() then
    // does nothing.
    window.reset();
    Get::removeAll();
    fake.reset();
}

// A row of the quota text tests: logged in or not, the stats reply ("" none), the text shown and
// the requests sent.
struct QuotaRow {
    bool login = false;
    QString reply;
    QString text;
    int requests = 0;

    // For the _data function of a test. The column names and types have to match the variables in
    // fetch(), since QFETCH looks a column up by the variable's name.
    static void columns() {
        QTest::addColumn<bool>("login");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("requests");
    }
    // For the test function itself, once per row.
    static QuotaRow fetch() {
        QFETCH(bool, login);
        QFETCH(QString, reply);
        QFETCH(QString, text);
        QFETCH(int, requests);
        return {login, reply, text, requests};
    }
};

// The assets differ by id alone and share the default file name. The order of the ids is kept,
// which matters to paging and sorting tests.
inline std::vector<AssetsEntity> assets(std::initializer_list<qint64> ids) {
    std::vector<AssetsEntity> out;
    for (qint64 id : ids)
        out.push_back(asset(id));
    return out;
}

// Both id and type may be nullopt, for works that come without them. The size is upright, 300 by
// 400, where asset() gives 300 by 200.
inline SpaceEntity work(std::optional<qint64> id, std::optional<TemplateType> type = TemplateType::card,
                        const QString& title = QStringLiteral("作品")) {
    SpaceEntity w;
    w.id = id;
    w.type = type;
    w.title = title;
    w.width = 300;
    w.height = 400;
    return w;
}

inline std::vector<SpaceEntity> workList(std::initializer_list<qint64> ids) {
    std::vector<SpaceEntity> out;
    for (qint64 id : ids)
        out.push_back(work(id));
    return out;
}

// The group each query asked for ("all" without collectionId), in call order.
inline QStringList queriedGroups(const QStringList& queries) {
    // One entry per query, repeats included: two pages of group 7 and then one of everything give
    // "7", "7", "all". That shows both which lists loaded and how often.
    QStringList out;
    for (const QString& q : queries) {
        const Json j = Json::parse(q.toStdString());
        out << (j.contains("collectionId") ? QString::number(j["collectionId"].get<qint64>())
                                           : QStringLiteral("all"));
    }
    return out;
}

// Joins the tab titles in tab order. A tab without a title leaves an empty place, as in "A,,B", so
// the number of tabs can still be seen.
inline QString groupTitles(const SpaceGroupTabsLogic& tabs) {
    QStringList t;
    for (const auto& g : tabs.state.tags)
        t << g.title.value_or(QString());
    return t.join(QLatin1Char(','));
}
