// The tool route table and the pages only it reaches: the three phone tool pages with their
// tutorial banners and flows (fake picker, storage and service, the real router) and the
// tutorial page.
#include "common/base/overlay_host.h"
#include "common/router/router.h"
#include "common/utils/string_util.h"
#include "page/tool/collage/logic/collage_logic.h"
#include "page/tool/matting/matting_page.h"
#include "page/tool/text_extract/text_extract_editor/text_extract_editor_logic.h"
#include "page/tool/text_extract/text_extract_editor/text_extract_editor_page.h"
#include "page/tool/text_extract/text_extract_page.h"
#include "page/tool/tool_help_center/tool_help_center_page.h"
#include "page/tool/tool_routes.h"
#include "page/tool/tools_desktop_root_view/tool_flow_fakes.h"
#include "page/tool/video_extract/export_video_preview/export_video_preview_pages.h"
#include "page/tool/video_extract/extract_photos_preview/extract_photos_preview_pages.h"
#include "page/tool/video_extract/video_extract_page.h"
#include "page/tool/view_parts/phone_tool_parts.h"
#include "page_window.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "support/test_server.h"
#include "test_kit.h"
#include "widget/ui_label.h"
#include "widget/ui_load_image.h"
#include "widget/ui_scaffold.h"

#include <QBuffer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

using toolfakes::Recorder;
using toolfakes::Script;

namespace {
// The expected addresses below are built from this same string, so a test can compare whole
// picture addresses without a server behind them.
const QString kRoutesAssetHost = QStringLiteral("http://127.0.0.1:1"); // refused: placeholders

// Every test of these pages: pictures from the refused host, and no service left after it.
void useRefusedAssetHost() {
    // The source is a function, not a fixed text, so a test may install another one later, as
    // grabsAtTwoWidths does for its own server.
    StringUtil::setAssetHostSource([] { return kRoutesAssetHost; });
}
// Runs when the test's window and pages, being locals of the test function, are already gone.
// Registrations left behind would be found by the next test's pages, and an asset host source left
// behind would point at a host of an earlier test.
void dropServicesAndAssetHost() {
    Get::removeAll();
    StringUtil::setAssetHostSource({});
}

// The window, the router over the tool table (bindings swapped where a test hands fakes) and the
// overlay host, as the app has them.
struct ToolRouteEnv {
    // Must stay declared before router: members are initialised in declaration order, and router
    // is read out of the window.
    testkit::PageWindow window;
    // Borrowed from the window, so it is valid only as long as this environment lives.
    Router* router = nullptr;
    // Static because it runs in the constructor's initialiser list, before a member exists. The
    // changes go into a local table, so a swapped binding lasts for one environment and can't
    // reach the next test.
    static std::vector<GetPage> pages(const std::function<void(std::vector<GetPage>&)>& adjust) {
        std::vector<GetPage> pages = ToolPages::pages();
        // An empty function tests false here; calling it would throw, and tests without fakes pass
        // nothing.
        if (adjust)
            adjust(pages);
        // The window starts on "/home", a route the tool table itself doesn't have.
        return testkit::withHome(std::move(pages));
    }
    // The adjust function is called during construction and not kept, so callers can let it
    // capture their locals by reference.
    explicit ToolRouteEnv(int width, const std::function<void(std::vector<GetPage>&)>& adjust = {})
        : window(pages(adjust), "/home", testkit::PageWindow::designSize(width))
        , router(window.router()) {
        // Tests read currentRoute and currentPage straight after a click or a toNamed, with no
        // wait for a page transition in between.
        router->setAnimationsEnabled(false);
        // A widget only gets keyboard focus in an active window, which the link field tests depend
        // on. The result of the wait is dropped, so a platform that never activates the window
        // doesn't stop tests that have no use for focus.
        window.window()->activateWindow();
        (void)QTest::qWaitForWindowActive(window.window());
    }
    // Opens a route and waits until its page's controller is ready.
    template <class P> P* open(const QString& path, const QVariant& args = {}) {
        // A refused navigation gives nullptr, the same answer as a page of the wrong type, so
        // callers check the pointer once before using it.
        if (!router->toNamed(path, args))
            return nullptr;
        return current<P>();
    }
    template <class P> P* current() {
        // Null when the page on top isn't a P. Passing the base class Page accepts whichever page
        // a data row opened.
        auto* page = qobject_cast<P*>(router->currentPage());
        // Waits at most two seconds and ignores a timeout, so the page may come back not ready; a
        // test for which this matters checks isReady itself.
        if (page)
            (void)QTest::qWaitFor([page] { return page->logic() && page->logic()->isReady(); }, 2000);
        // Lets work already queued by the page or its controller run before the test looks at the
        // widgets.
        QCoreApplication::processEvents();
        return page;
    }
};

// Tool flows with fakes, whose pages open routes through the real router.
ToolFlowActions routedFakes(const std::shared_ptr<Recorder>& rec, const Script& script,
                            int* picks = nullptr) {
    // The fakes answer for the picker, storage and service and write what they were asked into
    // rec. With toNamed emptied, the opened page is observed in env.router instead.
    ToolFlowActions d = toolfakes::deps(rec, script);
    d.toNamed = {};
    if (picks) {
        // The original picker is copied out before the member is overwritten; a wrapper that
        // called d.pickImage would be calling itself, on a local that is gone after the return.
        // The counter is held by pointer, so the caller's int must outlive the page using these
        // actions.
        auto pick = d.pickImage;
        d.pickImage = [pick, picks] {
            ++*picks;
            return pick();
        };
    }
    return d;
}

// The binding is moved into the matching entry, so a path must occur once in the table, which
// tableInOrderWithoutLoginGuard pins down. A path that isn't there changes nothing and reports
// nothing.
void swapBinding(std::vector<GetPage>& pages, const QString& path, std::function<void()> binding) {
    for (GetPage& p : pages)
        if (p.name == path)
            p.binding = std::move(binding);
}

// Walks page, scaffold, app bar and first label, and stops at whatever is absent. A page without a
// scaffold therefore yields an empty string, which the empty tutorial test expects, rather than a
// crash.
QString scaffoldTitle(QWidget* page) {
    auto* scaffold = page ? page->findChild<UiScaffold*>() : nullptr;
    auto* bar = scaffold ? scaffold->appBarWidget() : nullptr;
    auto* label = bar ? bar->findChild<UiLabel*>() : nullptr;
    return label ? label->text() : QString();
}

// A run as "+text" (accent) or "-text" (dark).
QStringList runCodes(const HelperItemEntity& item) {
    // Spaces inside a run are kept, so an accent run " 保存图片 " becomes "+ 保存图片 ", and a lost space
    // shows up in the comparison.
    QStringList out;
    // Runs are told apart by which style they point to, not by how it looks. The casts give both
    // styles the type stored in a run so that they can be compared; another style comes out as "?"
    // and fails the test visibly.
    const auto accent = static_cast<HelperTextRun::Style>(&UiTextStyles::textTheme15MediumStyle);
    const auto dark = static_cast<HelperTextRun::Style>(&UiTextStyles::textBlack15MediumStyle);
    for (const HelperTextRun& r : item.content)
        out << (r.style == accent ? QStringLiteral("+")
                : r.style == dark ? QStringLiteral("-")
                                  : QStringLiteral("?")) +
                   r.text;
    return out;
}

// Builds one step for each image and pairs it with the runs at the same index.
HelperEntity helperOf(QStringList images, QList<QList<HelperTextRun>> texts) {
    HelperEntity e;
    e.title = QStringLiteral("如何");
    // value(i) returns an empty list past the end, where at(i) would assert. So helperOf({url},
    // {}) gives one step with a picture and no text, and surplus texts are ignored.
    for (int i = 0; i < images.size(); ++i)
        e.items << HelperItemEntity{images.at(i), texts.value(i)};
    return e;
}
} // namespace

// Checks the route table twice: as plain data, then by navigating through a real router to see
// that path, binding and page fit together.
class TstToolRoutes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each data row but after the _data function has run, so data
    // functions build their addresses from kRoutesAssetHost and not through StringUtil.
    void init() { useRefusedAssetHost(); }
    void cleanup() { dropServicesAndAssetHost(); }

    void tableInOrderWithoutLoginGuard() {
        const std::vector<GetPage> pages = ToolPages::pages();
        QStringList names;
        for (const GetPage& p : pages) {
            names << p.name;
            // Middlewares are where a login guard would sit, so the list has to be empty. The path
            // is given as the message because the loop would otherwise not tell which entry
            // failed.
            QVERIFY2(p.middlewares.empty(), qPrintable(p.name));
            QVERIFY(p.binding && p.page);
        }
        // Compares the order as well as the names. The extra parentheses keep the commas of the
        // braced list from being read as macro arguments.
        QCOMPARE(names, (QStringList{"/collagePage", "/videoExtract", "/extractPhotosPreviewPage",
                                     "/extractVideoPreviewPage", "/textExtractPage", "/textExtractEditorPage",
                                     "/mattingPage", "/helperCenter", "/desktopCollagePage"}));
    }

    void everyRouteOpensItsPageByName_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QVariant>("arguments");
        QTest::addColumn<QString>("page");
        const QString url = kRoutesAssetHost + QStringLiteral("/x.png");
        // The path names no existing file; the size travels in the entity itself, and the collage
        // row uses the same picture twice.
        FilesEntity picture;
        picture.file = QStringLiteral("/nonexistent/a.png");
        picture.width = 300;
        picture.height = 400;
        QTest::newRow("collage") << "/collagePage"
                                 << QVariant(QVariantMap{
                                        {"data", QVariant::fromValue(CollagePictureList{picture, picture})}})
                                 << "CollagePage";
        QTest::newRow("link") << "/videoExtract" << QVariant() << "VideoExtractPage";
        QTest::newRow("photos") << "/extractPhotosPreviewPage"
                                << QVariant(QVariantMap{{"index", 0}, {"urlList", QVariantList{url}}})
                                << "ExtractPhotosPreviewPage";
        // no address: the page opens without starting a player
        QTest::newRow("video") << "/extractVideoPreviewPage" << QVariant(QVariantMap{{"title", "预览"}})
                               << "ExportVideoPreviewPage";
        QTest::newRow("song list") << "/textExtractPage" << QVariant() << "TextExtractPage";
        QTest::newRow("editor") << "/textExtractEditorPage"
                                << QVariant(QVariantMap{{"data", "a"}, {"type", "1"}})
                                << "TextExtractEditorPage";
        QTest::newRow("matting") << "/mattingPage" << QVariant() << "MattingPage";
        // One step with a picture and no runs is the smallest tutorial that still has a card.
        QTest::newRow("tutorial") << "/helperCenter" << QVariant::fromValue(helperOf({url}, {}))
                                  << "ToolHelpCenterPage";
    }
    void everyRouteOpensItsPageByName() {
        QFETCH(QString, path);
        QFETCH(QVariant, arguments);
        QFETCH(QString, page);
        ToolRouteEnv env(640);
        // Calls the router directly because the page type is known only as text in the data row,
        // so the template open can't name it.
        QVERIFY(env.router->toNamed(path, arguments));
        QCOMPARE(env.router->currentRoute(), path);
        // The class name from the meta object stands in for a cast, which lets a row state its
        // expected page as a string.
        QCOMPARE(QString(env.router->currentPage()->metaObject()->className()), page);
        auto* p = qobject_cast<Page*>(env.router->currentPage());
        QVERIFY(p && p->logic()); // the binding registered the controller the page found
    }

    // Opens the same path twice, so both pages are on the stack together, and shows that neither
    // typing into nor closing the upper one touches the controller of the lower one.
    void aRouteOpenedTwiceHasTwoControllers() {
        ToolRouteEnv env(640);
        auto* first = env.open<VideoExtractPage>(ToolRoutes::videoExtractPage.path);
        auto* second = env.open<VideoExtractPage>(ToolRoutes::videoExtractPage.path);
        QVERIFY(first && second);
        QVERIFY(first->videoExtractLogic() != second->videoExtractLogic());
        // Typing goes into the upper page only. If both pages had found one shared controller, the
        // "b" would turn up in the first one too.
        QTest::keyClicks(second->linkField(), "b");
        QCOMPARE(second->videoExtractLogic()->linkController, QString("b"));
        QCOMPARE(first->videoExtractLogic()->linkController, QString());
        // A QPointer turns null when its object is deleted, so it can be asked after the pop, when
        // a raw pointer might dangle.
        QPointer<VideoExtractLogic> kept = first->videoExtractLogic();
        QPointer<VideoExtractLogic> gone = second->videoExtractLogic();
        env.router->pop();
        // The controller may be deleted from the event loop and not within pop, hence the retry.
        // The kept controller is checked only afterwards, when the removal that could have taken
        // it by mistake is over.
        QTRY_VERIFY(!gone);
        QVERIFY(kept);
    }
};

// Covers the tutorial page by itself: which arguments it accepts, when it builds its content, and
// how cards and text runs are laid out.
class TstToolHelpCenter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { useRefusedAssetHost(); }
    void cleanup() { dropServicesAndAssetHost(); }

    void anythingButATutorialShowsAnEmptyPage_data() {
        QTest::addColumn<QVariant>("argument");
        QTest::newRow("none") << QVariant();
        // Has the look of a tutorial, but only a HelperEntity inside the variant counts; a map
        // with the same keys isn't converted.
        QTest::newRow("map") << QVariant(QVariantMap{{"title", "如何"}, {"items", QVariantList{}}});
        QTest::newRow("text") << QVariant(QStringLiteral("如何抠图"));
    }
    void anythingButATutorialShowsAnEmptyPage() {
        QFETCH(QVariant, argument);
        ToolRouteEnv env(640);
        auto* page = env.open<ToolHelpCenterPage>(ToolRoutes::helperCenter.path, argument);
        QVERIFY(page);
        // Checked before the emptiness, since a page whose controller isn't ready is empty as well
        // and would pass for the wrong reason.
        QVERIFY(page->helpLogic()->isReady());
        QVERIFY(!page->helpLogic()->state.entity);
        QVERIFY(!page->scaffold());
        QCOMPARE(scaffoldTitle(page), QString());
        QVERIFY(page->cardHolders().isEmpty());
    }

    // Builds the page without a router, handing the arguments in through the actions, so that the
    // moment before the controller is ready can be observed. ToolRouteEnv::open would wait past
    // it.
    void theFirstFrameIsEmptyThenTheTutorialShows() {
        ToolHelpCenterActions deps;
        deps.routeArguments = [] { return QVariant::fromValue(helperOf({"u"}, {{HelperRuns::dark("一")}})); };
        // Declared before the page, so it is destroyed after the page that holds a pointer to it.
        ToolHelpCenterLogic logic(deps);
        ToolHelpCenterPage page(&logic);
        page.resize(640, 406);
        page.show();
        // Nothing has run the event loop since the page was constructed; the retry below does, and
        // that is when the scaffold appears.
        QVERIFY(!page.scaffold()); // built before the controller is ready
        QTRY_VERIFY(page.scaffold());
        QCOMPARE(scaffoldTitle(&page), QString("如何"));
    }

    void everyCardButTheLastHasABottomMargin_data() {
        QTest::addColumn<int>("steps");
        QTest::newRow("one") << 1;
        QTest::newRow("three") << 3;
    }
    // With three steps the first two holders get a bottom margin of Wi(14) and the third gets 0.
    // With one step the only card is also the last, so its margin is 0.
    void everyCardButTheLastHasABottomMargin() {
        QFETCH(int, steps);
        ToolRouteEnv env(1280);
        QStringList images;
        QList<QList<HelperTextRun>> texts;
        for (int i = 0; i < steps; ++i) {
            images << kRoutesAssetHost + QStringLiteral("/s%1.png").arg(i);
            texts << QList<HelperTextRun>{HelperRuns::dark(QStringLiteral("第%1步").arg(i))};
        }
        auto* page = env.open<ToolHelpCenterPage>(ToolRoutes::helperCenter.path,
                                                  QVariant::fromValue(helperOf(images, texts)));
        QVERIFY(page);
        const QList<QWidget*> holders = page->cardHolders();
        // Has to come before the loop, which indexes holders up to steps.
        QCOMPARE(holders.size(), steps);
        for (int i = 0; i < steps; ++i)
            QCOMPARE(holders.at(i)->layout()->contentsMargins().bottom(), i + 1 == steps ? 0 : Wi(14));
        auto* picture = holders.at(0)->findChild<UiLoadImage*>("helperImage");
        QCOMPARE(picture->size(), QSize(Wi(319), Wi(172)));
        QCOMPARE(picture->args().fit, BoxFit::cover);
        QCOMPARE(sourceText(picture->args().url), images.at(0));
    }

    // The first step has neither address nor runs, the second has both, so one page shows that the
    // text label is left out per card while the picture box stays.
    void aStepWithoutTextOrPictureKeepsItsPictureBox() {
        ToolRouteEnv env(640);
        auto* page = env.open<ToolHelpCenterPage>(
            ToolRoutes::helperCenter.path,
            QVariant::fromValue(
                helperOf({QString(), kRoutesAssetHost + "/b.png"}, {{}, {HelperRuns::dark("b")}})));
        QVERIFY(page);
        const QList<QWidget*> holders = page->cardHolders();
        QCOMPARE(holders.size(), 2);
        QVERIFY(!holders.at(0)->findChild<QLabel*>("helperText"));
        auto* empty = holders.at(0)->findChild<UiLoadImage*>("helperImage");
        // The box must be visible at its full size even with nothing to load, so that the cards
        // keep the same layout.
        QVERIFY(empty && empty->isVisible());
        QCOMPARE(sourceText(empty->args().url), QString());
        QCOMPARE(empty->size(), QSize(Wi(319), Wi(172)));
        QVERIFY(holders.at(1)->findChild<QLabel*>("helperText"));
    }

    // HTML normally collapses spaces at the edges of an element, so the blanks around the accent
    // run survive only if the page's markup protects them.
    void runsKeepTheirSpacesAndStyles() {
        ToolRouteEnv env(1280);
        auto* page = env.open<ToolHelpCenterPage>(
            ToolRoutes::helperCenter.path,
            QVariant::fromValue(
                helperOf({"u"}, {{HelperRuns::dark("去除完成之后"), HelperRuns::accent(" 保存图片 "),
                                  HelperRuns::dark("即可")}})));
        QVERIFY(page);
        auto* text = page->findChild<QLabel*>("helperText");
        QVERIFY(text);
        // The label holds HTML. Reading it back through a document tests the text and formats a
        // user would see and leaves the exact markup free to change.
        QTextDocument doc;
        doc.setHtml(text->text());
        QCOMPARE(doc.toPlainText(), QString("去除完成之后 保存图片 即可"));
        // the accent run in the theme colour, the dark ones #333333, all 15 and medium
        QTextCursor c(&doc);
        // charFormat describes the character before the cursor. The first dark run fills indexes 0
        // to 5 and the accent run starts with the space at 6, so position 8 reads index 7, the
        // first character after that space.
        c.setPosition(8);
        QCOMPARE(c.charFormat().foreground().color(), ThemeConfig::primaryColor());
        QCOMPARE(c.charFormat().fontWeight(), 500);
        // Reads index 1, well inside the first dark run.
        c.setPosition(2);
        QCOMPARE(c.charFormat().foreground().color(), QColor(0x33, 0x33, 0x33));
        QCOMPARE(c.charFormat().font().pixelSize(), qRound(sp(15)));
    }
};

// Follows the phone tool pages from a user's click to the page it opens, and checks what is handed
// over on the way: route arguments, service requests and focus.
class TstPhoneToolPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { useRefusedAssetHost(); }
    void cleanup() { dropServicesAndAssetHost(); }

    void bannersOpenTheirTutorials_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("title");
        // Bare file names; the test adds host, folder and extension. "matting_0" is expected as
        // the host followed by "/images/helper_center/matting_0.png".
        QTest::addColumn<QStringList>("pictures");
        QTest::addColumn<QStringList>("runs"); // per step, runs joined by "|"
        QTest::newRow("matting") << "/mattingPage"
                                 << "如何抠图？点击查看"
                                 << "如何抠图" << QStringList{"matting_0", "matting_1"}
                                 << QStringList{"+上传 |-选择想要去除背景的图片",
                                                "-去除完成之后|+ 保存图片 |-即可"};
        // The picture numbers jump from 2 to 5, so they can't be derived from the step index.
        QTest::newRow("song list") << "/textExtractPage"
                                   << "如何识别歌单内容？点击查看"
                                   << "如何识别歌单"
                                   << QStringList{"text_extract_0", "text_extract_1", "text_extract_2",
                                                  "text_extract_5"}
                                   << QStringList{"+上传 |-选择想要提取的图片", "+查验 |-提取完成的内容",
                                                  "-选择|+ 排序方式", "-最后选择|+ 复制全文 |-即可"};
        QTest::newRow("link") << "/videoExtract"
                              << "如何获取链接？点击查看"
                              << "如何获取链接" << QStringList{"video_extract_0", "video_extract_1"}
                              << QStringList{"-打开支持平台，点击|+ 视频/图片的分享 |-按钮",
                                             "-点击|+ 复制链接 |-按钮"};
    }
    void bannersOpenTheirTutorials() {
        QFETCH(QString, path);
        QFETCH(QString, prompt);
        QFETCH(QString, title);
        QFETCH(QStringList, pictures);
        QFETCH(QStringList, runs);
        ToolRouteEnv env(640);
        QVERIFY(env.open<Page>(path));
        auto* banner = env.router->currentPage()->findChild<PhoneToolParts::TutorialBanner*>();
        QVERIFY(banner);
        QCOMPARE(banner->text(), prompt);
        QTest::mouseClick(banner, Qt::LeftButton);
        QCOMPARE(env.router->currentRoute(), ToolRoutes::helperCenter.path);
        auto* help = env.current<ToolHelpCenterPage>();
        // The entity is optional and is dereferenced on the next line, so it must be known to be
        // there.
        QVERIFY(help && help->helpLogic()->state.entity);
        const HelperEntity& e = *help->helpLogic()->state.entity;
        QCOMPARE(e.title, title);
        QCOMPARE(scaffoldTitle(help), title);
        // Guards the loop, which indexes the items by the expected pictures; a failed comparison
        // leaves the test function here.
        QCOMPARE(e.items.size(), pictures.size());
        QCOMPARE(help->cardHolders().size(), pictures.size());
        for (int i = 0; i < pictures.size(); ++i) {
            QCOMPARE(e.items.at(i).image,
                     kRoutesAssetHost + "/images/helper_center/" + pictures.at(i) + ".png");
            // For the first matting step the two runs join to "+上传 |-选择想要去除背景的图片", which covers
            // text, order and style in one comparison.
            QCOMPARE(runCodes(e.items.at(i)).join(u'|'), runs.at(i));
        }
    }

    void theSampleCardListsTwentyThreeTitles() {
        ToolRouteEnv env(640);
        auto* page = env.open<TextExtractPage>(ToolRoutes::textExtractPage.path);
        QVERIFY(page);
        const QStringList lines = page->sampleList()->text().split(u'\n');
        // Checked first because the indexed line below needs at least four entries. Index 3 is the
        // fourth title.
        QCOMPARE(lines.size(), 23);
        QCOMPARE(lines.at(3), QString("干干阙歌"));
        QCOMPARE(lines.last(), QString("女孩"));
        QCOMPARE(page->findChild<QWidget*>("samplePicture")->width(), Wi(347));
    }

    // Sorting hands the editor an empty text with type "1", whereas a finished upload hands over
    // the recognised titles with type "0".
    void sortOpensTheEmptyEditorWithoutAPicker() {
        auto rec = std::make_shared<Recorder>();
        int picks = 0;
        // The binding keeps its own copy of these actions because it runs when the route is
        // opened, not while the table is being adjusted.
        const ToolFlowActions deps = routedFakes(rec, Script{}, &picks);
        ToolRouteEnv env(640, [&](std::vector<GetPage>& pages) {
            swapBinding(pages, ToolRoutes::textExtractPage.path,
                        [deps] { TextExtractBinding::dependencies(deps); });
        });
        auto* page = env.open<TextExtractPage>(ToolRoutes::textExtractPage.path);
        QVERIFY(page);
        QTest::mouseClick(page->sortButton(), Qt::LeftButton);
        QCOMPARE(env.router->currentRoute(), ToolRoutes::textExtractEditorPage.path);
        QCOMPARE(env.router->arguments().toMap(), (QVariantMap{{"data", QString()}, {"type", "1"}}));
        auto* editor = env.current<TextExtractEditorPage>();
        QVERIFY(editor);
        QCOMPARE(editor->editorLogic()->state.title, QString("歌单排序"));
        // Zero proves that the sort button doesn't pass through the upload flow, whose first step
        // would be the picker.
        QCOMPARE(picks, 0);
    }

    void uploadsRunTheFlowsIntoTheirPages_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QVariantMap>("arguments");
        const QString cut = kRoutesAssetHost + "/cut.png";
        // The service nests its answer: code 0 and the address of the cut picture sit inside
        // "result". The flow turns that into a preview list of one picture, opened at index 0.
        QTest::newRow("matting") << "/mattingPage"
                                 << QString(R"({"id":1,"result":{"code":0,"result":"%1"}})").arg(cut)
                                 << "/extractPhotosPreviewPage"
                                 << QVariantMap{{"index", 0}, {"urlList", QVariantList{cut}}};
        // Words are split at spaces as well as between entries: "稻香 晴天" and "后来" become three
        // lines in the editor's text.
        QTest::newRow("song list")
            << "/textExtractPage"
            << R"({"id":2,"result":{"words_result":[{"words":"稻香 晴天"},{"words":"后来"}]}})"
            << "/textExtractEditorPage" << QVariantMap{{"data", "稻香\n晴天\n后来"}, {"type", "0"}};
    }
    void uploadsRunTheFlowsIntoTheirPages() {
        QFETCH(QString, path);
        QFETCH(QString, answer);
        QFETCH(QString, target);
        QFETCH(QVariantMap, arguments);
        auto rec = std::make_shared<Recorder>();
        Script script;
        script.answer = answer;
        const ToolFlowActions deps = routedFakes(rec, script);
        // Both bindings are swapped whichever row runs; only the one behind the row's path is
        // used.
        ToolRouteEnv env(640, [&](std::vector<GetPage>& pages) {
            swapBinding(pages, ToolRoutes::mattingPage.path, [deps] { MattingBinding::dependencies(deps); });
            swapBinding(pages, ToolRoutes::textExtractPage.path,
                        [deps] { TextExtractBinding::dependencies(deps); });
        });
        QVERIFY(env.open<Page>(path));
        auto* upload = env.router->currentPage()->findChild<QAbstractButton*>("upload");
        QVERIFY(upload);
        QCOMPARE(upload->text(), QString("上传图片"));
        QTest::mouseClick(upload, Qt::LeftButton);
        // The flow goes through upload and service request before it navigates, so the target is
        // waited for. The checks after it then see a finished flow.
        QTRY_COMPARE(env.router->currentRoute(), target);
        QCOMPARE(rec->uploads, 1);
        QCOMPARE(rec->bodies.size(), size_t(1));
        // dump() without an indent writes compact JSON, so the expected text has no spaces. The
        // body holds the stored file's path and nothing else.
        QCOMPARE(QString::fromStdString(rec->bodies.at(0).dump()),
                 QString(R"({"fileUrl":"asset/image/7/abc.png"})"));
        const QVariantMap got = env.router->arguments().toMap();
        QCOMPARE(got, arguments);
        // The matting row has only the two skipped keys, so this loop matters for the song list
        // row, where data and type must both be strings.
        for (auto it = got.begin(); it != got.end(); ++it)
            if (it.key() != "index" && it.key() != "urlList")
                QCOMPARE(it.value().metaType(), QMetaType::fromType<QString>()); // texts, not numbers
        // The loading overlay must be closed again once the flow has ended.
        QVERIFY(!rec->loadingOn);
    }

    void theLinkPageExtractsWhatTheFieldHolds() {
        auto rec = std::make_shared<Recorder>();
        Script script;
        // arg() replaces each occurrence of the same marker, so a single call fills in both
        // addresses.
        script.answer =
            QString(R"({"id":4,"result":{"medias":[{"resource_url":"%1/a.png","media_type":"image"},)"
                    R"({"resource_url":"%1/b.png","media_type":"image"}]}})")
                .arg(kRoutesAssetHost);
        // The blanks at both ends are deliberate: the field and the request must carry the text
        // exactly as pasted, untrimmed.
        script.clipboard = QStringLiteral("  https://v.douyin.com/x/ ");
        const ToolFlowActions deps = routedFakes(rec, script);
        ToolRouteEnv env(640, [&](std::vector<GetPage>& pages) {
            swapBinding(pages, ToolRoutes::videoExtractPage.path,
                        [deps] { VideoExtractBinding::dependencies(deps); });
        });
        auto* page = env.open<VideoExtractPage>(ToolRoutes::videoExtractPage.path);
        QVERIFY(page);
        QCOMPARE(page->linkField()->placeholderText(),
                 QString("请粘贴相关平台的视频或图片素材的分享链接到此文本框"));
        QTest::mouseClick(page->pasteButton(), Qt::LeftButton);
        QCOMPARE(page->linkField()->toPlainText(), *script.clipboard);
        page->linkField()->setFocus();
        // Focus is delivered through events, so the controller's mirror of it may lag behind
        // setFocus.
        QTRY_VERIFY(page->videoExtractLogic()->linkFocusNode.hasFocus);
        QTest::mouseClick(page->extractButton(), Qt::LeftButton);
        // No waiting here: the field and the controller's node must both have lost focus by the
        // time the click returns, before the preview opens.
        QVERIFY(!page->linkField()->hasFocus());
        QVERIFY(!page->videoExtractLogic()->linkFocusNode.hasFocus);
        QTRY_COMPARE(env.router->currentRoute(), ToolRoutes::extractPhotosPreviewPage.path);
        QCOMPARE(QString::fromStdString(rec->bodies.at(0)["content"].get<std::string>()), *script.clipboard);
        // The addresses keep the order of the medias in the answer, and the preview starts at the
        // first.
        QCOMPARE(env.router->arguments().toMap(),
                 (QVariantMap{{"index", 0},
                              {"urlList", QVariantList{QString(kRoutesAssetHost + "/a.png"),
                                                       QString(kRoutesAssetHost + "/b.png")}}}));
    }

    void theLinkFieldTakesAtMostFiveHundredCharacters() {
        ToolRouteEnv env(640);
        auto* page = env.open<VideoExtractPage>(ToolRoutes::videoExtractPage.path);
        QVERIFY(page);
        page->linkField()->setPlainText(QString(499, u'a'));
        // setPlainText leaves the cursor at the start, where the typed letter would land in front
        // of the text instead of behind it.
        page->linkField()->moveCursor(QTextCursor::End);
        // With 499 characters present, "b" makes 500 and is taken, while "c" and "d" are refused.
        // The controller must hold the same 500 characters as the field.
        QTest::keyClicks(page->linkField(), "bcd");
        QCOMPARE(page->linkField()->toPlainText(), QString(499, u'a') + "b");
        QCOMPARE(page->videoExtractLogic()->linkController.size(), 500);
    }

    void closingTheLinkPageDropsTheFocus() {
        ToolRouteEnv env(640);
        auto* page = env.open<VideoExtractPage>(ToolRoutes::videoExtractPage.path);
        QVERIFY(page);
        page->linkField()->setFocus();
        QTRY_VERIFY(page->videoExtractLogic()->linkFocusNode.hasFocus);
        QPointer<VideoExtractLogic> logic = page->videoExtractLogic();
        // Has to be attached before the page closes, since the signal comes while the controller
        // is going away. The spy keeps its count after the sender is deleted.
        QSignalSpy dropped(logic.data(), &VideoExtractLogic::linkFocusDropped);
        env.router->back();
        // Waiting for the deletion first makes the count final: exactly one drop, not one from the
        // page and another from the controller.
        QTRY_VERIFY(!logic);
        QCOMPARE(dropped.count(), 1);
    }

    void grabsAtTwoWidths_data() { testkit::widthRows(); }
    // Saves a picture of each tool page and of one tutorial for viewing; the checks only make sure
    // that the pictures loaded and the files were written.
    void grabsAtTwoWidths() {
        QFETCH(int, width);
        // every picture of the asset host, tinted by its name
        TestServer pictures([](const httplib::Request& req, httplib::Response& res) {
            QImage img(694, 694, QImage::Format_RGB32);
            // The remainder keeps the hue within 0 to 359, the range fromHsv accepts. A fixed tint
            // per path makes a picture in the wrong place easy to spot.
            img.fill(QColor::fromHsv(int(qHash(QString::fromStdString(req.path)) % 360), 90, 230));
            QByteArray png;
            QBuffer buf(&png);
            img.save(&buf, "PNG");
            reply(res, 200, png.toStdString(), "image/png");
        });
        const QString host = pictures.url();
        // Replaces the refused host from init and has to happen before a page asks for its
        // pictures. The server is declared ahead of the environment, so it outlives the pages that
        // load from it.
        StringUtil::setAssetHostSource([host] { return host; });
        ToolRouteEnv env(width);
        const QStringList paths{ToolRoutes::mattingPage.path, ToolRoutes::textExtractPage.path,
                                ToolRoutes::videoExtractPage.path};
        for (const QString& path : paths) {
            QVERIFY(env.open<Page>(path));
            // A grab taken earlier would show placeholders. A page without such pictures passes at
            // once, as all_of is true for an empty list.
            QTRY_VERIFY(
                std::ranges::all_of(env.router->currentPage()->findChildren<UiLoadImage*>(),
                                    [](UiLoadImage* i) { return i->phase() == UiLoadImage::Phase::loaded; }));
            // mid(1) drops the leading slash, which would otherwise split the file name:
            // "/mattingPage" at width 640 is saved as "tool_route_mattingPage_640.png".
            QVERIFY(env.window.window()->grab().save(
                testkit::outputDir() + QString("/tool_route_%1_%2.png").arg(path.mid(1)).arg(width)));
        }
        // The loop ends on the link page, so this is its banner and the tutorial grabbed is the
        // one about getting links.
        auto* banner = env.router->currentPage()->findChild<PhoneToolParts::TutorialBanner*>();
        QTest::mouseClick(banner, Qt::LeftButton);
        QVERIFY(env.current<ToolHelpCenterPage>());
        QTRY_VERIFY(
            std::ranges::all_of(env.router->currentPage()->findChildren<UiLoadImage*>(),
                                [](UiLoadImage* i) { return i->phase() == UiLoadImage::Phase::loaded; }));
        QVERIFY(env.window.window()->grab().save(testkit::outputDir() +
                                                 QString("/tool_route_helperCenter_%1.png").arg(width)));
    }
};

// The test classes carry Q_OBJECT in a source file and not in a header, so the generated moc code
// is included at the very end, where their definitions are already known.
MIVORA_TEST(TstToolRoutes)
MIVORA_TEST(TstToolHelpCenter)
MIVORA_TEST(TstPhoneToolPages)
#include "tst_tool_routes.moc"
