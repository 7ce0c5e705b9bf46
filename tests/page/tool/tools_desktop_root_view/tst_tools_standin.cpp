// The three tool runs end to end against the stand-in service: a picked picture goes up to its
// storage, the service's tools answer, and each panel reaches its preview or editor with the real
// result, which the preview can save. Skipped when the stand-in's tool worker is not installed.
#include "app_session.h"
#include "common/api/api_service.h"
#include "common/api/api_user_provider.h"
#include "common/utils/picked_files.h"
#include "net_fixture.h"
#include "page/tool/tools_desktop_root_view/tools_desktop_root_view_logic.h"
#include "page/tool/video_extract/extract_photos_preview/extract_photos_preview_logic.h"
#include "service_process.h"
#include "space_upload.h"
#include "test_kit.h"

#include <QPainter>

namespace {

// A POST that waits long: the first job of a tool loads its models.
testkit::Reply standinSlowPost(testkit::ServiceProcess& service, const std::string& path,
                               const testkit::Json& body, const std::string& token) {
    httplib::Client client("127.0.0.1", service.port());
    // The two time-outs differ on purpose: a service that is not there is noticed within seconds,
    // while one that has accepted the request may take minutes over its first job.
    client.set_connection_timeout(5);
    client.set_read_timeout(300);
    auto r = client.Post(("/api" + path).c_str(), {{"Authorization", "Bearer " + token}}, body.dump(),
                         "application/json");
    testkit::Reply reply;
    // The result is empty when the request itself failed; the reply then goes back as it was
    // constructed.
    if (r) {
        reply.status = r->status;
        // With exceptions switched off, a body that is not JSON gives a discarded value instead of
        // throwing through the test.
        reply.body = testkit::Json::parse(r->body, nullptr, false);
    }
    return reply;
}

// Song titles, one per row, as a phone screenshot shows them.
QImage standinSongScreenshot(const QStringList& titles) {
    // Each title gets a row of 90 with a margin of 30 above and below. Four titles make 4 * 90 +
    // 60 = 420, and the last row runs from 30 + 3 * 90 = 300 to 390.
    QImage image(720, 90 * titles.size() + 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    // A size in pixels keeps the letters equally tall on every screen resolution, so the
    // recognition gets the same picture everywhere.
    font.setPixelSize(36);
    p.setFont(font);
    p.setPen(QColor("#222222"));
    for (int i = 0; i < titles.size(); ++i)
        p.drawText(QRectF(60, 30 + i * 90, 600, 90), Qt::AlignVCenter | Qt::AlignLeft, titles[i]);
    return image;
}

// A red disc on a striped blue background.
QImage standinMattingPicture() {
    // The disc has its centre at (200, 220) and a radius of 110, so it covers 90 to 310 across and
    // 110 to 330 down. The matting test relies on this: (5, 5) is background, and the point at 50%
    // of the width and 55% of the height is the centre of the disc.
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(QColor("#6aa0d8"));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int x = 0; x < 400; x += 40)
        p.fillRect(QRect(x, 0, 20, 400), QColor("#7fb2e0"));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#e84c3d"));
    p.drawEllipse(QPointF(200, 220), 110, 110);
    return image;
}

// The path is taken by value so that it lives in the coroutine frame and does not depend on the
// caller's string.
QCoro::Task<Picked<FilesEntity>> standinPicked(QString path) {
    FilesEntity f;
    f.file = path;
    co_return Picked<FilesEntity>{f, {}};
}

} // namespace

class TstToolsStandin : public QObject {
    Q_OBJECT
    testkit::ServiceProcess m_service;
    // Set once in initTestCase(); each test builds its NetEnv from it, so all of them act as the
    // same user.
    std::string m_token;
    QTemporaryDir m_dir;

    // The real flows, with a picker that hands over path and toasts kept for the test.
    ToolsDesktopRootViewLogic& panel(const QString& tool, const QString& picked, QStringList* toasts) {
        ToolFlowActions d;
        d.pickImage = [picked] { return standinPicked(picked); };
        // Both kinds of toast go into one list, so an empty list proves that neither was shown.
        // The lambdas keep the bare pointer, so the list must outlive each run started through the
        // returned logic.
        d.toast = [toasts](const QString& t) { *toasts << t; };
        d.errorToast = [toasts](const QString& t) { *toasts << t; };
        return ToolsDesktopRootViewLogic::registerFor(tool, d);
    }

    // The app is pointed at the service before the user is fetched, and the fetched user is stored
    // before the login flag goes up. The parameter itself is not used, but it obliges the caller
    // to have a NetEnv in place first. QVERIFY returns from this helper alone, and the calling
    // test carries on.
    void signIn(NetEnv& env) {
        testkit::pointAppAt(m_service);
        Get::put<ApiService>(std::make_unique<ApiService>());
        const auto user = testkit::waitFor(RestUserProvider().getUserInfo());
        QVERIFY(user);
        GlobalBloc::to().state().userInfo.set(UserModelEntity::fromJson(*user));
        GlobalBloc::to().state().isLogin.set(true);
        (void)env;
    }

    // Gives an empty path when the picture could not be written; the file is registered as picked
    // only once it exists.
    QString savePicture(const QString& name, const QImage& image) {
        const QString path = m_dir.filePath(name);
        if (!image.save(path))
            return {};
        PickedFiles::add(path); // as the open-file dialog does
        return path;
    }

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_service.start());
        m_token = m_service.login("13600000051");
        QVERIFY(!m_token.empty());
        // A skip in initTestCase() skips all the tests of the class, so none of them has to ask
        // for the worker itself.
        if (!testkit::hasToolWorker(m_service, m_token))
            QSKIP("the stand-in's tool worker is not installed");
        // load both models once, so the app's calls stay within its own time-outs
        const int64_t uid = m_service.api("GET", "/v1/users/me", nullptr, m_token).data()["id"];
        // The key is made from the signed-in user's own id, and the one uploaded picture serves
        // both warm-up calls. The text reading finds no song list in it, yet must still answer
        // with code 0.
        const std::string key = testkit::spaceKey(uid, "warm.png", ".png");
        QVERIFY(testkit::uploadObject(m_service, m_token, key, testkit::pngOf(standinMattingPicture()),
                                      "image/png"));
        QCOMPARE(standinSlowPost(m_service, "/v1/tools/matting", {{"fileUrl", key}}, m_token).code(), 0);
        QCOMPARE(standinSlowPost(m_service, "/v1/tools/ocr", {{"fileUrl", key}}, m_token).code(), 0);
    }
    void cleanupTestCase() { m_service.stop(); }
    void cleanup() {
        testkit::unpointApp();
        Get::removeAll();
    }

    void mattingShowsTheCutOutWhichCanBeSaved() {
        NetEnv env(QString::fromStdString(m_token));
        signIn(env);
        QStringList toasts;
        ToolsDesktopRootViewLogic& logic =
            panel(QStringLiteral("matting"),
                  savePicture(QStringLiteral("subject.png"), standinMattingPicture()), &toasts);
        // waitFor() runs the flow to its end, so the state can be read on the next lines without
        // polling.
        testkit::waitFor(MattingImageUtils::onMattingImageTap(&logic));
        // Checked before the result, so that when the flow fails the output shows its message and
        // not just a missing result.
        QCOMPARE(toasts, QStringList{});
        QVERIFY(logic.state.showResult);
        const QStringList urls = logic.state.result.value(QStringLiteral("urlList")).toStringList();
        QCOMPARE(urls.size(), 1);
        QCOMPARE(logic.state.result.value(QStringLiteral("type")).toInt(), 1);

        // the photo preview's "保存图片" with the real download
        QByteArray saved;
        ExtractPhotosPreviewActions deps;
        // Only the last step is replaced: the bytes that would be written are kept for the alpha
        // checks, and true stands for a successful save.
        deps.saveImage = [&saved](QByteArray bytes, QString) -> QCoro::Task<bool> {
            saved = bytes;
            co_return true;
        };
        auto& preview = Get::put<ExtractPhotosPreviewLogic>(
            std::make_unique<ExtractPhotosPreviewLogic>(logic.state.result, deps), QStringLiteral("matting"));
        preview.onReady();
        testkit::waitFor(preview.save());
        QImage cut;
        QVERIFY(cut.loadFromData(saved));
        QVERIFY(cut.hasAlphaChannel());
        QCOMPARE(qAlpha(cut.pixel(5, 5)), 0);                                       // the background went
        // For a cut-out of 400 x 400 this is the pixel (200, 220), the centre of the disc. Taking
        // it in proportion also suits a result of another size, and asking for more than 200
        // instead of 255 allows for a soft mask.
        QVERIFY(qAlpha(cut.pixel(cut.width() / 2, cut.height() * 55 / 100)) > 200); // the disc stayed
    }

    void songListReadingOpensTheEditorWithTheTitles() {
        NetEnv env(QString::fromStdString(m_token));
        signIn(env);
        QStringList toasts;
        const QStringList titles{QStringLiteral("稻香"), QStringLiteral("晴天"), QStringLiteral("后来"),
                                 QStringLiteral("江南")};
        ToolsDesktopRootViewLogic& logic =
            panel(QStringLiteral("text_extraction"),
                  savePicture(QStringLiteral("songs.png"), standinSongScreenshot(titles)), &toasts);
        testkit::waitFor(SongListExtractUtils::onSongListExtractTap(&logic));
        QCOMPARE(toasts, QStringList{});
        QVERIFY(logic.state.showResult);
        QStringList lines;
        for (const QString& l : logic.state.recognisedText.split(QLatin1Char('\n')))
            lines << l.trimmed();
        // Spaces around a line are forgiven, but the number and order of the lines are not: an
        // extra empty line would fail as well.
        QCOMPARE(lines, titles);
    }

    void linkExtractionShowsVideoOrPictures_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("isVideo");
        QTest::addColumn<int>("pictures");
        // The link sits in the middle of a shared message, as people paste it. The picture count
        // is not read for video rows, so it is 0 there, also in the mixed row where the video
        // wins.
        QTest::newRow("video") << "看看这个 https://v.douyin.com/iMvR5sQ/ 复制此链接" << true << 0;
        QTest::newRow("pictures") << "http://xhslink.com/a/Mv0r4Pk" << false << 3;
        QTest::newRow("pictures and a video") << "https://v.kuaishou.com/Mivora7" << true << 0;
    }
    void linkExtractionShowsVideoOrPictures() {
        QFETCH(QString, link);
        QFETCH(bool, isVideo);
        QFETCH(int, pictures);
        NetEnv env(QString::fromStdString(m_token));
        signIn(env);
        QStringList toasts;
        ToolsDesktopRootViewLogic& logic = panel(QStringLiteral("video_extraction"), {}, &toasts);
        logic.state.linkController = link;
        testkit::waitFor(AssetsExtractUtils::assetsExtractWidgetOnExtract(&logic));
        QCOMPARE(toasts, QStringList{});
        QVERIFY(logic.state.showResult);
        QCOMPARE(logic.state.isVideo, isVideo);
        if (isVideo) {
            // Only the start is compared because the rest of the address is up to the service; the
            // preview needs a web address to open.
            QVERIFY(logic.state.result.value(QStringLiteral("filePath"))
                        .toString()
                        .startsWith(QStringLiteral("http")));
            QCOMPARE(logic.state.result.value(QStringLiteral("title")).toString(), QStringLiteral("预览"));
        } else {
            QCOMPARE(logic.state.result.value(QStringLiteral("urlList")).toList().size(), pictures);
        }
    }

    void aRefusedLinkShowsTheServicesTextAndNoResult() {
        NetEnv env(QString::fromStdString(m_token));
        signIn(env);
        QStringList toasts;
        ToolsDesktopRootViewLogic& logic = panel(QStringLiteral("video_extraction"), {}, &toasts);
        logic.state.linkController = QStringLiteral("https://example.invalid/nothing");
        testkit::waitFor(AssetsExtractUtils::assetsExtractWidgetOnExtract(&logic));
        QVERIFY(!logic.state.showResult);
        QCOMPARE(toasts, QStringList{});
        // The refusal arrives through the network layer's toast and not through the flow's own,
        // whose list stays empty; the user therefore sees one message and not two.
        QCOMPARE(env.toasts, QStringList{QStringLiteral("暂不支持该链接，或链接已失效")});
        // More dismissals than shows do no harm, whereas one show without its dismissal would
        // leave the overlay up, hence >= and not equality.
        QVERIFY(env.loadingDismissed >= env.loadingShown); // no loading overlay left behind
    }
};

MIVORA_TEST(TstToolsStandin)
#include "tst_tools_standin.moc"
