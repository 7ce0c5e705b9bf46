/*
 * Drives the real main window through its start size, resizing, theme changes, cropping and
 * gallery, and checks the Qt translations and log rules set up around it. Each test starts with
 * fresh app state registered over a temporary folder, and a window made in a test is destroyed
 * before cleanup empties that registry. Palette, translators, log rules and message handlers
 * belong to the whole process, so the tests that change them restore them through scope guards,
 * which also run when a check returns early.
 */
#include "app/app_start.h"
#include "app/media_library_log.h"
#include "app/my_app.h"
#include "common/base/get.h"
#include "common/base/log_categories.h"
#include "common/base/page.h"
#include "common/base/task_guard.h"
#include "common/global/global_bloc.h"
#include "common/router/router.h"
#include "common/utils/image_util.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "test_fixtures.h"
#include "test_kit.h"
#include "widget/crop/crop_image_page.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QShortcut>
#include <QTranslator>

extern "C" {
#include <libavutil/log.h>
}

namespace {
// Starts from the palette now in force, so colours other than these two carry over from whatever
// was set before.
QPalette withWindow(QColor window, QColor text) {
    QPalette p = QGuiApplication::palette();
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    return p;
}

// Counts palette changes of the application.
class PaletteChanges : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject* o, QEvent* e) override {
        // A filter on the application object sees the events of other objects too, so the receiver
        // is checked; otherwise one change could count several times.
        if (o == qApp && e->type() == QEvent::ApplicationPaletteChange)
            ++count;
        // Returning false lets the event travel on, so counting does not keep the theme from
        // reacting.
        return false;
    }
};
} // namespace

class TstMyApp : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;

private slots:
    void init() {
        // The previous folder is deleted only here, after cleanup has emptied the registry, so
        // registered state does not lose its files while in use.
        dir = std::make_unique<QTemporaryDir>();
        testkit::registerAppState(*dir);
    }
    void cleanup() { Get::removeAll(); }

    void opensAtTheDesignSizeOnTheMainWindow() {
        MyApp app;
        app.show();
        QCOMPARE(app.windowTitle(), QString("Mivora"));
        QCOMPARE(app.size(), QSize(1280, 812));
        QCOMPARE(app.minimumSize(), QSize(640, 406));
        QCOMPARE(app.router()->currentRoute(), QString("/tabBarPage"));
        QCOMPARE(ScreenUtil::instance().factor(), 1.0);
    }

    // The ratio is 1280:812. A width of 1600 gives 1600 * 812 / 1280 = 1015; a height of 1000
    // alone gives 1576.4, so 1576. When both sides change, the height follows the width: 1000
    // gives 634.4, so 634. Anything smaller stops at 640 x 406, which has the same ratio.
    void resizesKeepTheAspectRatio_data() {
        QTest::addColumn<QSize>("to");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("wider") << QSize(1600, 812) << QSize(1600, 1015);
        QTest::newRow("taller") << QSize(1280, 1000) << QSize(1576, 1000);
        QTest::newRow("both, width leads") << QSize(1000, 700) << QSize(1000, 634);
        QTest::newRow("below minimum") << QSize(300, 200) << QSize(640, 406);
    }
    void resizesKeepTheAspectRatio() {
        QFETCH(QSize, to);
        QFETCH(QSize, expected);
        MyApp app;
        app.show();
        app.resize(to);
        // The window first takes the requested size and may be corrected later, so the check
        // retries instead of reading the size once.
        QTRY_COMPARE(app.size(), expected);
        QCOMPARE(ScreenUtil::instance().factor(), expected.width() / 1280.0);
    }

    void qtTextsReadInChinese() {
        QTranslator* t = AppStart::installQtTranslations(QLocale(QLocale::Chinese, QLocale::China));
        QVERIFY(t); // needs the qt6-translations-l10n package
        // The test has to dispose of the translator; left installed, it would turn the texts of
        // later tests Chinese.
        const auto remove = qScopeGuard([t] {
            QCoreApplication::removeTranslator(t);
            delete t;
        });
        // the context menu of text fields and the buttons of standard dialogs
        QCOMPARE(QCoreApplication::translate("QLineEdit", "&Undo"), QStringLiteral("撤消(&U)"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    }

    // A system switch between light and dark while running changes the theme; a resize leaves
    // the palette alone.
    void lightOrDarkFollowsTheSystemWhileRunning() {
        const QPalette original = QGuiApplication::palette();
        const auto restore = qScopeGuard([original] { QGuiApplication::setPalette(original); });
        QGuiApplication::setPalette(withWindow(QColor(0xF0F0F0), Qt::black));
        MyApp app;
        app.show();
        QVERIFY(!ThemeConfig::inForce().dark);

        // a colour the theme would overwrite if it were installed again
        QPalette marked = QGuiApplication::palette();
        marked.setColor(QPalette::Highlight, QColor(0x12, 0x34, 0x56));
        QGuiApplication::setPalette(marked);
        PaletteChanges changes;
        // Installed after the marked palette is set, so that change is not counted.
        qApp->installEventFilter(&changes);
        // Both sizes already keep the ratio (1400 * 812 / 1280 = 888.1), so no correction gets
        // mixed into the resizes.
        app.resize(1000, 634);
        app.resize(1400, 888);
        QTRY_COMPARE(ScreenUtil::instance().factor(), 1400 / 1280.0);
        // A late palette change would come after the factor is right, so several metric gaps pass
        // before the count is read.
        QTest::qWait(3 * Page::kMetricsGapMs);
        QCOMPARE(changes.count, 0);
        QCOMPARE(QGuiApplication::palette().color(QPalette::Highlight), QColor(0x12, 0x34, 0x56));

        // The new palette still carries the marked highlight, so finding the theme's selection
        // colour below proves that the theme was installed again. There is no wait: the switch has
        // to take effect within setPalette.
        QGuiApplication::setPalette(withWindow(QColor(0x202020), Qt::white));
        QVERIFY(ThemeConfig::inForce().dark);
        QCOMPARE(QGuiApplication::palette().color(QPalette::Highlight),
                 ThemeConfig::inForce().selectionColor);
        QGuiApplication::setPalette(withWindow(QColor(0xF0F0F0), Qt::black));
        QVERIFY(!ThemeConfig::inForce().dark);
        qApp->removeEventFilter(&changes);
    }

    void cropUtilityOpensTheCropPageOfTheWindow() {
        MyApp app;
        app.show();
        QImage picture(200, 100, QImage::Format_RGB32);
        picture.fill(Qt::red);
        const QString file = dir->filePath("p.png");
        QVERIFY(picture.save(file));

        std::optional<QString> cropped;
        // No window is passed in, so the utility has to find the open one itself; the page is then
        // looked up among that window's children.
        guardTask(this, ImageUtil::cropImage(file, 1.0), [&](QString path) { cropped = path; });
        CropImagePage* page = nullptr;
        QTRY_VERIFY((page = app.findChild<CropImagePage*>()) != nullptr);
        QTRY_VERIFY(page->cropView());
        QTest::mouseClick(page->finishButton(), Qt::LeftButton);
        QTRY_VERIFY(cropped.has_value());
        // At ratio 1.0 the largest crop of a 200 x 100 picture is a 100 x 100 square.
        QCOMPARE(QImage(*cropped).size(), QSize(100, 100));
        // The result is removed by hand, while the source picture goes with the temporary folder.
        QFile::remove(*cropped);
    }

    // The app's rules leave warnings on and debug lines off, its own and those logged without a
    // category (Qt's media backend); the media libraries' lines become debug lines of mivora.media.
    void debugLinesAreOffUnlessAskedFor() {
        LogRules::installDefaults();
        const auto restoreRules = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
        QVERIFY(!QLoggingCategory::defaultCategory()->isDebugEnabled());
        QVERIFY(QLoggingCategory::defaultCategory()->isWarningEnabled());
        for (const QLoggingCategory* c : {&lcDownload(), &lcFiles(), &lcMedia(), &lcRegistry(), &lcLinks()}) {
            QVERIFY2(!c->isDebugEnabled(), c->categoryName());
            QVERIFY2(c->isWarningEnabled(), c->categoryName());
        }
        QVERIFY(!QLoggingCategory("qt.webenginecontext").isInfoEnabled());

        // Static because a message handler is a plain function pointer and its lambda cannot
        // capture; cleared because the list outlives the call.
        static QStringList lines;
        lines.clear();
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type,
                                                                    const QMessageLogContext& context,
                                                                    const QString& text) {
            lines
                << QStringLiteral("%1 %2 %3").arg(int(type)).arg(QString::fromLatin1(context.category), text);
        });
        MediaLibraryLog::install();
        const auto restore = qScopeGuard([previous] {
            qInstallMessageHandler(previous);
            av_log_set_callback(&av_log_default_callback);
        });
        // An error for the library, yet nothing is recorded, since it arrives as a debug line and
        // those are still off.
        av_log(nullptr, AV_LOG_ERROR, "Cannot load libcuda.so.%d\n", 1);
        QCOMPARE(lines, QStringList());
        QLoggingCategory::setFilterRules(QStringLiteral("mivora.media.debug=true"));
        av_log(nullptr, AV_LOG_ERROR, "Cannot load libcuda.so.%d\n", 1);
        // av_log passes lines of every level to the callback, so a replacement callback has to
        // drop those above the library's level itself.
        av_log(nullptr, AV_LOG_TRACE, "below the library's own level\n");
        // The leading 0 is QtDebugMsg. The line gains the "libav: " prefix and loses its line
        // break.
        QCOMPARE(lines, QStringList{QStringLiteral("0 mivora.media libav: Cannot load libcuda.so.1")});
    }

    void galleryIsAskedForByItsSwitch_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("asked");
        QTest::newRow("none") << QStringList{"mivora"} << false;
        QTest::newRow("switch") << QStringList{"mivora", "--gallery"} << true;
        QTest::newRow("among others") << QStringList{"mivora", "-style", "fusion", "--gallery"} << true;
        // The first argument is the program's own name and does not count as a switch.
        QTest::newRow("program named so") << QStringList{"--gallery"} << false;
        QTest::newRow("other switch") << QStringList{"mivora", "--gallery-x"} << false;
    }
    void galleryIsAskedForByItsSwitch() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, asked);
        QCOMPARE(MyApp::galleryRequested(arguments), asked);
    }

    // What main() does for --gallery in a release build: the gallery opens with the window, and
    // the shortcut closes and opens it again.
    void gallerySwitchOpensTheGalleryInAnyBuild() {
        MyApp app;
        app.enableGallery(true);
        app.show();
        // Key presses reach a shortcut only while its window is active.
        QVERIFY(QTest::qWaitForWindowActive(&app));
        const QString tag = QStringLiteral("debugGallery");
        QTRY_VERIFY(app.overlays()->isShowing(tag));
        QCOMPARE(app.overlays()->topPanel()->size(), app.size());
        QTest::keyClick(&app, Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(!app.overlays()->isShowing(tag));
        QTest::keyClick(&app, Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(app.overlays()->isShowing(tag));
        app.enableGallery(false); // a second call adds no second shortcut
        // Two shortcuts on the same keys would be ambiguous to Qt, and neither would fire its
        // normal activation.
        QCOMPARE(app.findChildren<QShortcut*>().size(), 1);

        // a page opened from it (a phone-layout tab has no back button) is left from it as well
        QTest::keyClick(&app, Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(!app.overlays()->isShowing(tag));
        app.router()->setAnimationsEnabled(false);
        GetPage phone;
        phone.name = QStringLiteral("/phoneTab");
        phone.page = [] { return new QLabel(QStringLiteral("phone tab")); };
        QVERIFY(app.router()->to(phone));
        QTRY_COMPARE(app.router()->currentRoute(), QStringLiteral("/phoneTab"));
        QTest::keyClick(&app, Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(app.overlays()->isShowing(tag));
        auto* home = app.overlays()->topPanel()->findChild<QAbstractButton*>(
            QStringLiteral("galleryBackToMainWindow"));
        QVERIFY(home);
        home->click();
        QTRY_COMPARE(app.router()->currentRoute(), QStringLiteral("/tabBarPage"));
        // Not retried: the gallery must already be closed once the route is back at the main page.
        QVERIFY(!app.overlays()->isShowing(tag));
    }
};
MIVORA_TEST(TstMyApp)
#include "tst_my_app.moc"
