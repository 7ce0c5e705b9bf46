/*
 * Drives the catalogue controllers without a window and checks the requests they send and the
 * state they end in. Tests that need replies create a NetEnv and then call serve, which starts a
 * local HTTP server with a handler of the test's choice and registers an API service for it. This
 * has to happen before the controller sends its first request. Hooks takes the place of the window
 * and records the calls made to it. Replies arrive asynchronously, so tests either wait for the
 * returned task or poll the state.
 */
#include "../../../common/http/net_fixture.h"
#include "test_kit.h"

#include "common/api/api_service.h"
#include "common/utils/string_util.h"
#include "page/tabbar/tabbar_home/desktop/card_desktop/card_desktop_logic.h"
#include "page/tabbar/tabbar_home/desktop/poster_desktop/poster_desktop_logic.h"
#include "page/tabbar/tabbar_home/desktop/song_desktop/song_desktop_logic.h"

#include <QUrlQuery>
#include <atomic>

namespace {
// A page of templates whose ids follow from the request, so a test can tell replies apart.
std::string pageBody(int firstId, int count, int total) {
    // count is the number of items on this page and total the number the service claims to have,
    // so pageBody(10, 2, 10) lists ids 10 and 11 and leaves eight for later pages.
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(Json{{"id", firstId + i}, {"thumbnailUrl", "t.png"}, {"width", 100}, {"height", 200}});
    return Json{{"code", 0}, {"data", {{"offset", 1}, {"limit", 40}, {"list", list}, {"total", total}}}}
        .dump();
}

// Keeps the list order, and a template without an id shows up as -1 instead of being skipped.
QList<qint64> ids(CatalogueDesktopLogic& logic) {
    QList<qint64> out;
    for (const TemplateEntity& t : logic.pagingState().list.value())
        out << t.id.value_or(-1);
    return out;
}

// Returns the base type so that one test body can run all three controllers. Any kind other than
// song or poster gives the card controller.
std::unique_ptr<CatalogueDesktopLogic> makeLogic(const QString& kind) {
    if (kind == QLatin1String("song"))
        return std::make_unique<SongDesktopLogic>();
    if (kind == QLatin1String("poster"))
        return std::make_unique<PosterDesktopLogic>();
    return std::make_unique<CardDesktopLogic>();
}

TagEntity tag(qint64 id, const QString& name, const QString& value = {}) {
    TagEntity t;
    t.id = id;
    t.name = name;
    // A null string leaves the value unset, while an empty but non-null string would set it.
    if (!value.isNull())
        t.value = value;
    return t;
}

// The actions capture this object by pointer, so it must outlive every use the controller makes of
// them. Only the order and the popover index are recorded; nothing is shown.
struct Hooks {
    QStringList calls;
    // The window's side of a controller, recording every call.
    CatalogueDesktopActions deps() {
        CatalogueDesktopActions d;
        d.closeAllOverlays = [this] { calls << QStringLiteral("close"); };
        d.showFilterPopover = [this](CatalogueDesktopLogic&, int index, QObject*) {
            calls << QStringLiteral("show %1").arg(index);
        };
        return d;
    }
};
} // namespace

class TstCatalogueLogic : public QObject {
    Q_OBJECT

    std::unique_ptr<TestServer> m_server;
    // The server reaches the handler through this member, so serve fills it before it creates the
    // server. A request would otherwise meet an empty function.
    std::function<void(const httplib::Request&, httplib::Response&)> m_handler;

    void serve(std::function<void(const httplib::Request&, httplib::Response&)> handler) {
        m_handler = std::move(handler);
        m_server = std::make_unique<TestServer>(
            [this](const httplib::Request& req, httplib::Response& res) { m_handler(req, res); });
        // The address is in the environment before the new service is constructed, so a service
        // that reads it at that point finds this test's server.
        qputenv("MIVORA_API_HOST", m_server->url().toUtf8());
        Get::put<ApiService>(std::make_unique<ApiService>());
    }
    // Label requests reach the same server, so only the templates path is kept. The raw text after
    // the question mark is returned because parsed parameters would lose the key order and the
    // difference between a bare key and an empty value. A target without a question mark comes
    // back whole, since npos + 1 wraps to 0.
    std::vector<std::string> templateQueries() {
        std::vector<std::string> out;
        for (const auto& s : m_server->seen())
            if (s.path == "/api/v1/templates")
                out.push_back(s.target.substr(s.target.find('?') + 1));
        return out;
    }

private Q_SLOTS:
    // Qt then uses separate test locations for the standard paths, away from the user's own data.
    void init() { QStandardPaths::setTestModeEnabled(true); }
    // Removing the variable keeps a later test from being pointed at a server that has gone.
    void cleanup() {
        m_server.reset();
        qunsetenv("MIVORA_API_HOST");
    }

    void queryIsSentInOrderWithBareKeys_data() {
        QTest::addColumn<QString>("kind");
        // The position in this list is also the index into filterList.
        QTest::addColumn<QList<qint64>>("tagIds"); // colour, format, style; 0 = none
        QTest::addColumn<qint64>("labelId");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("favorite");
        QTest::addColumn<qint64>("sort");
        QTest::addColumn<QString>("query");
        const QList<qint64> none{0, 0, 0};
        // An unselected filter is sent as a key without an equals sign, while an empty search
        // keeps it. Sort 1 adds no orderBy at all.
        QTest::newRow("card defaults") << "card" << none << qint64(0) << "" << false << qint64(1)
                                       << "offset=1&limit=40&type=card&colorId&ratioId&styleId&labelId=0&"
                                          "searchKeyword=&isFavorite=false";
        // Label 7 is given but must not appear, because the song controller has no label to set
        // and sends the bare key.
        QTest::newRow("song: bare label, 30 a page")
            << "song" << none << qint64(7) << "" << false << qint64(1)
            << "offset=1&limit=30&type=song&colorId&ratioId&styleId&labelId&searchKeyword=&isFavorite=false";
        // The search is trimmed first and then percent-encoded as UTF-8, three bytes for each of
        // the two characters. Sort 2 becomes orderBy=id.
        QTest::newRow("poster, every filter, newest")
            << "poster" << QList<qint64>{3, 4, 5} << qint64(9) << "  海报 " << true << qint64(2)
            << "offset=1&limit=40&type=poster&colorId=3&ratioId=4&styleId=5&labelId=9"
               "&searchKeyword=%E6%B5%B7%E6%8A%A5&isFavorite=true&orderBy=id";
        // Only the middle filter is set, so colorId and styleId stay bare around ratioId=2. Sort 3
        // becomes orderBy=viewCount.
        QTest::newRow("hottest, one filter")
            << "card" << QList<qint64>{0, 2, 0} << qint64(0) << "" << false << qint64(3)
            << "offset=1&limit=40&type=card&colorId&ratioId=2&styleId&labelId=0&searchKeyword=&isFavorite="
               "false"
               "&orderBy=viewCount";
        QTest::newRow("only spaces") << "card" << none << qint64(0) << " \t  " << false << qint64(1)
                                     << "offset=1&limit=40&type=card&colorId&ratioId&styleId&labelId=0&"
                                        "searchKeyword=&isFavorite=false";
        // Both characters must be escaped, or the server would read "b" as a parameter of its own.
        QTest::newRow("search with & and =")
            << "song" << none << qint64(0) << "a&b=c " << false << qint64(1)
            << "offset=1&limit=30&type=song&colorId&ratioId&styleId&labelId&searchKeyword=a%26b%3Dc"
               "&isFavorite=false";
    }
    void queryIsSentInOrderWithBareKeys() {
        QFETCH(QString, kind);
        QFETCH(QList<qint64>, tagIds);
        QFETCH(qint64, labelId);
        QFETCH(QString, search);
        QFETCH(bool, favorite);
        QFETCH(qint64, sort);
        QFETCH(QString, query);
        NetEnv env;
        serve([](const httplib::Request&, httplib::Response& res) { reply(res, 200, pageBody(1, 2, 2)); });
        auto logic = makeLogic(kind);
        CatalogueDesktopState& s = logic->pagingState();
        // A zero leaves the selection unset, which is different from selecting id 0.
        for (int i = 0; i < 3; ++i)
            if (tagIds[i])
                s.filterList[i].selectId = tagIds[i];
        // labels() can be null, and the labelId column then has no effect.
        if (logic->labels())
            logic->labels()->labelId = labelId;
        s.searchController = search;
        s.isFavorite = favorite;
        s.syntheticSort.selectId = sort;
        testkit::waitFor(logic->refreshData());
        // Comparing the whole list also proves that one refresh sends exactly one template
        // request.
        QCOMPARE(templateQueries(), std::vector<std::string>{query.toStdString()});
        QCOMPARE(ids(*logic), (QList<qint64>{1, 2}));
        QCOMPARE(s.status, EmptyPageType::normal);
    }

    void aLongSearchIsSentTrimmed() {
        NetEnv env;
        serve([](const httplib::Request&, httplib::Response& res) { reply(res, 200, pageBody(1, 0, 0)); });
        CardDesktopLogic logic;
        logic.state().searchController =
            QStringLiteral("  ") + QString(1000, QLatin1Char('x')) + QStringLiteral(" ");
        testkit::waitFor(logic.refreshData());
        const std::string q = templateQueries().at(0);
        // The ampersand right after the thousandth character shows that the trailing space was cut
        // and the keyword was not shortened.
        QVERIFY(q.find("searchKeyword=" + std::string(1000, 'x') + "&") != std::string::npos);
        QCOMPARE(logic.state().status, EmptyPageType::noData);
    }

    // A slow reply of an older search (first page or a later one) never replaces or extends the
    // list of the newer search.
    void aStaleReplyIsDropped_data() {
        QTest::addColumn<bool>("laterPage");
        QTest::newRow("first page") << false;
        QTest::newRow("next page") << true;
    }
    // In the first-page case the old search itself is slow; in the other its first page is loaded
    // normally and only page 2 is slow. The new search starts while that request is still waiting
    // at the server, so its reply arrives first and the old one must be thrown away.
    void aStaleReplyIsDropped() {
        QFETCH(bool, laterPage);
        NetEnv env;
        // Atomic because the server's threads count while the test thread reads.
        std::atomic<int> answered{0};
        serve([&answered, laterPage](const httplib::Request& req, httplib::Response& res) {
            const std::string kw = req.get_param_value("searchKeyword");
            const int page = std::stoi(req.get_param_value("offset"));
            if (kw == "old" && page == (laterPage ? 2 : 1))
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
            // The ids tell the replies apart: old page 1 gives 10 and 11, old page 2 gives 20 and
            // 21, and the new search gives 100 and 101. The old total of 10 leaves a next page to
            // load.
            reply(res, 200, kw == "new" ? pageBody(100, 2, 2) : pageBody(page * 10, 2, 10));
            ++answered;
        });
        CardDesktopLogic logic;
        auto& s = logic.state();
        s.searchController = QStringLiteral("old");
        if (laterPage) {
            testkit::waitFor(logic.refreshData());
            QCOMPARE(ids(logic), (QList<qint64>{10, 11}));
            // Started without waiting, since the test has to go on while this reply is held back.
            startDetached(logic.loadMoreData(), QStringLiteral("next page"));
        } else {
            logic.searchData();
        }
        // The slow request must have reached the server before the new search starts, otherwise
        // the two would not overlap.
        QTRY_COMPARE(int(m_server->seen().size()), laterPage ? 2 : 1);
        s.searchController = QStringLiteral("new");
        logic.searchData();
        // Counts every reply, including the old first page in the later-page case: 1 + 1 + 1 = 3
        // there and 2 otherwise.
        QTRY_COMPARE(answered.load(), laterPage ? 3 : 2);
        QTest::qWait(50); // the old reply's continuation runs
        QCOMPARE(ids(logic), (QList<qint64>{100, 101}));
        QCOMPARE(s.status, EmptyPageType::normal);
        // The new total of 2 is fully listed. A value taken from the old reply, with its total of
        // 10, would leave this true.
        QCOMPARE(s.hasMore, false);
        // Dropping a reply must not leave the controller marked as loading.
        QVERIFY(!logic.isLoading());
    }

    void labelRowIsFilledFromANonEmptyList_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("names");
        // A non-empty reply gets the entry for everything put in front, so two tags make three
        // rows. The tag without a name is kept and reads as an empty string here.
        QTest::newRow("tags") << QByteArray(R"({"code":0,"data":[{"id":5,"name":"生日"},{"id":6}]})")
                              << QStringList{"全部", "生日", ""};
        // An empty reply, a wrong shape and an error code all leave the row empty, without even
        // the leading entry.
        QTest::newRow("empty") << QByteArray(R"({"code":0,"data":[]})") << QStringList{};
        QTest::newRow("not a list") << QByteArray(R"({"code":0,"data":{"id":5}})") << QStringList{};
        QTest::newRow("failure") << QByteArray(R"({"code":3,"message":"坏了"})") << QStringList{};
    }
    void labelRowIsFilledFromANonEmptyList() {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, names);
        NetEnv env;
        const std::string b = body.toStdString();
        serve([b](const httplib::Request&, httplib::Response& res) { reply(res, 200, b); });
        PosterDesktopLogic logic;
        testkit::waitFor(logic.initData());
        QStringList got;
        for (const TagEntity& t : logic.state().labelList)
            got << t.name.value_or(QString());
        QCOMPARE(got, names);
        // Filling the row selects nothing; 0 is the id of the entry for everything.
        QCOMPARE(logic.state().labelId, qint64(0));
        QCOMPARE(m_server->seen().at(0).target, std::string("/api/v1/tags?resource=template_poster_label"));
        // This holds for the failure row too: labels that cannot be loaded are not reported to the
        // user.
        QVERIFY(env.toasts.isEmpty());
    }

    void selectKeyWordTogglesAndReloads() {
        NetEnv env;
        serve([](const httplib::Request&, httplib::Response& res) { reply(res, 200, pageBody(1, 1, 1)); });
        Hooks hooks;
        CardDesktopLogic logic(hooks.deps());
        struct Step {
            TagEntity tag;
            qint64 labelId;
        };
        TagEntity noId;
        noId.name = QStringLiteral("无编号");
        // Choosing 6 a second time falls back to 0, which is the toggle. Choosing 0 while 0 is
        // already set still reloads, and a tag without an id counts as 0.
        const QList<Step> steps{{tag(5, "生日"), 5}, {tag(6, "婚礼"), 6}, {tag(6, "婚礼"), 0},
                                {tag(0, "全部"), 0}, {tag(5, "生日"), 5}, {noId, 0}};
        for (int i = 0; i < steps.size(); ++i) {
            logic.selectKeyWord(steps[i].tag);
            QCOMPARE(logic.state().labelId, steps[i].labelId);
            // Waits for this step's request before the next step, so each query can be matched to
            // the label that caused it.
            QTRY_COMPARE(int(templateQueries().size()), i + 1);
            // The trailing ampersand keeps label 5 from matching a longer number such as 50.
            QVERIFY(templateQueries().back().find("labelId=" + std::to_string(steps[i].labelId) + "&") !=
                    std::string::npos);
        }
        // Every selection closes the overlays once, even when the label does not change.
        QCOMPARE(hooks.calls.count(QStringLiteral("close")), steps.size());
    }

    void aSecondClickOnTheSameButtonClosesItsPopover() {
        Hooks hooks;
        SongDesktopLogic logic(hooks.deps());
        auto& s = logic.state();
        // Plain objects are enough to stand for the two buttons, because nothing is drawn.
        QObject colour, format;
        logic.openFilterColorDialog(&colour);
        QCOMPARE(s.openFilterIndex, 1);
        logic.openFilterColorDialog(&colour);
        QCOMPARE(s.openFilterIndex, -1);
        QCOMPARE(hooks.calls, (QStringList{"show 1", "close"}));

        hooks.calls.clear();
        logic.openFilterColorDialog(&colour);
        logic.openFilterFormalDialog(&format);
        QCOMPARE(s.openFilterIndex, 2);
        // Going from one button to another shows the new popover directly, without a close call in
        // between.
        QCOMPARE(hooks.calls, (QStringList{"show 1", "show 2"}));

        // the colour popover closing late does not reset the format popover's index
        logic.filterPopoverClosed(1);
        QCOMPARE(s.openFilterIndex, 2);
        // closed by the overlay kit: the next click on the button opens it again
        logic.filterPopoverClosed(2);
        hooks.calls.clear();
        logic.openFilterFormalDialog(&format);
        QCOMPARE(hooks.calls, (QStringList{"show 2"}));

        // Popover index 0 is the sort group, and an index from 1 to 3 means filterList at index -
        // 1. Comparing addresses proves that the group itself is returned and not a copy.
        QCOMPARE(&logic.filterGroup(0), &s.syntheticSort);
        QCOMPARE(&logic.filterGroup(3), &s.filterList[2]);
    }

    void searchDataShowsTheLoadingViewAndClosesOverlays() {
        NetEnv env;
        serve([](const httplib::Request&, httplib::Response& res) {
            // The delay leaves time to see the loading state before the reply replaces it.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            reply(res, 200, pageBody(1, 1, 1));
        });
        Hooks hooks;
        CardDesktopLogic logic(hooks.deps());
        testkit::waitFor(logic.refreshData());
        // Pretends that a popover is open, so that the reset to -1 can be seen.
        logic.state().openFilterIndex = 3;
        QList<EmptyPageType> seenStatus;
        QList<int> seenItems;
        // Connected after the first load, so only the updates caused by searchData are recorded.
        // The state is captured inside the signal because it has moved on by the time the test
        // looks.
        connect(&logic, &Logic::updated, this, [&] {
            seenStatus << logic.state().status;
            seenItems << int(logic.state().list.value().size());
        });
        logic.searchData();
        // Checked without waiting: the index is reset and the overlays are closed before
        // searchData returns.
        QCOMPARE(logic.state().openFilterIndex, -1);
        QCOMPARE(hooks.calls, QStringList{"close"});
        QCOMPARE(seenStatus.value(0), EmptyPageType::none);
        // The first load had listed one template, so a size of 0 shows that the old items are
        // cleared along with the status.
        QCOMPARE(seenItems.value(0), 0);
        QTRY_COMPARE(seenStatus.size(), 2);
        QCOMPARE(seenStatus.at(1), EmptyPageType::normal);
    }

    void aLoginChangeReloadsWithFiltersUnchanged() {
        NetEnv env;
        serve([](const httplib::Request&, httplib::Response& res) { reply(res, 200, pageBody(1, 1, 1)); });
        Hooks hooks;
        auto& logic = Get::put<SongDesktopLogic>(std::make_unique<SongDesktopLogic>(hooks.deps()));
        logic.state().filterList[0].selectId = 4;
        // Set by hand because nothing has been loaded yet. A reload that went through the loading
        // view would change it to none before the first update.
        logic.state().status = EmptyPageType::normal;
        int updates = 0;
        connect(&logic, &Logic::updated, this, [&] {
            if (updates++ == 0)
                QCOMPARE(logic.state().status, EmptyPageType::normal); // no loading view
        });
        // Logging in and logging out must each cause one new query, and the first must still carry
        // the colour chosen above.
        GlobalBloc::to().state().isLogin = true;
        QTRY_COMPARE(int(templateQueries().size()), 1);
        QVERIFY(templateQueries().at(0).find("colorId=4") != std::string::npos);
        GlobalBloc::to().state().isLogin = false;
        QTRY_COMPARE(int(templateQueries().size()), 2);
        // Unlike searchData, this reload leaves the overlays alone.
        QVERIFY(hooks.calls.isEmpty());
        QCOMPARE(logic.state().filterList[0].selectId, qint64(4));
    }

    void filterChoicesAreSharedButSelectionsAreNot() {
        // Drops what is registered in Get, so no controller from an earlier test takes part.
        Get::removeAll();
        CardDesktopLogic card;
        SongDesktopLogic song;
        // The card and song controllers already exist here, so the choices have to reach live
        // controllers as well as later ones.
        CatalogueDesktopLogic::applyFilterChoices(FilterEntity::kStyle, {tag(1, "简约"), tag(2, "复古")});
        CatalogueDesktopLogic::applyFilterChoices(FilterEntity::kStyle, {}); // an empty reply changes nothing
        PosterDesktopLogic poster; // made later: takes the loaded choices
        for (CatalogueDesktopLogic* l : std::initializer_list<CatalogueDesktopLogic*>{&card, &song, &poster})
            QCOMPARE(
                l->pagingState().filterList[FilterEntity::kStyle].child.value_or(QList<TagEntity>{}).size(),
                2);
        song.state().filterList[FilterEntity::kStyle].selectId = 2;
        // The selection is stored as an id, and getStyle turns it into the name of the matching
        // choice: 2 gives the second tag. The other two controllers have no selection and return
        // nothing.
        QCOMPARE(song.state().getStyle(), std::optional<QString>(QStringLiteral("复古")));
        QCOMPARE(card.state().getStyle(), std::nullopt);
        QCOMPARE(poster.state().getStyle(), std::nullopt);
    }
};

MIVORA_TEST(TstCatalogueLogic)

#include "tst_catalogue_logic.moc"
