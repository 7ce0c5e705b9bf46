/*
 * Drives UiLoadImage through its kinds of source and checks the phase it settles in, the pixels it
 * paints and how it handles taps, then follows a tapped preview into the photo gallery.
 * initTestCase fills a local HTTP server and a temporary folder once, and the later tests read
 * their pictures from these two. Most tests build a widget from args(), wait for or read its
 * phase, then grab it and compare single pixels. The gallery tests check the arguments worked out
 * by PhotoViewGalleryArgs::forPreview on their own first, then the page that shows them.
 */
#include "page_window.h"
#include "test_kit.h"

#include "common/base/overlay_host.h"
#include "local_http_server.h"
#include "res/screen_util.h"
#include "widget/dialog_route.h"
#include "widget/photo_view_gallery_page.h"
#include "widget/ui_load_image.h"

#include <QDir>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {
using Phase = UiLoadImage::Phase;
// The 40 by 80 box is not square on purpose of the checks below: the indicator test expects a 40
// by 40 square inside it, and the recolour test uses a picture of exactly this size and probes its
// middle at (20, 40). Changing the box means changing those numbers too.
UiLoadImage::Args args(LoadType type, ImageSource url,
                       QString placeholder = UiLoadImage::kDefaultPlaceholder) {
    UiLoadImage::Args a;
    a.loadType = type;
    a.url = std::move(url);
    a.placeholder = std::move(placeholder);
    a.width = 40;
    a.height = 80;
    return a;
}
// Runs the event loop until the phase matches, for at most 5 seconds, and returns false on
// timeout. It returns at the first match, so it shows that the phase was reached, not that the
// widget stays in it.
bool waitPhase(UiLoadImage& w, Phase p) {
    return QTest::qWaitFor([&] { return w.phase() == p; }, 5000);
}
} // namespace

class TestUiLoadImage : public QObject {
    Q_OBJECT
    LocalHttpServer m_server;
    // Removed with its contents when the test object is destroyed, so files written by one test
    // remain there for the later ones.
    QTemporaryDir m_dir;

private Q_SLOTS:
    // Qt Test runs this once before the first test and before any _data function, which is why the
    // rows below can already use the server's URLs and the folder's paths.
    void initTestCase() {
        ScreenUtil::instance().setLogicalSize(QSizeF(1280, 812));
        m_server.files["/ok.png"] = LocalHttpServer::png(QSize(8, 4), Qt::red);
        // The request for this one succeeds and only the decoding can fail, unlike a path absent
        // from this table, which ends in a 404.
        m_server.files["/broken.png"] = "this is no picture";
        // 5600 x 5600 is 31,360,000 pixels, about 125 MB at four bytes each. The row that loads it
        // expects failed, although the server does deliver the file.
        m_server.files["/huge.gif"] = LocalHttpServer::tinyGif(QSize(5600, 5600));
        m_server.files["/icon.svg"] =
            R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4 4"><rect width="4" height="4" fill="#000"/></svg>)";
        // The pixels are never filled, so tests can rely on this file decoding but not on its
        // colours.
        QImage(6, 6, QImage::Format_RGB32).save(m_dir.filePath("ok.png"));
        // The destructor of f closes the file when this function returns, so the bytes are on disk
        // before a test reads them.
        QFile f(m_dir.filePath("broken.png"));
        f.open(QIODevice::WriteOnly);
        f.write("garbage");
    }

    // Each row gives a source and the phase it must end in. The enums travel as int and are cast
    // back in the test.
    void sourcesEndInTheRightPhase_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("url"); // QString or QByteArray; invalid = absent
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<int>("phase");
        const QString ph = UiLoadImage::kDefaultPlaceholder;
        auto t = [](LoadType l) { return int(l); };
        QTest::newRow("absent network")
            << t(LoadType::network) << QVariant() << ph << int(Phase::placeholder);
        QTest::newRow("empty network")
            << t(LoadType::network) << QVariant(QString()) << ph << int(Phase::placeholder);
        QTest::newRow("file") << t(LoadType::file) << QVariant(m_dir.filePath("ok.png")) << ph
                              << int(Phase::loaded);
        QTest::newRow("broken file") << t(LoadType::file) << QVariant(m_dir.filePath("broken.png")) << ph
                                     << int(Phase::failed);
        // Without a placeholder to fall back on, a broken file ends in empty instead of failed.
        // The same file with the default placeholder, one row up, gives failed.
        QTest::newRow("broken file, no placeholder")
            << t(LoadType::file) << QVariant(m_dir.filePath("broken.png")) << QString() << int(Phase::empty);
        QTest::newRow("missing file")
            << t(LoadType::file) << QVariant(m_dir.filePath("nope.png")) << ph << int(Phase::failed);
        QTest::newRow("asset") << t(LoadType::asset) << QVariant(ph) << ph << int(Phase::loaded);
        QTest::newRow("missing asset")
            << t(LoadType::asset) << QVariant(QStringLiteral("assets/nope.png")) << ph << int(Phase::failed);
        QTest::newRow("memory") << t(LoadType::memory)
                                << QVariant(LocalHttpServer::png(QSize(2, 2), Qt::blue)) << ph
                                << int(Phase::loaded);
        QTest::newRow("bad memory") << t(LoadType::memory) << QVariant(QByteArray("xx")) << ph
                                    << int(Phase::failed);
        QTest::newRow("svg") << t(LoadType::svg)
                             << QVariant(QStringLiteral("assets/images/svg/card/icon_close.svg")) << ph
                             << int(Phase::loaded);
        QTest::newRow("network") << t(LoadType::network) << QVariant(m_server.url("/ok.png")) << ph
                                 << int(Phase::loaded);
        QTest::newRow("network 404") << t(LoadType::network) << QVariant(m_server.url("/missing.png")) << ph
                                     << int(Phase::failed);
        // Also has an empty placeholder, yet a network picture ends in failed where a file ends in
        // empty. The test then expects the grey fill here too, so the fill can't depend on a
        // placeholder being set.
        QTest::newRow("network undecodable") << t(LoadType::network) << QVariant(m_server.url("/broken.png"))
                                             << QString() << int(Phase::failed);
        QTest::newRow("network, huge declared picture")
            << t(LoadType::network) << QVariant(m_server.url("/huge.gif")) << ph << int(Phase::failed);
        // The file behind this file: URL exists and decodes, as the "file" row shows, so the
        // failure comes from the scheme and not from the picture.
        QTest::newRow("network, not http")
            << t(LoadType::network) << QVariant(QUrl::fromLocalFile(m_dir.filePath("ok.png")).toString())
            << ph << int(Phase::failed);
        QTest::newRow("svg network") << t(LoadType::svgNetwork) << QVariant(m_server.url("/icon.svg")) << ph
                                     << int(Phase::loaded);
    }
    void sourcesEndInTheRightPhase() {
        QFETCH(int, type);
        QFETCH(QVariant, url);
        QFETCH(QString, placeholder);
        QFETCH(int, phase);
        // An invalid QVariant matches neither branch and leaves src default-constructed, which is
        // the absent case. An empty QString still has the QString type and takes the first branch,
        // so absent and empty reach the widget as different values.
        ImageSource src;
        if (url.typeId() == QMetaType::QString)
            src = url.toString();
        else if (url.typeId() == QMetaType::QByteArray)
            src = url.toByteArray();
        UiLoadImage w(args(LoadType(type), src, placeholder));
        // On a timeout the message prints the number of the phase the widget was really in.
        QVERIFY2(waitPhase(w, Phase(phase)), qPrintable(QString::number(int(w.phase()))));
        // the box never shows a hole: a failed picture paints the grey placeholder fill
        if (Phase(phase) == Phase::failed || Phase(phase) == Phase::placeholder) {
            // grab() paints the widget into a pixmap without showing it. Rows that end in loaded
            // or empty skip this check.
            const QImage g = w.grab().toImage();
            QCOMPARE(g.pixel(1, 1), UiLoadImage::kPlaceholderFill);
        }
    }

    void absentSourceDownloadsNothing() {
        // The server is shared and earlier tests have raised its counter, so only the difference
        // counts. The 50 ms wait runs the event loop, giving a wrongly started request time to
        // arrive.
        const int before = m_server.requests;
        UiLoadImage w(args(LoadType::network, QString()));
        QTest::qWait(50);
        QCOMPARE(m_server.requests, before);
    }

    void progressIndicatorSitsInASquareOfTheWidth() {
        auto a = args(LoadType::network, m_server.url("/ok.png?slow"));
        auto* ind = new QWidget;
        ind->setFixedSize(10, 10);
        a.progressIndicator = ind;
        UiLoadImage w(a);
        w.show();
        // Read before the test waits for anything, while the request is still open.
        QCOMPARE(w.phase(), Phase::loading);
        QVERIFY(ind->isVisible());
        // QRect halves in integers, so the centre of the 40 by 40 square is (19, 19), which the 10
        // by 10 indicator meets at position (15, 15). Centring in the full 40 by 80 box would give
        // y = 39, so this also proves the square sits at the top.
        QCOMPARE(ind->geometry().center(), QRect(0, 0, 40, 40).center());
        QVERIFY(waitPhase(w, Phase::failed)); // unknown path: 404
        // The indicator is read after loading has ended, so the widget has to hide it and must not
        // delete it at that point.
        QVERIFY(!ind->isVisible());
    }

    // The same tint is given to both kinds of picture: the red SVG comes out as opaque 0x333333,
    // while the red PNG keeps 0xFFFF0000 even with color set.
    void svgIsRecolouredAssetIsNot() {
        const QImage svg = UiLoadImage::renderSvg(
            R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4 4"><rect width="4" height="4" fill="#ff0000"/></svg>)",
            QSize(8, 8), QColor(0x33, 0x33, 0x33));
        QCOMPARE(svg.pixel(4, 4), 0xFF333333u);
        auto a = args(LoadType::memory, LocalHttpServer::png(QSize(40, 80), Qt::red));
        a.color = QColor(0x33, 0x33, 0x33);
        UiLoadImage w(a);
        // There is no wait before this grab, so a memory source has to be decoded by the time it
        // is painted.
        QCOMPARE(w.grab().toImage().pixel(20, 40), 0xFFFF0000u);
    }

    void svgIconIsSizedTintedAndLetsTapsThrough_data() {
        QTest::addColumn<QColor>("tint"); // invalid: none
        QTest::addColumn<QRgb>("centre");
        QTest::newRow("own colour") << QColor() << QRgb(0xFFFF0000);
        QTest::newRow("tinted") << QColor(0x57, 0x6B, 0x95) << QRgb(0xFF576B95);
    }
    void svgIconIsSizedTintedAndLetsTapsThrough() {
        QFETCH(QColor, tint);
        QFETCH(QRgb, centre);
        // a loose file beside the working folder stands in for a packaged icon (no raw string
        // literal here: moc misreads it and leaves the class without its meta-object)
        const QString before = QDir::currentPath();
        // The icon is asked for by its bare file name, which resolves against the working folder.
        QVERIFY(QDir::setCurrent(m_dir.path()));
        // QVERIFY and QCOMPARE leave the function on failure, so the old folder is restored by a
        // guard. Otherwise one failed check would leave later tests in the wrong folder.
        const auto restore = qScopeGuard([before] { QDir::setCurrent(before); });
        QFile f(m_dir.filePath(QStringLiteral("red_square.svg")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 4 4'>"
                "<rect width='4' height='4' fill='#ff0000'/></svg>");
        // Flushes the bytes to disk before svgIcon reads them. f itself lives until the end of the
        // test.
        f.close();
        QWidget parent;
        UiLoadImage* icon = UiLoadImage::svgIcon(QStringLiteral("red_square.svg"), 20, &parent,
                                                 tint.isValid() ? std::optional<QColor>(tint) : std::nullopt);
        QCOMPARE(icon->parentWidget(), &parent);
        QCOMPARE(icon->size(), QSize(Wi(20), Wi(20)));
        QVERIFY(icon->testAttribute(Qt::WA_TransparentForMouseEvents));
        // Checked without waitPhase: a packaged icon must be loaded as soon as svgIcon returns.
        QCOMPARE(icon->phase(), Phase::loaded);
        QCOMPARE(icon->grab().toImage().pixel(Wi(10), Wi(10)), centre);
    }

    // With this attribute Qt sends mouse events to whatever lies beneath the widget. A preview
    // must not carry it, because it needs the click itself to open the gallery.
    void tapsPassThroughUnlessPreview() {
        UiLoadImage plain(args(LoadType::asset, UiLoadImage::kDefaultPlaceholder));
        QVERIFY(plain.testAttribute(Qt::WA_TransparentForMouseEvents));
        auto a = args(LoadType::asset, UiLoadImage::kDefaultPlaceholder);
        a.isPreview = true;
        UiLoadImage preview(a);
        QVERIFY(!preview.testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    // The rows cover how forPreview picks the mode, the start page and the load type from the list
    // and the index.
    void galleryArgs_data() {
        QTest::addColumn<int>("previews");     // -1: no list
        QTest::addColumn<int>("initialIndex"); // -1: none
        QTest::addColumn<bool>("absentUrl");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("loadType");
        // With nothing to show, the placeholder becomes the picture. It is a packaged file, so the
        // load type has to change from network to asset.
        QTest::newRow("no list, no url")
            << -1 << -1 << true << int(PhotoViewType::single) << 0 << int(LoadType::asset);
        // One entry is shown as a single picture and the index 3 is dropped to 0.
        QTest::newRow("one entry") << 1 << 3 << false << int(PhotoViewType::single) << 0
                                   << int(LoadType::network);
        QTest::newRow("four, index 2")
            << 4 << 2 << false << int(PhotoViewType::gallery) << 2 << int(LoadType::network);
        QTest::newRow("four, no index")
            << 4 << -1 << false << int(PhotoViewType::gallery) << 0 << int(LoadType::network);
        // Index 9 in a list of three is held to the last valid index, 2.
        QTest::newRow("index past the end")
            << 3 << 9 << false << int(PhotoViewType::gallery) << 2 << int(LoadType::network);
    }
    void galleryArgs() {
        QFETCH(int, previews);
        QFETCH(int, initialIndex);
        QFETCH(bool, absentUrl);
        QFETCH(int, mode);
        QFETCH(int, start);
        QFETCH(int, loadType);
        // Stays without a value for -1, which tells "no list" apart from a list with no entries.
        std::optional<QList<ImageSource>> list;
        if (previews >= 0) {
            list.emplace();
            for (int i = 0; i < previews; ++i)
                list->append(QStringLiteral("http://127.0.0.1/%1.png").arg(i));
        }
        ImageSource url = absentUrl ? ImageSource() : ImageSource(QStringLiteral("http://127.0.0.1/t.png"));
        // The load type passed in is network for each row, so asset in the result can only come
        // from forPreview.
        const auto a = PhotoViewGalleryArgs::forPreview(
            url, UiLoadImage::kDefaultPlaceholder, LoadType::network, list, std::nullopt,
            initialIndex < 0 ? std::nullopt : std::optional<int>(initialIndex));
        QCOMPARE(int(a.photoViewType), mode);
        QCOMPARE(a.initialIndex, start);
        QCOMPARE(int(a.loadType), loadType);
        if (absentUrl)
            QCOMPARE(std::get<QString>(a.images.front()), UiLoadImage::kDefaultPlaceholder);
    }

    void galleryCountsAndPages() {
        testkit::PageWindow window(QSize(1280, 812));
        // A static switch that stays off after this test. The checks below look at the overlay
        // right after each click, without waiting for an animation.
        DialogRoute::animationsEnabled = false;
        QList<ImageSource> four;
        // Widths of 20 to 23 make the four pictures differ from one another.
        for (int i = 0; i < 4; ++i)
            four << ImageSource(LocalHttpServer::png(QSize(20 + i, 10), Qt::green));
        auto a = args(LoadType::memory, four.front());
        a.isPreview = true;
        a.previewList = four;
        a.initialIndex = 2;
        UiLoadImage w(a, window.window());
        w.show();
        QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(5, 5));
        // The cast gives null when the top panel is another type or there is none, and the next
        // line stops the test before page is used.
        auto* page = qobject_cast<PhotoViewGalleryPage*>(window.overlays()->topPanel());
        QVERIFY(page);
        QCOMPARE(page->size(), window.window()->size());
        // The counter is one-based and the index zero-based: initialIndex 2 reads as "3/4", and
        // index 3 as "4/4".
        QCOMPARE(page->counterText(), QStringLiteral("3/4"));
        QTest::keyClick(page, Qt::Key_Right);
        QCOMPARE(page->counterText(), QStringLiteral("4/4"));
        QTest::keyClick(page, Qt::Key_Right); // no page after the last
        QCOMPARE(page->currentIndex(), 3);
        page->grab().save(testkit::outputDir() + "/photo_view_gallery.png");
        // a tap on the counter bar stays, a tap on the picture closes
        QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(640, 5));
        QVERIFY(window.overlays()->hasOverlay());
        // After this click only the overlay host is asked, since the page may have gone with its
        // overlay.
        QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(640, 400));
        QVERIFY(!window.overlays()->hasOverlay());
    }

    void singlePictureHasNoCounter() {
        // An index of 1 without a list must fall back to 0. The page is built here on its own,
        // with no window or overlay host around it.
        PhotoViewGalleryPage page(
            PhotoViewGalleryArgs::forPreview(ImageSource(), UiLoadImage::kDefaultPlaceholder,
                                             LoadType::network, std::nullopt, std::nullopt, 1));
        QCOMPARE(page.currentIndex(), 0);
        QVERIFY(!page.hasCounter());
        QCOMPARE(page.args().loadType, LoadType::asset);
    }
};

MIVORA_TEST(TestUiLoadImage)
#include "tst_ui_load_image.moc"
