/*
 * Exercises the font picker's tabs, marks, paging, drags, picks and downloads, first on a faked
 * service and fake files, then with the real download and registration against a local server.
 * FontPickFakes answers requests and records them, FontPickerRig gives its actions to a controller
 * in a Get scope of its own, and FontPickerDialog shows a dialog on that controller. A test fills
 * the fakes before open(), since the tags are loaded there, then taps and compares picks, toasts
 * and recorded calls. The file tests at the end do without the controller and drive one list
 * directly.
 */
#include "common/utils/file_utils.h"
#include "common/utils/string_util.h"
#include "fake_asset_provider.h"
#include "gate.h"
#include "test_files.h"
#include "test_kit.h"
#include "test_server.h"
#include "test_wait.h"
#include "widget/dialog/source/text_font_select_dialog/setting_text_font_dialog.h"
#include "widget/refresh/ui_empty_component.h"
#include "widget/refresh/ui_lazy_items_view.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTemporaryDir>

using namespace font_picker;

namespace {

// The id is the hash of the title, so a test need not number its fonts. Without a file name,
// "Gamma" becomes Gamma.zip at the address font/Gamma.
FontEntity fontNamed(const QString& title, bool downloaded = false, const QString& fileName = {}) {
    FontEntity f;
    f.id = qHash(title);
    f.title = title;
    f.fileUrl = QStringLiteral("font/") + title;
    f.fileName = fileName.isEmpty() ? title + QStringLiteral(".zip") : fileName;
    f.isDownloaded = downloaded;
    return f;
}

// Both parts are optional, so a row can build a tag that has neither.
TagEntity tagOf(std::optional<qint64> id, std::optional<QString> name) {
    TagEntity t;
    t.id = id;
    t.name = name;
    return t;
}

// Fakes of the service and the files, recording what the picker asked for.
struct FontPickFakes {
    // Copied at each request, so a test may change the tags between two loads and the next load
    // sees the new ones.
    std::vector<TagEntity> tags;
    std::vector<FontEntity> fonts; // every tag's list
    std::vector<AssetsEntity> assets;
    // When unset, a page reports the number of fonts as its total.
    std::optional<qint64> total;
    // Leaves the page's list unset, which is not the same as an empty list; the total is still
    // reported.
    bool withoutList = false;
    bool downloadFails = false;
    testkit::Gate downloadGate; // closed: the downloads wait until it opens
    // Families that loadFont() refuses, as if their file could not be registered.
    QSet<QString> unloadable;
    // One entry for each page request, so the size tells how many pages were asked for.
    QList<Json> fontQueries;
    QStringList downloads; // "url|fileName|family"
    QStringList loaded;
    QStringList toasts;

    testkit::FakeAssetProvider* api = nullptr; // the provider deps() put in Get last
    FontPickFakes() = default;
    // The replies and actions capture this, so a copy would hold callbacks that still reach into
    // the first object.
    FontPickFakes(const FontPickFakes&) = delete;
    FontPickFakes& operator=(const FontPickFakes&) = delete;
    ~FontPickFakes() { Get::removeInstance(api); } // its replies reach into this object

    // The files and toasts; the tags and font pages go to a fake asset provider put in Get here.
    FontPickerActions deps() {
        // Kept so that the destructor removes this very provider and no callback outlives the
        // fakes through Get.
        api = &testkit::FakeAssetProvider::install();
        api->on.getFontTags.replies([this]() -> QCoro::Task<std::vector<TagEntity>> {
            co_return std::vector<TagEntity>(tags); // a copy: the fake answers every call
        });
        api->on.getFontNewList.replies([this](Json q) -> QCoro::Task<std::optional<PagingData<FontEntity>>> {
            fontQueries << q;
            PagingData<FontEntity> page;
            page.total = total.value_or(qint64(fonts.size()));
            if (!withoutList) {
                // The query's offset is a page number counted from 1, not an item index. With a
                // limit of 30, offset 2 gives from = 30, and of 31 fonts the loop then copies just
                // the last one. A page past the end yields an empty list.
                const qint64 from = (q["offset"].get<qint64>() - 1) * q["limit"].get<qint64>();
                std::vector<FontEntity> part;
                for (qint64 i = from;
                     i < std::min<qint64>(qint64(fonts.size()), from + q["limit"].get<qint64>()); ++i)
                    part.push_back(fonts[std::size_t(i)]);
                page.list = part;
            }
            co_return page;
        });
        FontPickerActions d;
        // Ignores the query and returns all assets as a single page.
        d.spaceAssets = [this](Json) -> QCoro::Task<std::optional<PagingData<AssetsEntity>>> {
            PagingData<AssetsEntity> page;
            page.total = qint64(assets.size());
            page.list = assets;
            co_return page;
        };
        d.downloadFont = [this](QString url, QString fileName, QString family,
                                DownloadUtil::Progress progress) -> QCoro::Task<DownloadResult> {
            downloads << url + "|" + fileName + "|" + family;
            // Reported before the gate, so a held download stands at 10 / 20 = 0.5, which a test
            // can read while it waits.
            progress(10, 20);
            // Read before the wait: changing downloadFails while a download is held does not alter
            // how that download ends.
            const bool fails = downloadFails;
            // With the gate open there is no wait at all, and the download runs straight through
            // to its result.
            if (!downloadGate.isOpen())
                co_await downloadGate.pass();
            DownloadResult r;
            if (fails)
                r.error = DioError{};
            else
                progress(20, 20);
            co_return r;
        };
        // The family is recorded even when it is refused, so the list holds attempts and not just
        // successes.
        d.loadFont = [this](const QString& family) {
            loaded << family;
            return !unloadable.contains(family);
        };
        // Answers from the fakes' fonts instead of the disk. The first font with the title
        // decides, and a family that is not listed, such as one from the user's assets, counts as
        // missing and has to be downloaded.
        d.fontExists = [this](const QString& family) {
            for (const FontEntity& f : fonts)
                if (f.title == family)
                    return f.isDownloaded.value_or(false);
            return false;
        };
        d.toast = [this](const QString& t) { toasts << t; };
        d.dismissLoading = [] {};
        return d;
    }
};

// A dialog controller in a scope of its own, as the dialog route makes it.
struct FontPickerRig {
    // Declared ahead of the scope, so that the fakes and the picks are destroyed after it.
    FontPickFakes fakes;
    QList<FontEntity> picks;
    Get::ScopePtr scope = Get::openScope(QStringLiteral("fontPicker"), Get::appScopeHandle());
    // Owned by the scope, not by the rig; null until open() has run.
    SettingTextFontLogic* logic = nullptr;

    // Call it after filling the fakes. With no fake tags there is nothing to wait for and it
    // returns at once. A timeout of QTRY_VERIFY only leaves this helper: the test is marked as
    // failed but its next lines still run.
    void open(FontEntity current = {}, std::vector<FontEntity> templateFonts = {}) {
        // Makes the put below land in the rig's scope, which closes with the rig, instead of the
        // application's.
        Get::Enter in(scope.get());
        logic = &Get::put<SettingTextFontLogic>(std::make_unique<SettingTextFontLogic>(
            std::move(current), std::move(templateFonts), [this](const FontEntity& f) { picks << f; },
            fakes.deps()));
        QTRY_VERIFY(!logic->state().tags.isEmpty() || fakes.tags.empty());
    }
    // Closed while all members still exist, because the controller's callback writes to picks and
    // its actions use the fakes.
    ~FontPickerRig() { scope->close(); }
};

// The opened picker's dialog, shown at 1280 × 800 within the picker's scope, which stays entered.
struct FontPickerDialog {
    // Must stay ahead of the dialog: members are built in this order and destroyed in reverse, so
    // the scope is entered before the dialog is built and left only after it is gone.
    Get::Enter in;
    SettingTextFontDialog dialog;
    explicit FontPickerDialog(FontPickerRig& rig)
        : in(rig.scope.get())
        , dialog(rig.logic) {
        dialog.resize(1280, 800);
        dialog.show();
    }
};

} // namespace

// The cases on fakes. Some go through the shown dialog, others call a list logic directly, whose
// tap() gives the applied font, or nothing when the tap had no effect.
class TstFontPicker : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt then uses separate test locations for its standard paths, so a run leaves the user's own
    // data alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void tabsFollowTheServiceTags_data() {
        QTest::addColumn<std::vector<TagEntity>>("tags");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("no tags, no tabs at all") << std::vector<TagEntity>{} << QStringList{};
        QTest::newRow("server order after the two")
            << std::vector<TagEntity>{tagOf(7, "手写"), tagOf(3, "黑体")}
            << QStringList{"推荐", "自定义", "手写", "黑体"};
        // The missing name becomes an empty title; the tab is still there and can be clicked.
        QTest::newRow("a tag without id or name")
            << std::vector<TagEntity>{tagOf(std::nullopt, std::nullopt)} << QStringList{"推荐", "自定义", ""};
    }
    void tabsFollowTheServiceTags() {
        QFETCH(std::vector<TagEntity>, tags);
        QFETCH(QStringList, titles);
        FontPickerRig rig;
        rig.fakes.tags = tags;
        rig.open();
        FontPickerDialog shown(rig);
        SettingTextFontDialog& dialog = shown.dialog;
        QCOMPARE(dialog.tabTitles(), titles);
        // Without tags even the stack for the pages is absent, so an empty dialog shows no blank
        // page area.
        QCOMPARE(dialog.findChildren<QStackedWidget*>().isEmpty(), titles.isEmpty());
        // every tab builds its page, an id-less tag included
        for (int i = 0; i < titles.size(); ++i) {
            dialog.clickTab(i);
            QVERIFY(dialog.tabPage(i));
        }
    }

    // Tags that come after the dialog was built get the whole room under the header.
    void tabsArrivingLaterFillTheBox() {
        FontPickerRig rig;
        rig.open();
        FontPickerDialog shown(rig);
        SettingTextFontDialog& dialog = shown.dialog;
        // Set only now, after the dialog was built on an empty tag list, and loaded by hand.
        // Filling the tags before open() would test the ordinary path instead.
        rig.fakes.tags = {tagOf(5, "常用")};
        testkit::waitFor(rig.logic->loadTags());
        auto* pages = dialog.findChild<QStackedWidget*>(QStringLiteral("fontPages"));
        QVERIFY(pages);
        // Polled, since the layout may settle only when events run. Three quarters of the box
        // leaves room for the header but fails for pages squeezed into a small strip.
        QTRY_VERIFY(pages->height() > dialog.box()->height() * 3 / 4);
    }

    // A drag anywhere on the box moves it, without limits; a click outside closes it.
    void dragMovesAndOutsideCloses() {
        FontPickerRig rig;
        rig.open();
        Get::Enter in(rig.scope.get());
        // On the heap and watched by a QPointer, because the click outside is expected to delete
        // the dialog; the FontPickerDialog helper holds its dialog as a member and cannot be used
        // here.
        auto* dialog = new SettingTextFontDialog(rig.logic);
        QPointer<SettingTextFontDialog> alive(dialog);
        dialog->resize(1280, 800);
        dialog->show();
        const QPoint start = dialog->box()->geometry().center();
        const QPointF before = rig.logic->state().position;
        // Delivers the event straight to the dialog, in its own coordinates, whichever child lies
        // under the point. The buttons argument is the state after the event, hence none for the
        // release.
        const auto send = [dialog](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent e(type, QPointF(at), dialog->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, {});
            QCoreApplication::sendEvent(dialog, &e);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        send(QEvent::MouseMove, start + QPoint(-900, 40), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, start + QPoint(-900, 40), Qt::NoButton);
        // partly out of the window (design units round to whole pixels)
        const QPoint moved = dialog->box()->geometry().center() - (start + QPoint(-900, 40));
        // The length is |dx| + |dy|, so a center that is off by one pixel on both axes gives 2 and
        // still passes.
        QVERIFY2(moved.manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(moved.x()).arg(moved.y())));
        // The stored position need not count in window pixels, so only the direction of the move
        // is compared.
        QVERIFY(rig.logic->state().position.x() < before.x());
        // Ten pixels in from the lower right corner of the 1280 × 800 dialog, well away from the
        // box, which has just gone 900 pixels to the left.
        send(QEvent::MouseButtonPress, QPoint(1270, 790), Qt::LeftButton);
        QTRY_VERIFY(!alive);
        QVERIFY(rig.picks.isEmpty());
    }

    // A pick is applied at once, the dialog stays open, and every tab marks the new font.
    void marksFollowPicks() {
        FontPickerRig rig;
        rig.fakes.tags = {tagOf(5, "常用")};
        rig.fakes.fonts = {fontNamed("Alpha", true), fontNamed("Beta", true), fontNamed("Gamma", false)};
        FontEntity current;
        current.title = QStringLiteral("Alpha");
        // Same title as the service's Beta but with an empty address: the mark has to follow the
        // family's title, not the rest of the entry.
        FontEntity beta;
        beta.title = QStringLiteral("Beta");
        beta.fileUrl = QString();
        rig.open(current, {current, beta});
        FontPickerDialog shown(rig);
        SettingTextFontDialog& dialog = shown.dialog;
        // The first service tag sits at index 2, behind the two fixed tabs.
        dialog.clickTab(2);
        auto* server = qobject_cast<FontListView*>(dialog.tabPage(2));
        QVERIFY(server);
        QTRY_COMPARE(server->logic()->listState().list.value().size(), 3);
        // A row whose card is not built yet reads as false, false, which is also how an unmarked,
        // downloaded font looks. The comparison is therefore polled over all three rows, and the
        // rows with a mark prove that their cards exist.
        const auto looks = [&] {
            QList<QPair<bool, bool>> out; // current, download mark
            UiLazyItemsView* v = server->itemsView();
            for (int i = 0; i < 3; ++i) {
                auto* card = v ? qobject_cast<FontCard*>(v->itemWidget(i)) : nullptr;
                out << (card ? qMakePair(card->look().current, card->look().showsMark)
                             : qMakePair(false, false));
            }
            return out;
        };
        // Alpha is the current font, Beta is plain, and Gamma carries the download mark because it
        // is not on disk.
        QTRY_COMPARE(looks(), (QList<QPair<bool, bool>>{{true, false}, {false, false}, {false, true}}));

        QCOMPARE(testkit::waitFor(server->logic()->tap(1))->title.value_or(QString()), QString("Beta"));
        QCOMPARE(rig.picks.size(), 1);
        QCOMPARE(rig.logic->currentTitle().value_or(QString()), QString("Beta"));
        // Only the current mark moves, from row 0 to row 1. Gamma was not touched and keeps its
        // download mark.
        QTRY_COMPARE(looks(), (QList<QPair<bool, bool>>{{false, false}, {true, false}, {false, true}}));
        QVERIFY(dialog.isVisible());

        // the recommended tab marks the same family when it is shown next
        dialog.clickTab(0);
        auto* recommended = qobject_cast<RecommendedFontsListView*>(dialog.tabPage(0));
        QVERIFY(recommended);
        // Registered once, by the tap on the service's list. Showing the recommended tab, which
        // also lists Beta, registers nothing more.
        QCOMPARE(rig.fakes.loaded, QStringList{"Beta"});
    }

    // Taken as the card lists it: no download, no registration, an empty address.
    void aRecommendedFamilyAppliesAtOnce() {
        FontPickerRig rig;
        FontEntity family;
        family.title = QStringLiteral("思源宋体");
        family.fileUrl = QString();
        rig.open({}, {family});
        rig.logic->pickRecommended(0);
        QCOMPARE(rig.picks.size(), 1);
        // The address must be present and empty; an absent one would not compare equal to an
        // optional that holds a string.
        QCOMPARE(rig.picks[0].fileUrl, std::optional<QString>(QString()));
        QCOMPARE(rig.picks[0].title, std::optional<QString>(family.title));
        QVERIFY(rig.fakes.downloads.isEmpty());
        QVERIFY(rig.fakes.loaded.isEmpty());
    }

    // The download gets the full address made by StringUtil::oss(), while the picked font keeps
    // the address as the asset stores it. The text thus never receives the expanded form.
    void aCustomFontAppliesTheAssetsOwnFile() {
        FontPickerRig rig;
        AssetsEntity a;
        a.id = 9;
        a.title = QStringLiteral("我的字体");
        a.fileName = QStringLiteral("mine.zip");
        a.fileUrl = QStringLiteral("space/1/mine.zip");
        a.coverUrl = QStringLiteral("space/1/cover.png");
        rig.fakes.assets = {a};
        rig.open();
        SpaceFontListLogic* list = rig.logic->spaceFontList();
        // No dialog is shown to trigger the load, so the list has to be filled by hand before its
        // first row can be tapped.
        testkit::waitFor(list->refreshData());
        QVERIFY(!list->listState().list.value()[0].isDownloaded);
        const std::optional<FontEntity> picked = testkit::waitFor(list->tap(0));
        QVERIFY(picked);
        QCOMPARE(rig.fakes.downloads, QStringList{StringUtil::oss(*a.fileUrl) + "|mine.zip|我的字体"});
        FontEntity expected;
        expected.title = a.title;
        expected.fileName = a.fileName;
        expected.fileUrl = a.fileUrl;
        // Comparing the JSON also covers what must stay unset: an id or cover copied from the
        // asset would show up as a difference.
        QCOMPARE(picked->toJson(), expected.toJson());
        QCOMPARE(rig.picks.size(), 1);
        QVERIFY(list->listState().list.value()[0].isDownloaded);
    }

    // Failures end the tap with nothing applied; a tap during another download of the same list
    // neither downloads nor complains.
    void failedPicks_data() {
        QTest::addColumn<bool>("downloadFails");
        QTest::addColumn<bool>("unloadable");
        // The two rows fail at different steps: here the download itself returns an error, while
        // in the next row it completes and loadFont() then refuses the family.
        QTest::newRow("download fails") << true << false;
        QTest::newRow("font will not register") << false << true;
    }
    void failedPicks() {
        QFETCH(bool, downloadFails);
        QFETCH(bool, unloadable);
        FontPickerRig rig;
        rig.fakes.fonts = {fontNamed("Gamma")};
        rig.fakes.downloadFails = downloadFails;
        if (unloadable)
            rig.fakes.unloadable = {QStringLiteral("Gamma")};
        FontEntity current;
        current.title = QStringLiteral("Alpha");
        rig.open(current);
        // The fake pages ignore the tag id, so any number gives the same fonts.
        FontListLogic* list = rig.logic->fontList(4);
        testkit::waitFor(list->refreshData());
        QVERIFY(!testkit::waitFor(list->tap(0)));
        // Exactly one message, whichever step failed.
        QCOMPARE(rig.fakes.toasts, QStringList{kLoadFailed});
        QVERIFY(rig.picks.isEmpty());
        QCOMPARE(rig.logic->currentTitle().value_or(QString()), QString("Alpha"));
        QVERIFY(!list->listState().isDownloading);
        // The fake had reported at least 0.5 by the time the pick failed, so this holds only if
        // the share was set back afterwards.
        QVERIFY(!showsRing(list->listState().list.value()[0].downloadProgress.value_or(0)));
    }

    // Two taps on one list, the second made while the first is held at the gate.
    void aTapDuringADownloadIsIgnored() {
        FontPickerRig rig;
        rig.fakes.fonts = {fontNamed("Gamma"), fontNamed("Delta")};
        // Closed before the tap; with an open gate the download would finish at once and the
        // second tap would meet an idle list.
        rig.fakes.downloadGate.close();
        rig.open();
        FontListLogic* list = rig.logic->fontList(4);
        testkit::waitFor(list->refreshData());
        // A QCoro task starts running when it is called, so on return the tap has already reported
        // progress and waits at the gate. It is kept and awaited further down.
        auto first = list->tap(0);
        QCOMPARE(rig.fakes.downloadGate.held(), 1);
        QVERIFY(list->listState().isDownloading);
        QCOMPARE(list->listState().list.value()[0].downloadProgress.value_or(0), 0.5);
        // Comes back empty without reaching downloadFont(), so the recorded count stays at 1, and
        // there is no toast either.
        QVERIFY(!testkit::waitFor(list->tap(1)));
        QCOMPARE(rig.fakes.downloads.size(), 1);
        QVERIFY(rig.fakes.toasts.isEmpty());
        QVERIFY(rig.fakes.downloadGate.releaseOne());
        QCOMPARE(testkit::waitFor(std::move(first))->title.value_or(QString()), QString("Gamma"));
        QVERIFY(!list->listState().isDownloading);
        // The fakes still list Gamma as not downloaded, so the flag seen here was set by the list
        // logic after the download.
        QVERIFY(list->listState().list.value()[0].isDownloaded.value_or(false));
    }

    // 31 fonts are one more than a page holds, so the refresh brings 30 and the last one needs a
    // second request.
    void pagesOfTheFontList() {
        FontPickerRig rig;
        for (int i = 0; i < 31; ++i)
            rig.fakes.fonts.push_back(fontNamed(QStringLiteral("F%1").arg(i), true));
        rig.open();
        FontListLogic* list = rig.logic->fontList(8);
        testkit::waitFor(list->refreshData());
        // The change of the scroll metrics is what asks for the next page; the list reaches 31
        // only after that.
        list->listState().scrollController = ScrollMetrics{1000, 1000};
        QTRY_COMPARE(list->listState().list.value().size(), 31);
        // Lets the event loop run, so that work left over from the second page is done before the
        // metrics change again.
        QTest::qWait(20);
        // A new pair of values, so this counts as another scroll and would ask for a page if the
        // list thought there were more.
        list->listState().scrollController = ScrollMetrics{1001, 1001};
        QTest::qWait(20);
        QCOMPARE(rig.fakes.fontQueries.size(), 2); // total 31 at 30 a page: no third request
        const Json& q = rig.fakes.fontQueries[0];
        QCOMPARE(q["limit"].get<int>(), 30);
        QCOMPARE(q["tagId"].get<int>(), 8);
        QCOMPARE(q["resource"].get<std::string>(), "asset_font");
        QCOMPARE(q["source"].get<std::string>(), "system");
        QCOMPARE(q["searchKeyword"].get<std::string>(), "");
    }

    // The service does answer, but with its list unset and a total of 0. The tab has to treat that
    // as no data and show the matching empty view.
    void aPageWithoutListIsAnEmptyGrid() {
        FontPickerRig rig;
        rig.fakes.tags = {tagOf(5, "常用")};
        rig.fakes.withoutList = true;
        rig.open();
        FontPickerDialog shown(rig);
        SettingTextFontDialog& dialog = shown.dialog;
        dialog.clickTab(2);
        auto* server = qobject_cast<FontListView*>(dialog.tabPage(2));
        QTRY_COMPARE(server->logic()->listState().status, EmptyPageType::noData);
        QTRY_VERIFY(server->emptyView());
        QCOMPARE(server->emptyView()->type(), EmptyPageType::noData);
    }
};

// The real download and registration behind a pick, against a local server.
class TstFontPickerFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        // A font of the machine serves as the body of the rows that need a real one. Skipping
        // here, in initTestCase, skips every test of the class.
        m_font = testkit::systemFontFile();
        if (m_font.isEmpty())
            QSKIP("no TrueType font on this machine");
        QFile f(m_font);
        QVERIFY(f.open(QIODevice::ReadOnly));
        m_bytes = f.readAll();
    }

    void downloadsAndRegisters_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("applied");
        // Rows are built after initTestCase(), so the bytes have been read by now.
        const QByteArray font = m_bytes;
        QTest::newRow("an .otf is renamed and registers") << "OtfFamily"
                                                          << "/f/a.otf" << font << true;
        // The title becomes part of the file name, so its slash must not lead out of the font
        // folder.
        QTest::newRow("a title ../x stays in the font folder") << "../x"
                                                               << "/f/b.ttf" << font << true;
        // The font inside has an entry name that points to the parent folder. It still has to be
        // found and registered, but stored under the title.
        QTest::newRow("archive") << "ZipFamily"
                                 << "/f/c.zip"
                                 << testkit::zipOf({{"config.json", "{}"}, {"../evil.ttf", font}}) << true;
        QTest::newRow("archive without a font")
            << "NoFont"
            << "/f/d.zip" << testkit::zipOf({{"config.json", "{}"}}) << false;
        QTest::newRow("not a font") << "Junk"
                                    << "/f/e.ttf" << QByteArray("not a font at all") << false;
    }
    void downloadsAndRegisters() {
        QFETCH(QString, title);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(bool, applied);
        // Answers with the row's body whatever path is asked for; only the address in the entry
        // tells an archive from a plain font.
        TestServer server([body](const httplib::Request&, httplib::Response& res) {
            res.set_content(body.toStdString(), "application/octet-stream");
        });
        // The entry holds a bare path, and this source puts the local server in front of it. The
        // guard below is declared after the server, so the source is cleared before the server it
        // refers to is destroyed.
        StringUtil::setCdnDomainSource([&server] { return server.url(); });
        const auto restore = qScopeGuard([] { StringUtil::setCdnDomainSource({}); });
        // A file left by an earlier run would satisfy the existence check at the end even if this
        // run stored nothing.
        QFile::remove(FileUtils::fontFilePath(title));

        FontPickFakes fakes;
        FontEntity entry;
        entry.title = title;
        entry.fileUrl = path;
        entry.fileName = QFileInfo(path).fileName();
        fakes.fonts = {entry};
        FontPickerActions deps = fakes.deps();
        // fontExists stays the fake one and answers false, since the entry has no download flag,
        // so the tap always goes through the download.
        deps.downloadFont = {}; // the real download, unpacking and registration
        deps.loadFont = {};
        QList<FontEntity> picks;
        FontPickTarget target;
        target.onSelected = [&picks](const FontEntity& f) { picks << f; };
        // Built without the dialog's controller: the target carries just the callback that records
        // the pick.
        FontListLogic list(1, deps, target);
        testkit::waitFor(list.refreshData());
        const std::optional<FontEntity> picked = testkit::waitFor(list.tap(0));
        QCOMPARE(bool(picked), applied);
        QCOMPARE(picks.size(), applied ? 1 : 0);
        QCOMPARE(fakes.toasts, applied ? QStringList{} : QStringList{kLoadFailed});
        const QString dir = FileUtils::getFontDirectoryPath();
        const QString file = FileUtils::fontFilePath(title);
        QVERIFY(file.startsWith(dir));
        // The prefix check alone would accept the folder followed by ../x.ttf. With no further
        // slash allowed, the file must lie directly in the font folder.
        QVERIFY(!file.mid(dir.size()).contains(QLatin1Char('/')));
        if (applied) {
            QVERIFY(QFileInfo::exists(file));
            // Looked up by the entry's title, such as OtfFamily, whatever family name the font
            // bytes themselves carry.
            QVERIFY(FileUtils::registeredFamilies().contains(title));
        }
        // Checked for all rows, the failing ones included: neither a title nor an archive entry
        // may write beside the font folder.
        QVERIFY(!QFileInfo::exists(dir + QStringLiteral("../x.ttf")));
        QVERIFY(!QFileInfo::exists(dir + QStringLiteral("../evil.ttf")));
    }

private:
    QString m_font;
    QByteArray m_bytes;
};

MIVORA_TEST(TstFontPicker)
MIVORA_TEST(TstFontPickerFiles)
#include "tst_font_picker.moc"
