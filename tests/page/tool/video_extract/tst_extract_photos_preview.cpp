/*
 * Checks the picture preview on two levels: its logic alone, with toasts, loading calls and the
 * save dialog replaced by recorders, and the desktop and phone pages laid out in a test window.
 * The logic tests fetch pictures from a local HTTP server, run save() or saveAll(), then compare
 * what was offered, toasted and requested. Controllers sit in a registry that outlives a single
 * page and is keyed by tag, so both classes empty it after each test. Every logic here is marked
 * ready before it is asked to save.
 */
#include "../../../common/http/net_fixture.h"
#include "page_window.h"
#include "test_kit.h"

#include "common/base/overlay_host.h"
#include "common/router/router.h"
#include "page/tool/tool_routes.h"
#include "page/tool/video_extract/extract_photos_preview/extract_photos_preview_logic.h"
#include "page/tool/video_extract/extract_photos_preview/extract_photos_preview_pages.h"
#include "page/tool/video_extract/extract_photos_preview/preview_gallery.h"
#include "res/screen_util.h"

#include "common/utils/file_dialogs.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <atomic>

namespace {
// Encodes a plain 40 by 30 picture in memory, so the bytes carry the real signature of the format
// and the type can be told from content alone.
QByteArray pictureBytes(const char* format, QColor colour) {
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return out;
}

// Pictures by path, a 404 for the rest, an HTML page at /page.html.
struct PictureServer {
    // Atomic because the test sets it while the handler reads it on a server thread. Zero answers
    // at once; a positive value keeps a request in flight for that long.
    std::atomic<int> delayMs{0};
    TestServer server{[this](const httplib::Request& req, httplib::Response& res) {
        if (delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
        if (req.path == "/a.png")
            reply(res, 200, png.toStdString(), "image/png");
        else if (req.path == "/b.jpg")
            reply(res, 200, jpg.toStdString(), "image/jpeg");
        else if (req.path == "/c.png")
            reply(res, 200, png.toStdString(), "image/png");
        else if (req.path == "/page.html")
            reply(res, 200, "<html><body>not a picture</body></html>", "text/html");
        else
            reply(res, 404, "missing", "text/plain");
    }};
    QByteArray png = pictureBytes("PNG", Qt::red);
    QByteArray jpg = pictureBytes("JPEG", Qt::blue);
    QString url(const char* path) const { return server.url() + QString::fromLatin1(path); }
};

// The save dialog's answers, one per call (true saves), and what it was offered.
struct Saves {
    // Taken from the front, one per dialog. Once the list is empty each further dialog counts as
    // saved, so a test that leaves it alone has every save accepted.
    QList<bool> answers;
    QStringList extensions;
    QList<QByteArray> bytes;
    // The hooks keep references to this object and to env, so both must outlive any logic built
    // from them.
    ExtractPhotosPreviewActions deps(NetEnv& env) {
        ExtractPhotosPreviewActions d;
        d.toast = [&env](const QString& t) { env.toasts << t; };
        d.showLoading = [&env] { ++env.loadingShown; };
        d.dismissLoading = [&env] { ++env.loadingDismissed; };
        d.saveImage = [this](QByteArray b, QString ext) -> QCoro::Task<bool> {
            extensions << ext;
            bytes << b;
            co_return answers.isEmpty() ? true : answers.takeFirst();
        };
        return d;
    }
};

// The type key is left out unless a value is given, which lets a test tell a missing type from an
// explicit one. The logic reads a missing type as 0, as routeArgumentsWhenNoneWereGiven shows.
QVariantMap args(const QStringList& urls, std::optional<int> type = std::nullopt, int index = 0) {
    QVariantMap m{{"index", index}, {"urlList", QVariant(urls)}};
    if (type)
        m.insert("type", *type);
    return m;
}
} // namespace

// Saving one picture or all of them: the guard, the dialog per picture, the stop at the first
// unsaved one, the picture's own file type, and the plain download.
class TstExtractPhotosPreviewLogic : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Get::removeAll(); }

    void imageExtension_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("extension");
        QTest::newRow("png") << pictureBytes("PNG", Qt::red) << ".png";
        QTest::newRow("jpeg") << pictureBytes("JPEG", Qt::red) << ".jpg";
        // The length is spelled out because the data holds zero bytes: 4 for RIFF, 4 for the size
        // field and 8 for the rest make 16. Without it the array would end at the first zero,
        // after 5 bytes, and the WEBP mark would be lost.
        QTest::newRow("webp") << QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16) << ".webp";
        QTest::newRow("gif") << QByteArray("GIF89a\x01\0\x01\0", 10) << ".gif";
        // A bitmap is still a picture, so it gets the default extension, while the two rows below
        // get none at all and count as a failed recognition.
        QTest::newRow("bitmap keeps .png") << pictureBytes("BMP", Qt::red) << ".png";
        QTest::newRow("html is no picture") << QByteArray("<html></html>") << "";
        QTest::newRow("nothing") << QByteArray() << "";
    }
    void imageExtension() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, extension);
        // A missing result is turned into an empty string, so the rows can write "" for content
        // that is no picture.
        QCOMPARE(ExtractPhotosPreviewLogic::imageExtension(bytes).value_or(QString()), extension);
    }

    void saveKeepsThePicturesTypeAndSendsNoCredentials() {
        // The environment holds a token on purpose: the header checks at the end would prove
        // nothing if there were no credentials to leak into the request.
        NetEnv env(QStringLiteral("secret-token"));
        PictureServer pics;
        Saves saves;
        // the real save: the dialog's suggestion and the file written
        QTemporaryDir target;
        QString suggested;
        // Stands in for the system dialog, process wide. A different title gets an empty path, so
        // nothing lands in the target folder and opening saved.jpg below fails.
        FileDialogs::saveFile = [&](const QString& title, const QString& start, const QString&) {
            suggested = start;
            return title == QStringLiteral("请选择保存路径") ? target.filePath("saved.jpg") : QString();
        };
        ExtractPhotosPreviewActions deps = saves.deps(env);
        // Clearing the recorder makes the logic fall back to its own save, which goes through
        // FileDialogs::saveFile. The toast and loading hooks stay replaced.
        deps.saveImage = {};
        ExtractPhotosPreviewLogic logic(args({pics.url("/a.png"), pics.url("/b.jpg")}), deps);
        logic.onInit();
        logic.markReady();
        // Moves to the second picture, so the .jpg name and the blue bytes also prove that save()
        // follows the current page and not the first entry.
        logic.onPageChanged(1);
        testkit::waitFor(logic.save());
        // Reset before the first check, because a failing QVERIFY returns from the function and
        // would leave the hook pointing at locals that are gone.
        FileDialogs::saveFile = nullptr;
        // The suggested name is exactly 13 digits plus the extension found from the bytes,
        // directly after a slash.
        QVERIFY2(QRegularExpression("/\\d{13}\\.jpg$").match(suggested).hasMatch(), qPrintable(suggested));
        QFile saved(target.filePath("saved.jpg"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), pics.jpg); // handed on unchanged
        QCOMPARE(env.toasts, QStringList{"图片已保存"});
        QCOMPARE(env.loadingShown, env.loadingDismissed);
        QVERIFY(!logic.state.isSaving);
        const auto seen = pics.server.seen();
        // One request for a list of two: save() downloads the current picture only.
        QCOMPARE(seen.size(), size_t(1));
        QVERIFY(!seen[0].headers.count("Authorization"));
        QVERIFY(!seen[0].headers.count("Cookie"));
        // Both spellings are looked up, so the check holds whether or not the header map ignores
        // case.
        QVERIFY(!seen[0].headers.count("authorization"));
    }

    void failuresEndTheRunWithoutAnOverlay_data() {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("toasts");
        QTest::newRow("no picture at all") << QStringList{} << 0 << QStringList{};
        // An empty entry ends silently like an empty list, whereas text that is no usable address
        // is reported as a failed download.
        QTest::newRow("an empty entry") << QStringList{""} << 0 << QStringList{};
        QTest::newRow("an entry that is no address")
            << QStringList{"not an address"} << 0 << QStringList{"图片下载失败"};
        // A local path must be refused like any other bad address, so that a picture list cannot
        // make the preview read a file from the disk.
        QTest::newRow("a local path") << QStringList{"/etc/passwd"} << 0 << QStringList{"图片下载失败"};
        QTest::newRow("404") << QStringList{"/missing.png"} << 0 << QStringList{"图片下载失败"};
        // The status is 200 here, so only a look at the content can tell that this is no picture.
        QTest::newRow("a page served as a picture")
            << QStringList{"/page.html"} << 0 << QStringList{"图片下载失败"};
    }
    void failuresEndTheRunWithoutAnOverlay() {
        QFETCH(QStringList, paths);
        QFETCH(int, index);
        QFETCH(QStringList, toasts);
        NetEnv env;
        PictureServer pics;
        Saves saves;
        QStringList urls;
        // Paths meant for the server get its address in front, so /missing.png becomes a full URL
        // that answers 404. The empty entry, the plain text and /etc/passwd are passed on as
        // written.
        for (const QString& p : paths)
            urls << (p.startsWith('/') && p != "/etc/passwd" ? pics.url(p.toLatin1().constData()) : p);
        ExtractPhotosPreviewLogic logic(args(urls, std::nullopt, index), saves.deps(env));
        logic.onInit();
        logic.markReady();
        testkit::waitFor(logic.save());
        QVERIFY(saves.extensions.isEmpty()); // nothing offered, nothing written
        QCOMPARE(env.toasts, toasts);
        // Equal counts mean that each overlay shown was taken down again. They also match at 0 and
        // 0, when a run ends before showing one.
        QCOMPARE(env.loadingShown, env.loadingDismissed);
        QVERIFY(!logic.state.isSaving);
    }

    void aSecondTapWhileSavingDoesNothing() {
        NetEnv env;
        PictureServer pics;
        // Holds the first reply back long enough for the later taps to arrive while the download
        // is still running.
        pics.delayMs = 200;
        Saves saves;
        ExtractPhotosPreviewLogic logic(args({pics.url("/a.png")}), saves.deps(env));
        logic.markReady();
        logic.onSave();
        // The flag has to be up as soon as onSave() returns, before any reply; otherwise the next
        // tap would slip past the guard.
        QVERIFY(logic.state.isSaving);
        logic.onSave();
        // The guard is shared: saving all is refused as well while a single save is running.
        logic.onSaveAllTap();
        QTRY_VERIFY(!logic.state.isSaving);
        QCOMPARE(saves.extensions.size(), 1);
        QCOMPARE(pics.server.seen().size(), size_t(1));
    }

    void saveAllStopsAtTheFirstUnsavedPicture() {
        NetEnv env;
        PictureServer pics;
        Saves saves;
        // The first dialog saves, the second is refused, and the third answer must stay unused
        // because the run ends at the refusal.
        saves.answers = {true, false, true};
        ExtractPhotosPreviewLogic logic(args({pics.url("/a.png"), pics.url("/b.jpg"), pics.url("/c.png")}),
                                        saves.deps(env));
        logic.markReady();
        testkit::waitFor(logic.saveAll());
        QCOMPARE(saves.extensions, (QStringList{".png", ".jpg"})); // the third never offered
        QVERIFY(!env.toasts.contains("图片已保存"));
        QCOMPARE(env.loadingShown, env.loadingDismissed);

        // Drops the leftover answer, so the second run has all three dialogs accepted.
        saves.answers.clear();
        saves.extensions.clear();
        testkit::waitFor(logic.saveAll());
        QCOMPARE(saves.extensions.size(), 3);
        // Only the last toast is compared, since the list still holds whatever the first run
        // added.
        QCOMPARE(env.toasts.last(), QString("图片已保存"));

        // an entry that is no address ends the run as a failed download
        saves.extensions.clear();
        env.toasts.clear();
        ExtractPhotosPreviewLogic bad(args({pics.url("/a.png"), "not an address", pics.url("/c.png")}),
                                      saves.deps(env));
        bad.markReady();
        testkit::waitFor(bad.saveAll());
        // The first picture is offered, the second entry fails, and the valid third one is not
        // tried.
        QCOMPARE(saves.extensions.size(), 1);
        QCOMPARE(env.toasts, QStringList{"图片下载失败"});
        QCOMPARE(env.loadingShown, env.loadingDismissed);
    }

    void closingDuringSaveAllOffersNoMoreDialogs() {
        NetEnv env;
        PictureServer pics;
        Saves saves;
        // A guarded pointer, so the hook can delete the logic and the test can see that it is
        // gone. The hook captures it by reference because the object is created only after the
        // hook is set.
        QPointer<ExtractPhotosPreviewLogic> logic;
        ExtractPhotosPreviewActions d = saves.deps(env);
        d.saveImage = [&saves, &logic](QByteArray, QString ext) -> QCoro::Task<bool> {
            saves.extensions << ext;
            // The captures are used up before this point. The closure may die together with the
            // logic, so nothing after the delete may touch them.
            delete logic.data(); // the preview closes while the first dialog is open
            co_return true;
        };
        logic = new ExtractPhotosPreviewLogic(args({pics.url("/a.png"), pics.url("/b.jpg")}), d);
        logic->markReady();
        // The coroutine resumes after its own object was deleted. It has to notice that, skip the
        // second picture and the success toast, and still dismiss the loading overlay.
        testkit::waitFor(logic->saveAll());
        QVERIFY(!logic);
        QCOMPARE(saves.extensions.size(), 1);
        QVERIFY(env.toasts.isEmpty());
        QCOMPARE(env.loadingShown, env.loadingDismissed);
    }

    void routeArgumentsWhenNoneWereGiven() {
        ExtractPhotosPreviewActions d;
        d.routeArguments = [] {
            return QVariant(args({"http://h/a.png", "http://h/b.png"}, std::nullopt, 1));
        };
        // With no arguments passed in, the logic has to ask the routeArguments hook for them.
        ExtractPhotosPreviewLogic logic(std::nullopt, d);
        logic.onInit();
        logic.markReady();
        QCOMPARE(logic.initialPage(), 1);
        QCOMPARE(logic.state.index, 1);
        QCOMPARE(logic.state.type, 0);
        QCOMPARE(logic.urlList().size(), 2);
    }
};

// The desktop and phone pages: titles and buttons per case, the arrows, the tag, grabs.
class TstExtractPhotosPreviewPages : public QObject {
    Q_OBJECT

    std::unique_ptr<testkit::PageWindow> m_window;
    void openWindow(int width) {
        m_window = std::make_unique<testkit::PageWindow>(testkit::PageWindow::designSize(width));
    }
    // Shows a page and waits up to two seconds for its logic to be ready, then lets pending events
    // run so that buttons and titles are in place. The result of the wait is dropped.
    template <class P> P* add(P* page) {
        m_window->setContent(page);
        // the checks that follow fail on a page that never got ready
        (void)QTest::qWaitFor([page] { return page->previewLogic() && page->previewLogic()->isReady(); },
                              2000);
        QCoreApplication::processEvents();
        return page;
    }

private Q_SLOTS:
    void cleanup() {
        // The window goes first, so pages are destroyed while the controllers they use are still
        // registered.
        m_window.reset();
        Get::removeAll();
    }

    void titlesAndButtons_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<bool>("arrows");
        // With one picture or none the title is fixed and there are no arrows; the counter and the
        // second button appear only from several pictures on. Type 1 swaps the single-picture
        // button for 下载图片.
        QTest::newRow("one picture") << 1 << 0 << "图片预览" << QStringList{"下载单张"} << false;
        QTest::newRow("three pictures") << 3 << 0 << "（1/3）" << QStringList{"下载单张", "下载图片"} << true;
        QTest::newRow("no picture") << 0 << 0 << "图片预览" << QStringList{"下载单张"} << false;
        QTest::newRow("cut-out result") << 1 << 1 << "图片预览" << QStringList{"下载图片"} << false;
    }
    void titlesAndButtons() {
        QFETCH(int, count);
        QFETCH(int, type);
        QFETCH(QString, title);
        QFETCH(QStringList, buttons);
        QFETCH(bool, arrows);
        openWindow(1280);
        QStringList urls;
        for (int i = 0; i < count; ++i)
            urls << QStringLiteral("http://127.0.0.1:1/%1.png").arg(i);
        // Type 0 is passed as a missing type, so these rows also cover callers that never set one.
        auto* page = add(new ExtractPhotosPreviewDesktopPage(
            args(urls, type == 0 ? std::nullopt : std::optional<int>(type)), "video_extraction"));
        QCOMPARE(page->titleText(), title);
        QStringList shown;
        // Labels are tried in a fixed order and a missing button gives null, so shown lists
        // exactly the buttons present, in the order the rows use.
        for (const QString& label : {QStringLiteral("下载单张"), QStringLiteral("下载图片")})
            if (QAbstractButton* b = page->button(label)) {
                shown << label;
                QCOMPARE(b->size(), QSize(Wi(102), Wi(31)));
            }
        QCOMPARE(shown, buttons);
        QCOMPARE(page->leftArrow() != nullptr, arrows);
        QCOMPARE(page->rightArrow() != nullptr, arrows);
    }

    void arrowsMoveAPageAndStopAtTheEnds() {
        openWindow(1280);
        auto* page = add(new ExtractPhotosPreviewDesktopPage(
            args({"http://127.0.0.1:1/a.png", "http://127.0.0.1:1/b.png", "http://127.0.0.1:1/c.png"}),
            "matting"));
        QVERIFY(page->leftArrow()->width() >= 82 && page->leftArrow()->height() >= 82);
        QTest::mouseClick(page->leftArrow(), Qt::LeftButton);
        // At the first picture the left arrow stays clickable but starts no movement, and the
        // index remains 0.
        QVERIFY(!page->gallery()->isAnimating());
        QCOMPARE(page->previewLogic()->state.index, 0);
        QTest::mouseClick(page->rightArrow(), Qt::LeftButton);
        QVERIFY(page->gallery()->isAnimating());
        // The index and the title change with the click, not at the end of the animation: index 1
        // already reads 2/3 while the gallery is moving.
        QCOMPARE(page->previewLogic()->state.index, 1);
        QCOMPARE(page->titleText(), QString("（2/3）"));
        // Waits for the movement to finish, so the next click starts from a gallery at rest.
        QTRY_VERIFY(!page->gallery()->isAnimating());
        QTest::mouseClick(page->rightArrow(), Qt::LeftButton);
        QTRY_VERIFY(!page->gallery()->isAnimating());
        QCOMPARE(page->previewLogic()->state.index, 2);
        QTest::mouseClick(page->rightArrow(), Qt::LeftButton);
        QVERIFY(!page->gallery()->isAnimating());
        QCOMPARE(page->previewLogic()->state.index, 2);
        QCOMPARE(page->titleText(), QString("（3/3）"));
    }

    void quitRemovesOnlyItsOwnController() {
        openWindow(1280);
        QString hidden;
        ExtractPhotosPreviewDesktopPage::Deps deps;
        deps.hideToolResult = [&](const QString& tool) { hidden = tool; };
        auto* links = add(
            new ExtractPhotosPreviewDesktopPage(args({"http://h/a.png"}), "video_extraction", nullptr, deps));
        // The first page is still used after this, so the test relies on setContent() not deleting
        // the page shown before. The two tags keep the controllers apart.
        auto* cutout =
            add(new ExtractPhotosPreviewDesktopPage(args({"http://h/b.png"}, 1), "matting", nullptr, deps));
        QVERIFY(links->previewLogic() != cutout->previewLogic());
        QTest::mouseClick(cutout->findChild<QAbstractButton*>("quit"), Qt::LeftButton);
        // The hook receives the tag of the page that was quit, which tells the owner which tool's
        // result to hide.
        QCOMPARE(hidden, QString("matting"));
        QVERIFY(!Get::find<ExtractPhotosPreviewLogic>("matting"));
        QVERIFY(Get::find<ExtractPhotosPreviewLogic>("video_extraction"));
        // a page laid again over the same panel shows the controller it left
        delete links;
        auto* again =
            add(new ExtractPhotosPreviewDesktopPage(args({"http://h/other.png"}), "video_extraction"));
        // Deleting a page does not remove its controller. The new page finds the one under the
        // same tag, so the old list wins over the arguments just passed.
        QCOMPARE(again->previewLogic()->urlList(), QStringList{"http://h/a.png"});
    }

    void phonePageTitlesAndButtons() {
        testkit::PageWindow window(testkit::withHome(ToolPages::pages()), "/home", QSize(640, 406));
        Router* router = window.router();
        // Without animations the new page is current right after toNamed(), so open() can read it
        // at once.
        router->setAnimationsEnabled(false);
        auto open = [&](const QStringList& urls) {
            router->toNamed(ToolRoutes::extractPhotosPreviewPage.path, args(urls));
            // Gives null if the route leads to some other page. The wait is then skipped and the
            // caller's QVERIFY reports it.
            auto* page = qobject_cast<ExtractPhotosPreviewPage*>(router->currentPage());
            if (page)
                (void)QTest::qWaitFor(
                    [page] { return page->previewLogic() && page->previewLogic()->isReady(); }, 2000);
            QCoreApplication::processEvents();
            return page;
        };
        auto* page =
            open({"http://127.0.0.1:1/a.png", "http://127.0.0.1:1/b.png", "http://127.0.0.1:1/c.png"});
        QVERIFY(page);
        QCOMPARE(page->titleText(), QString("1/3"));
        QVERIFY(page->button("保存单张") && page->button("保存全部") && !page->button("保存图片"));
        router->pop();
        page = open({"http://127.0.0.1:1/a.png"});
        QVERIFY(page);
        QCOMPARE(page->titleText(), QString("图片预览"));
        // A single picture has one save button with its own label and a fixed title instead of
        // 1/1.
        QVERIFY(!page->button("保存单张") && page->button("保存图片"));
    }

    void grabsAtTwoWidths_data() { testkit::widthRows(); }
    void grabsAtTwoWidths() {
        QFETCH(int, width);
        PictureServer pics;
        openWindow(width);
        auto* page = add(new ExtractPhotosPreviewDesktopPage(args({pics.url("/a.png"), pics.url("/b.jpg")}),
                                                             "video_extraction"));
        // Waits until the first picture has arrived, so the grab shows it and not an empty
        // gallery.
        QTRY_VERIFY(page->gallery()->hasPicture(0));
        // The width is part of the name, so the rows do not overwrite each other. The check covers
        // writing the image, not its content.
        QVERIFY(m_window->window()->grab().save(testkit::outputDir() +
                                                QString("/photos_preview_desktop_%1.png").arg(width)));
    }
};

// Both classes declare Q_OBJECT in a source file, so the moc output has to be included below them.
MIVORA_TEST(TstExtractPhotosPreviewLogic)
MIVORA_TEST(TstExtractPhotosPreviewPages)
#include "tst_extract_photos_preview.moc"
