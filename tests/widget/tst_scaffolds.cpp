/*
 * Exercises the mobile and desktop page scaffolds against a real window with a router and an
 * overlay host. Each test starts on /b with /a beneath it, so a back action shows its effect
 * either in the current route or in the loading overlay. The tap guard in FlashClick is shared
 * state that lasts between presses, so it is reset wherever a second press has to count.
 */
#include "page_window.h"
#include "test_kit.h"

#include "common/base/overlay_host.h"
#include "common/router/router.h"
#include "common/utils/flash_click.h"
#include "res/screen_util.h"
#include "widget/page_back.h"
#include "widget/ui_scaffold.h"
#include "widget/ui_scaffold_desk_top.h"

#include <QLabel>

class TestScaffolds : public QObject {
    Q_OBJECT
    std::unique_ptr<testkit::PageWindow> m_window;
    // Both objects come from m_window, so these are guarded pointers: they read null if the object
    // is destroyed when cleanup() drops the window.
    QPointer<Router> m_router;
    QPointer<OverlayHost> m_host;

private Q_SLOTS:
    void init() {
        std::vector<GetPage> table;
        for (const char* name : {"/a", "/b"}) {
            GetPage p;
            p.name = QString::fromLatin1(name);
            p.page = [] { return new QWidget; };
            table.push_back(p);
        }
        m_window = std::make_unique<testkit::PageWindow>(std::move(table));
        m_router = m_window->router();
        // Without animations a route change can be checked right after the call that causes it.
        m_router->setAnimationsEnabled(false);
        m_host = m_window->overlays();
        m_router->toNamed("/b");
        FlashClick::reset(); // no earlier guarded tap
    }
    void cleanup() { m_window.reset(); }

    void backFirstClearsTheLoadingOverlay() {
        UiScaffoldDeskTop::Args a;
        a.showAppBar = true;
        UiScaffoldDeskTop page(a);
        m_host->showLoading();
        page.pressBack();
        QVERIFY(!m_host->isLoading());
        QCOMPARE(m_router->currentRoute(), QStringLiteral("/b"));
        // The first press has closed the tap guard; without this reset the second would be ignored
        // and the route would stay /b.
        FlashClick::reset();
        page.pressBack();
        QCOMPARE(m_router->currentRoute(), QStringLiteral("/a"));
    }

    void defaultBackIsDebouncedButOnBackIsNot() {
        UiScaffoldDeskTop::Args a;
        a.showAppBar = true;
        UiScaffoldDeskTop guarded(a);
        m_host->showLoading();
        guarded.pressBack(); // clears the loading overlay
        // Shown again as a marker: if the second press got through, the overlay would be gone.
        m_host->showLoading();
        guarded.pressBack(); // within 500 ms: ignored
        QVERIFY(m_host->isLoading());

        int calls = 0;
        // A page with its own handler bypasses the guard, which is still closed from the presses
        // above, so both quick clicks count.
        a.onBack = [&] { ++calls; };
        UiScaffoldDeskTop own(a);
        QTest::mouseClick(own.backButton(), Qt::LeftButton);
        QTest::mouseClick(own.backButton(), Qt::LeftButton);
        QCOMPARE(calls, 2);
    }

    void backRequestsNeverPopByThemselves() {
        UiScaffoldDeskTop::Args a;
        UiScaffoldDeskTop page(a);
        m_host->showLoading();
        // The back key clears the overlay but leaves navigation alone, unlike the app bar's back
        // button.
        QTest::keyClick(&page, Qt::Key_Back);
        QVERIFY(!m_host->isLoading());
        QCOMPARE(m_router->currentRoute(), QStringLiteral("/b"));
    }

    void statusIconsFollowTheAppBarLuminance_data() {
        QTest::addColumn<int>("grey");
        QTest::addColumn<bool>("dark");
        // The two rows sit on either side of the switch: grey 192 is light enough for dark icons,
        // 191 is not.
        QTest::newRow("192") << 192 << true;
        QTest::newRow("191") << 191 << false;
    }
    void statusIconsFollowTheAppBarLuminance() {
        QFETCH(int, grey);
        QFETCH(bool, dark);
        UiScaffold::Args a;
        a.body = new QLabel;
        a.appBarColor = QColor(grey, grey, grey);
        UiScaffold s(a);
        QCOMPARE(s.systemBarStyle().darkStatusIcons, dark);
    }

    void disposingAPageClearsTheLoadingOverlayUnlessOnDispose() {
        m_host->showLoading();
        {
            UiScaffold::Args a;
            bool disposed = false;
            a.onDispose = [&] { disposed = true; };
            { UiScaffold s(a); }
            // The inner braces above destroy the scaffold, which runs the callback. A page with
            // onDispose leaves the overlay to that callback, so the same overlay is still up for
            // the second scaffold, whose destruction clears it.
            QVERIFY(disposed);
        }
        QVERIFY(m_host->isLoading());
        { UiScaffold s(UiScaffold::Args{}); }
        QVERIFY(!m_host->isLoading());
    }

    void desktopAppBarLayout() {
        UiScaffoldDeskTop::Args a;
        a.showAppBar = true;
        a.title = QStringLiteral("看点管理");
        UiScaffoldDeskTop page(a);
        page.resize(1280, 400);
        page.show();
        QCOMPARE(page.appBarWidget()->height(), 44);
        QCOMPARE(page.backButton()->height(), 30);
        // mapTo gives the position in page coordinates however deeply the button is nested.
        QCOMPARE(page.backButton()->mapTo(&page, QPoint(0, 0)).x(), 15);
        QStringList texts;
        for (auto* l : page.findChildren<QLabel*>())
            texts << l->text();
        QVERIFY(texts.contains(QStringLiteral("返回")));
        QVERIFY(texts.contains(QStringLiteral("看点管理")));
        // The picture is only written to the output directory; nothing is compared with it.
        page.grab().save(testkit::outputDir() + "/ui_scaffold_desk_top.png");
    }
};

MIVORA_TEST(TestScaffolds)
#include "tst_scaffolds.moc"
