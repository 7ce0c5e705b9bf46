// The post editor page, the topic picker, the topic square and the topic posts page, offscreen,
// against a fake service.
#include "common/base/overlay_host.h"
#include "common/global/global_bloc.h"
#include "common/router/router.h"
#include "editor_fakes.h"
#include "page/tabbar/tabbar_community/community_nav.h"
#include "page/tabbar/tabbar_community/community_routes.h"
#include "page/tabbar/tabbar_community/content_add/content_add_page.h"
#include "page/tabbar/tabbar_community/content_list/community_content_list_logic.h"
#include "page/tabbar/tabbar_community/moment_tag_detail_list/moment_tag_detail_list_page.h"
#include "page/tabbar/tabbar_community/moment_tag_list/moment_tag_list_page.h"
#include "page/tabbar/tabbar_community/select_topic/select_topic_page.h"
#include "page/tabbar/tabbar_community/widget/topic_chip.h"
#include "page_window.h"
#include "res/screen_util.h"
#include "test_fixtures.h"
#include "test_kit.h"
#include "widget/dialog_route.h"
#include "widget/emoji_picker/emoji_text_edit.h"
#include "widget/photo_view_gallery_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace editorfake;

namespace {

// The chips under root (in a child named `in` when given), left to right.
QList<TopicChip*> contentAddChips(QWidget* root, const QString& in = {}) {
    // Without a name the search covers the whole of root. A name that is not found gives an empty
    // list and no failure, so a section that is not built reads as one without chips.
    QWidget* box = in.isEmpty() ? root : root->findChild<QWidget*>(in);
    QList<TopicChip*> out;
    if (!box)
        return out;
    // findChildren() also returns hidden chips, and isVisibleTo(root) drops them. It asks about
    // visibility relative to root, so the result does not depend on whether the window itself is
    // on screen.
    for (TopicChip* c : box->findChildren<TopicChip*>())
        if (c->isVisibleTo(root))
            out << c;
    // Reading order: by row first, then from left to right. Positions are mapped to root because
    // chips may sit in different parents, where their own coordinates could not be compared. Chips
    // at (60,0), (0,30) and (0,0) come out as (0,0), (60,0), (0,30).
    std::sort(out.begin(), out.end(), [root](TopicChip* a, TopicChip* b) {
        const QPoint pa = a->mapTo(root, QPoint()), pb = b->mapTo(root, QPoint());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return out;
}

// A star marks a chosen chip, so one comparison covers names, order and choice: "A*" is A chosen,
// "A" is A not chosen.
QStringList contentAddTexts(const QList<TopicChip*>& chips) {
    QStringList out;
    for (TopicChip* c : chips)
        out << c->text() + (c->chosen() ? QStringLiteral("*") : QString());
    return out;
}

// Gives the "status" property of the visible tiles in reading order; the add slot appears as
// "add". The sort uses the tiles' own x and y, which is meaningful as long as they share one
// parent.
QStringList contentAddTiles(QWidget* page) {
    QList<QWidget*> tiles;
    for (QWidget* t : page->findChildren<QWidget*>(QStringLiteral("imageTile")))
        if (t->isVisibleTo(page))
            tiles << t;
    std::sort(tiles.begin(), tiles.end(),
              [](QWidget* a, QWidget* b) { return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x(); });
    QStringList out;
    for (QWidget* t : tiles)
        out << t->property("status").toString();
    return out;
}

} // namespace

// The tests share one window and one service, both renewed in init(). Pages are created as
// children of the window, so the window owns them and takes them along when cleanup() resets it.
class TstContentAddPage : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<testkit::PageWindow> window;
    // A member and not a local, because the pages and controllers built over its deps() outlive
    // the helper that creates them.
    EditorService service;

    // The editor page over a controller with the fake service (the real topic picker when asked).
    ContentAddPage* editor(bool realPicker = false) {
        ContentAddActions deps = service.deps();
        if (realPicker) {
            // Clearing this one entry leaves it for appDeps() to fill with the app's own picker,
            // while the other actions handed in stay those of the fake service.
            deps.openTopicPicker = nullptr;
            deps = ContentAddPage::appDeps(std::move(deps));
        }
        // Registered before the page is built, so that the page works with this controller and its
        // fake service.
        Get::put<ContentAddLogic>(std::make_unique<ContentAddLogic>(std::move(deps)));
        auto* page = new ContentAddPage(window->window());
        page->resize(window->window()->size());
        page->show();
        return page;
    }

private Q_SLOTS:
    void init() {
        Get::removeAll();
        // Without animations dialogs and sheets open and close without a transition to wait for.
        // The flag is static, so cleanup() has to set it back.
        DialogRoute::animationsEnabled = false;
        dir = std::make_unique<QTemporaryDir>();
        // Preferences go to a temporary directory that is new for each run, so stored values
        // cannot carry over from one test to another.
        testkit::registerPreferences(*dir);
        Get::put<GlobalBloc>(std::make_unique<GlobalBloc>(std::make_unique<GlobalState>()));
        window = std::make_unique<testkit::PageWindow>(QSize(420, 800));
        service = EditorService{};
        // The fourth topic is given no name, which lets the tests check the fallback label 话题名称 on
        // its chip.
        service.hotTopics =
            std::vector<MomentTags>{topic(1, QStringLiteral("A")), topic(2, QStringLiteral("B")),
                                    topic(3, QStringLiteral("C")), topic(4)};
        service.hotPlatforms = std::vector<MomentTags>{topic(20, QStringLiteral("平台"))};
    }
    void cleanup() {
        // The window goes first: its pages are destroyed while their controllers are still
        // registered. The other way round, live pages would be left without them.
        window.reset();
        Get::removeAll();
        DialogRoute::animationsEnabled = true;
    }

    void theRoutesOpenTheNewPages() {
        GlobalState& gs = GlobalBloc::to().state();
        gs.userInfo.set(UserModelEntity::fromJson(Json::parse(R"({"id":7,"nickname":"小明"})")));
        gs.isLogin.set(true);
        std::vector<GetPage> routes = CommunityPages::pages();
        // A plain widget registered under the tab bar's path gives the router a bottom page, so
        // that a pop has somewhere to return to and the final route can be checked.
        routes.insert(routes.begin(), GetPage{QStringLiteral("/tabBarPage"), [] { return new QWidget; }, {}});
        auto* router = new Router(routes, window->window());
        router->setAnimationsEnabled(false);
        router->resize(window->window()->size());
        router->offAllNamed(QStringLiteral("/tabBarPage"));
        router->show();

        QVERIFY(router->toNamed(CommunityRoutes::contentAddPage.path));
        auto* editorPage = qobject_cast<ContentAddPage*>(router->currentPage());
        QVERIFY(editorPage && editorPage->addLogic());
        // a published post closes the editor, not an overlay over it
        OverlayHost::instance()->showLoading(QStringLiteral("正在提交"));
        // Called with the loading overlay still up, as it is at the end of a publish. The route
        // has to change back to the tab bar, which shows that the page was popped and not just the
        // overlay.
        ContentAddPage::appDeps().close();
        QCOMPARE(router->currentRoute(), QStringLiteral("/tabBarPage"));
        OverlayHost::instance()->dismissLoading();

        QVERIFY(router->toNamed(CommunityRoutes::momentTagListPage.path));
        QVERIFY(qobject_cast<MomentTagListPage*>(router->currentPage()));
        // The topic travels as JSON text in the route argument; the page has to read both the id 5
        // and the name for its title back out of it.
        QVERIFY(CommunityNav::instance().open(
            CommunityNav::Target::topicPosts,
            QString::fromStdString(topic(5, QStringLiteral("歌")).toJson().dump())));
        auto* posts = qobject_cast<MomentTagDetailListPage*>(router->currentPage());
        QVERIFY(posts);
        QCOMPARE(posts->title(), QStringLiteral("# 歌"));
        QCOMPARE(posts->topic().id, std::optional<qint64>(5));
        // Two pops, one for the topic's posts and one for the topic square beneath it.
        router->pop();
        router->pop();
        QCOMPARE(router->currentRoute(), QStringLiteral("/tabBarPage"));
    }

    void countAndPublishLook_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("pictures");
        QTest::newRow("empty") << ""
                               << "0字" << false << 0;
        // The code stays four characters in the text and in the count, although the field draws it
        // as one picture.
        QTest::newRow("an emoji code counts its characters") << "[12]"
                                                             << "4字" << true << 1;
        // The Chinese character takes one UTF-16 unit and the emoji a surrogate pair, so the count
        // is 1 + 2 = 3. It is drawn as ordinary text, hence no picture.
        QTest::newRow("UTF-16 units") << "好😀"
                                      << "3字" << true << 0;
        QTest::newRow("blanks") << "  "
                                << "2字" << true << 0;
    }
    void countAndPublishLook() {
        QFETCH(QString, text);
        QFETCH(QString, count);
        QFETCH(bool, active);
        QFETCH(int, pictures);
        ContentAddPage* page = editor();
        // Typed into the real field, so the row covers the whole path: field to controller state,
        // and from there to the counter and the look of the button.
        page->textField()->setPlainText(text);
        QCOMPARE(page->countLabel()->text(), count);
        QCOMPARE(page->publishButton()->property("active").toBool(), active);
        QCOMPARE(page->textField()->pictureRects().size(), pictures);
        QCOMPARE(page->addLogic()->state().text, text);
        // the field is at least three lines high
        QVERIFY(page->textField()->height() >= 3 * QFontMetrics(page->textField()->font()).lineSpacing());
        // the disabled look still presses: nothing is sent for an empty post
        QTest::mouseClick(page->publishButton(), Qt::LeftButton);
        // The click is the same for all rows; the one with empty text must leave the service
        // without a post.
        QTRY_COMPARE(service.published.size(), active ? 1 : 0);
    }

    // The limit cuts the paste instead of refusing it: of 1005 characters 1000 remain. Field,
    // state and counter are checked separately, since they would disagree if the cut were made in
    // just one place.
    void aLongPasteKeepsItsFirstThousandCharacters() {
        ContentAddPage* page = editor();
        page->textField()->setPlainText(QString(1005, QLatin1Char('x')));
        QCOMPARE(page->addLogic()->state().text.size(), 1000);
        QCOMPARE(page->textField()->toPlainText().size(), 1000);
        QCOMPARE(page->countLabel()->text(), QStringLiteral("1000字"));
    }

    void chosenTopicsShowNewestFirstAndCloseMarksRemove() {
        ContentAddPage* page = editor();
        QTRY_COMPARE(contentAddTexts(contentAddChips(page, QStringLiteral("hotTopics"))),
                     (QStringList{"A", "B", "C", "话题名称"}));
        // Tapped in the order A, B, C, so the chosen strip, which puts the newest first, must read
        // C, B, A. The hot strip keeps its own order and just marks the chips.
        for (TopicChip* chip : contentAddChips(page, QStringLiteral("hotTopics")).mid(0, 3))
            QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
        QCOMPARE(contentAddTexts(contentAddChips(page, QStringLiteral("selectedTopics"))),
                 (QStringList{"C*", "B*", "A*"}));
        QCOMPARE(contentAddTexts(contentAddChips(page, QStringLiteral("hotTopics"))),
                 (QStringList{"A*", "B*", "C*", "话题名称"}));
        TopicChip* b = contentAddChips(page, QStringLiteral("selectedTopics"))[1];
        // The click goes to the centre of the close mark, not of the chip. B leaves the chosen
        // strip and loses its star among the hot topics, where it stays available.
        QTest::mouseClick(b, Qt::LeftButton, {}, b->closeRect().center());
        QCOMPARE(contentAddTexts(contentAddChips(page, QStringLiteral("selectedTopics"))),
                 (QStringList{"C*", "A*"}));
        QCOMPARE(contentAddTexts(contentAddChips(page, QStringLiteral("hotTopics"))),
                 (QStringList{"A*", "B", "C*", "话题名称"}));
        QCOMPARE(contentAddTexts(contentAddChips(page, QStringLiteral("hotPlatforms"))), QStringList{"平台"});
        page->grab().save(testkit::outputDir() + QStringLiteral("/content_add_page.png"));
    }

    void picturesShowTheirReview() {
        ContentAddPage* page = editor();
        ContentAddLogic* logic = page->addLogic();
        ContentAddState& s = logic->state();
        const QStringList statuses{"reviewing", "rejected", "approved"};
        for (int i = 0; i < statuses.size(); ++i) {
            ContentAddImage e;
            e.entryId = quint64(i + 1);
            e.file.file = dir->filePath(QStringLiteral("p%1.png").arg(i));
            // A small real image is written for each entry, so that the tile and the viewer have a
            // file to load.
            QImage img(40, 30, QImage::Format_RGB32);
            img.fill(Qt::red);
            img.save(e.file.file);
            e.file.reviewStatus = i == 0   ? ReviewStatus::reviewing
                                  : i == 1 ? ReviewStatus::rejected
                                           : ReviewStatus::approved;
            s.imageList.insert(s.imageList.size() - 1, e);
        }
        // The entries were put into the state directly, past the controller's methods, so the page
        // has to be told to rebuild.
        logic->update();
        QCOMPARE(contentAddTiles(page), (QStringList{"reviewing", "rejected", "approved", "add"}));
        auto* line = page->findChild<QWidget*>(QStringLiteral("rejectedLine"));
        QVERIFY(line);
        QCOMPARE(line->property("text").toString(), QStringLiteral("有 1 张图片未审核通过"));
        // The button looks active because there are pictures, whatever their review says. The
        // review is checked when the post is submitted, not in the look of the button.
        QVERIFY(page->publishButton()->property("active").toBool());

        // Looks the tile up afresh on each call, as a rebuild may replace the widgets. The cast on
        // the last return is needed because a lambda's return statements must agree on one type,
        // and a bare nullptr would not.
        auto tile = [page](const QString& status) {
            for (QWidget* t : page->findChildren<QWidget*>(QStringLiteral("imageTile")))
                if (t->isVisibleTo(page) && t->property("status").toString() == status)
                    return t;
            return static_cast<QWidget*>(nullptr);
        };
        // a veiled picture takes the tap and opens nothing
        QTest::mouseClick(tile("rejected"), Qt::LeftButton, {}, tile("rejected")->rect().center());
        QVERIFY(!window->window()->findChild<PhotoViewGalleryPage*>());
        QTest::mouseClick(tile("approved"), Qt::LeftButton, {}, tile("approved")->rect().center());
        auto* viewer = window->window()->findChild<PhotoViewGalleryPage*>();
        QVERIFY(viewer);
        // The viewer gets the three pictures without the add slot, including the unapproved ones,
        // so the approved picture keeps its position in the list, index 2.
        QCOMPARE(viewer->currentIndex(), 2);
        QCOMPARE(viewer->args().images.size(), 3);
        OverlayHost::instance()->dismissAll();

        // the close mark removes its own entry
        QWidget* rejected = tile("rejected");
        // the mark is W(17) square, W(4) from the top right corner
        const int mark = Wi(17);
        // Aims at the centre of the mark. If Wi() left lengths unscaled, a tile 100 wide would be
        // clicked at x = 100 - 4 - 8 = 88 and y = 4 + 8 = 12. Going through Wi() keeps the point
        // on the mark at other scales.
        QTest::mouseClick(rejected, Qt::LeftButton, {},
                          QPoint(rejected->width() - Wi(4) - mark / 2, Wi(4) + mark / 2));
        QTRY_COMPARE(contentAddTiles(page), (QStringList{"reviewing", "approved", "add"}));
        // The line counts rejected pictures, so it has to vanish together with the last one.
        QVERIFY(!page->findChild<QWidget*>(QStringLiteral("rejectedLine")));
    }

    void theEmojiButtonSwitchesBetweenPanelAndKeyboard() {
        ContentAddPage* page = editor();
        QWidget* emoji = page->findChild<QWidget*>(QStringLiteral("emoji"));
        QTest::mouseClick(emoji, Qt::LeftButton);
        // The field is made read-only as part of the switch to the emoji panel and editable again
        // on the way back to the keyboard.
        QVERIFY(page->textField()->isReadOnly());
        QWidget* panel = page->findChild<QWidget*>(QStringLiteral("emojiPanel"));
        QTRY_VERIFY(panel->isVisibleTo(page));
        QVERIFY(page->addLogic()->state().panelType == PanelType::emoji);
        QTest::mouseClick(page->findChild<QWidget*>(QStringLiteral("emoji")), Qt::LeftButton);
        QVERIFY(!page->textField()->isReadOnly());
        QVERIFY(!panel->isVisibleTo(page));
        QVERIFY(page->addLogic()->state().panelType == PanelType::keyboard);
        // A tap on the content closes whatever is open; from the keyboard the state goes to none,
        // not back to emoji.
        page->tapContent();
        QVERIFY(page->addLogic()->state().panelType == PanelType::none);
    }

    void thePickerSharesTheListAndKeepsItsSearch() {
        ContentAddPage* page = editor(true);
        ContentAddLogic* logic = page->addLogic();
        // Chosen before the sheet opens. The picker's own topic with id 1 has another name, 搜1,
        // and must still show as chosen, since topics are matched by id.
        logic->tapTopic(topic(1, QStringLiteral("A")));
        // the picker's controller, with the fake service, in the editor's scope
        testkit::FakeCommunityProvider::installed().on.getMomentTagsList.replies(service.tagPages());
        // Registered under the editor's scope, which ties the picker's controller to the editor
        // and not to the sheet. The reopening at the end of the test depends on this.
        Get::put<SelectTopicLogic>(std::make_unique<SelectTopicLogic>(), {}, logic->scope());
        service.tagTotal = 4;
        logic->selectTopic();
        auto* sheet = window->window()->findChild<SelectTopicPage*>();
        QVERIFY(sheet);
        QCOMPARE(sheet->height(), Wi(400));
        QTRY_COMPARE(contentAddTexts(contentAddChips(sheet)), (QStringList{"搜1*", "搜2", "搜3", "搜4"}));
        // Opening the sheet sends one request, for page 1 with an empty keyword and up to 100
        // topics.
        QCOMPARE(service.tagQueries.size(), 1);
        QCOMPARE(QString::fromStdString(service.tagQueries[0].dump()),
                 R"({"offset":1,"limit":100,"keyword":""})");

        // a tap there edits the editor's list, which rebuilds
        TopicChip* first = contentAddChips(sheet)[0];
        QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center());
        // The tap in the sheet takes topic 1 out of the shared list, so the editor's chip A loses
        // its star without any copying back.
        QVERIFY(logic->state().selectedTopicList->isEmpty());
        QCOMPARE(contentAddTexts(contentAddChips(page, QStringLiteral("hotTopics")))[0], QStringLiteral("A"));
        TopicChip* second = contentAddChips(sheet)[1];
        QTest::mouseClick(second, Qt::LeftButton, {}, second->rect().center());
        QCOMPARE(contentAddTexts(contentAddChips(page, QStringLiteral("selectedTopics"))),
                 QStringList{"搜2*"});
        QCOMPARE(contentAddTexts(contentAddChips(sheet)), (QStringList{"搜1", "搜2*", "搜3", "搜4"}));

        // the 21st character is refused; each change asks for page 1 with the keyword
        sheet->searchField()->setFocus();
        // 21 letters for a field that holds 20. The requests follow the typing with a delay, so
        // the last keyword is polled until it has its full length.
        QTest::keyClicks(sheet->searchField(), QStringLiteral("abcdefghijklmnopqrstu"));
        QCOMPARE(sheet->searchField()->text().size(), 20);
        QTRY_COMPARE(QString::fromStdString(service.tagQueries.last()["keyword"].get<std::string>()).size(),
                     20);
        // Taken after the last keyword has arrived, so that a later request can be told apart from
        // those caused by typing.
        const int asked = int(service.tagQueries.size());
        SelectTopicLogic* topicLogic = sheet->topicLogic();

        sheet->tapClose();
        QTRY_VERIFY(!window->window()->findChild<SelectTopicPage*>());
        logic->selectTopic();
        auto* again = window->window()->findChild<SelectTopicPage*>();
        QVERIFY(again);
        // The new sheet finds the same controller, which is why the search text and the four
        // results are there again without a request. The wait below leaves time for an unwanted
        // one to show up.
        QCOMPARE(again->topicLogic(), topicLogic);
        QCOMPARE(again->searchField()->text().size(), 20);
        QTRY_COMPARE(contentAddChips(again).size(), 4);
        QTest::qWait(200);
        QCOMPARE(int(service.tagQueries.size()), asked); // kept, not loaded again
    }

    void theSquareSwitchesWithTheFirstPageOfResults() {
        QList<MomentTags> opened;
        // Forty long names are far more than three lines can hold, so the upper limit on
        // lineCount() is really put to the test.
        service.hotPlatforms = std::vector<MomentTags>(40, topic(20, QStringLiteral("平台名称很长")));
        Get::put<MomentTagListLogic>(std::make_unique<MomentTagListLogic>(service.squareDeps(&opened)));
        auto* page = new MomentTagListPage(window->window());
        page->resize(window->window()->size());
        page->show();
        QTRY_COMPARE(contentAddTexts(contentAddChips(page, QStringLiteral("hotTopics"))),
                     (QStringList{"A", "B", "C", "话题名称"}));
        auto* platforms = page->findChild<TopicStrip*>(QStringLiteral("hotPlatforms"));
        QTRY_VERIFY(platforms->lineCount() >= 1);
        QVERIFY(platforms->lineCount() <= 3);
        QTRY_COMPARE(service.tagQueries.size(), 1); // page 1 for the empty keyword, after ready
        QVERIFY(!page->showsResults());

        // With the gate closed the answer for the new keyword is held back, which makes the moment
        // between typing and the first page observable. The hot lists must stay up during it.
        service.tagGate.close();
        page->searchField()->setText(QStringLiteral("搜"));
        QTest::qWait(20);
        QVERIFY(!page->showsResults()); // not before the first page
        service.tagGate.open();
        QTRY_VERIFY(page->showsResults());
        QTRY_COMPARE(contentAddTexts(contentAddChips(page, QStringLiteral("results"))),
                     (QStringList{"搜1", "搜2", "搜3"}));
        QCOMPARE(QString::fromStdString(service.tagQueries.last()["keyword"].get<std::string>()),
                 QStringLiteral("搜"));
        // The second result carries the id 2, and the tap has to hand exactly that topic to the
        // opener collected in `opened`.
        TopicChip* chip = contentAddChips(page, QStringLiteral("results"))[1];
        QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].id, std::optional<qint64>(2));

        // The way back follows the same rule: after clearing the field the old results stay until
        // the page for the empty keyword has arrived.
        service.tagGate.close();
        page->searchField()->clear();
        QTest::qWait(20);
        QVERIFY(page->showsResults());
        service.tagGate.open();
        QTRY_VERIFY(!page->showsResults());
        QVERIFY(page->findChild<QWidget*>(QStringLiteral("hotLists")));
    }

    void topicPagesKeepTheirOwnControllers() {
        const QString arg = QString::fromStdString(topic(5, QStringLiteral("歌")).toJson().dump());
        // Two pages are opened on the same topic. Their tags must differ, because controllers are
        // looked up by tag and equal tags would make both pages share their lists and tabs.
        auto* one = new MomentTagDetailListPage(arg, window->window());
        auto* two = new MomentTagDetailListPage(arg, window->window());
        auto* nameless =
            new MomentTagDetailListPage(QString::fromStdString(topic(6).toJson().dump()), window->window());
        QVERIFY(one->tag() != two->tag());
        QCOMPARE(one->title(), QStringLiteral("# 歌"));
        QCOMPARE(nameless->title(), QStringLiteral("# 话题详情列表"));
        QVERIFY(one->detailLogic() != two->detailLogic());
        QCOMPARE(one->detailLogic()->tabController().animationMs, 50);
        QCOMPARE(one->detailLogic()->state().tabs[0].title, QStringLiteral("最新"));
        QCOMPARE(one->detailLogic()->state().tabs[1].title, QStringLiteral("热门"));

        // The list controllers are registered as "tag_", then the page's tag, then "newest" or
        // "hots", so these lookups depend on that exact spelling.
        auto list = [](const QString& tag) { return Get::find<CommunityContentListLogic>(tag); };
        CommunityContentListLogic* newest1 =
            list(QStringLiteral("tag_") + one->tag() + QStringLiteral("newest"));
        CommunityContentListLogic* newest2 =
            list(QStringLiteral("tag_") + two->tag() + QStringLiteral("newest"));
        QVERIFY(newest1 && newest2 && newest1 != newest2);
        QVERIFY(!list(QStringLiteral("tag_") + one->tag() + QStringLiteral("hots"))); // made when first shown
        // The second tab has no view until it is tapped; its controller is missing for the same
        // reason.
        QVERIFY(one->tabView(0) && !one->tabView(1));
        one->tapTab(1);
        QVERIFY(list(QStringLiteral("tag_") + one->tag() + QStringLiteral("hots")));
        // Remembered to show that leaving a tab and coming back reuses the same widget and does
        // not build a new one.
        QWidget* kept = one->tabView(0);
        one->tapTab(0);
        QCOMPARE(one->tabView(0), kept);
    }
};

MIVORA_TEST(TstContentAddPage)
#include "tst_content_add_page.moc"
