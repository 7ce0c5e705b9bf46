/*
 * Checks how saving turns local files in a document into stored keys. uploadSources() goes through
 * the background and the elements, sends files that have no key yet, and writes the returned keys
 * back into the fields that used them. CommandFakes stands in for the storage service: it records
 * the uploads, fails chosen paths and derives a predictable key from path and kind. The tests
 * compare that record with the keys in the document, over one save or two in a row on the same
 * controller.
 */
#include "commands_fakes.h"
#include "test_kit.h"
#include "test_wait.h"

using namespace boxtest;

namespace {
// A missing key reads as an empty string, so callers can test isEmpty(). The id must belong to an
// image element.
QString imgUrl(Harness& h, qint64 id) {
    return h.byId(id).imageWidget->imgUrl.value_or(QString());
}
// Keeps the order of sending and any repeats, so a comparison also catches a file sent twice.
QStringList uploadedPaths(const CommandFakes& f) {
    QStringList out;
    for (const auto& u : f.uploads)
        out << u.path;
    return out;
}
// The message the task failed with, empty when it completed.
QCoro::Task<QString> failureOf(QCoro::Task<void> task) {
    // Only CardCommandError becomes text; any other exception leaves the coroutine and is not
    // mistaken for an expected failure. The task is a by-value parameter, so it lives in this
    // coroutine's frame until it finishes.
    try {
        co_await std::move(task);
    } catch (const CardCommandError& e) {
        co_return e.message();
    }
    co_return QString();
}
} // namespace

// Qt Test runs init() and cleanup() around every test and every data row, so the fixed clock never
// carries over from one to the next.
class TstCardUpload : public QObject {
    Q_OBJECT
private slots:
    void init() {
        Clock::setSource([] { return qint64(1'700'000'000'000); });
    }
    void cleanup() { Clock::setSource({}); }

    // Image and video have both a local file and a key. The key decides: nothing is sent and the
    // key is left as it was.
    void keyedDocumentUploadsNothing() {
        Widgets v = element(2, WidgetType::video, 0, 0, 10, 10);
        v.videoWidget->videoUrl = "v/key";
        v.videoWidget->videoLocalFile = "/ok/v.mp4";
        Harness h(document({image(1, "/ok/a.png", "a/key"), v}), 1);
        CommandFakes f;
        f.install(h);
        testkit::waitFor(h.logic->uploadSources());
        QVERIFY(f.uploads.empty());
        QCOMPARE(imgUrl(h, 1), QStringLiteral("a/key"));
    }

    void everyKindOfFileGoesUpOnceWithItsKind_data() {
        QTest::addColumn<int>("pageType");
        QTest::addColumn<int>("imageKind");
        QTest::addColumn<int>("videoKind");
        // Page type 1 stores under the plain asset kinds and page type 0 under the system ones, so
        // the same document is saved once with each.
        QTest::newRow("card editor") << 1 << int(ResourceType::asset_image) << int(ResourceType::asset_video);
        QTest::newRow("authoring") << 0 << int(ResourceType::system_asset_image)
                                   << int(ResourceType::system_asset_video);
    }
    void everyKindOfFileGoesUpOnceWithItsKind() {
        QFETCH(int, pageType);
        QFETCH(int, imageKind);
        QFETCH(int, videoKind);
        Widgets t = element(3, WidgetType::text, 0, 0, 10, 10);
        t.textWidget->imgLocalFile = "/ok/fill.png";
        t.textWidget->strokeImgLocalFile = "/ok/stroke.png";
        Widgets t2 = element(4, WidgetType::text, 0, 0, 10, 10);
        t2.textWidget->imgLocalFile = "/ok/fill2.png";
        t2.textWidget->strokeImgLocalFile = "/ok/stroke2.png";
        // The second text's stroke already has a key while its fill has none, which shows that the
        // two files of one text are judged separately.
        t2.textWidget->fontStrokeShader = "stroke/key";
        Widgets s = element(5, WidgetType::shape, 0, 0, 10, 10);
        s.shapeWidget->imgLocalFile = "/ok/shape.png";
        Widgets v = element(6, WidgetType::video, 0, 0, 10, 10);
        v.videoWidget->videoLocalFile = "/ok/v.mp4";
        // Nine fields name a local file, but seven uploads are expected: images 1 and 2 share one
        // file, and one stroke already has its key.
        CardTemplateEntity doc = document({image(1, "/ok/a.png"), image(2, "/ok/a.png"), t, t2, s, v});
        doc.imgLocalFile = "/ok/bg.png";
        Harness h(std::move(doc), pageType);
        CommandFakes f;
        f.install(h);
        testkit::waitFor(h.logic->uploadSources());

        // The shared file goes up once; the stroke with a key is not sent.
        QCOMPARE(uploadedPaths(f), (QStringList{"/ok/bg.png", "/ok/a.png", "/ok/fill.png", "/ok/stroke.png",
                                                "/ok/fill2.png", "/ok/shape.png", "/ok/v.mp4"}));
        for (const auto& u : f.uploads)
            QCOMPARE(int(u.kind), u.path.endsWith(".mp4") ? videoKind : imageKind);
        // The fake builds a key from path and kind together, so the comparisons below fail if a
        // field gets another file's key or the wrong kind.
        const auto ik = ResourceType(imageKind);
        QCOMPARE(*h.s().templateInfo.backgroundImage, CommandFakes::keyOf("/ok/bg.png", ik));
        QCOMPARE(imgUrl(h, 1), CommandFakes::keyOf("/ok/a.png", ik));
        QCOMPARE(imgUrl(h, 2), CommandFakes::keyOf("/ok/a.png", ik));
        QCOMPARE(*h.byId(3).textWidget->fontShader, CommandFakes::keyOf("/ok/fill.png", ik));
        QCOMPARE(*h.byId(3).textWidget->fontStrokeShader, CommandFakes::keyOf("/ok/stroke.png", ik));
        QCOMPARE(*h.byId(4).textWidget->fontStrokeShader, QStringLiteral("stroke/key"));
        QCOMPARE(*h.byId(5).shapeWidget->imgUrl, CommandFakes::keyOf("/ok/shape.png", ik));
        QCOMPARE(*h.byId(6).videoWidget->videoUrl, CommandFakes::keyOf("/ok/v.mp4", ResourceType(videoKind)));
        // Local files stay as they were.
        QCOMPARE(*h.byId(1).imageWidget->imgLocalFile, QStringLiteral("/ok/a.png"));
        // The controller also keeps the paths it has sent; the image path must not turn up in the
        // video list.
        QCOMPARE(h.logic->uploadedVideoPaths, QStringList{"/ok/v.mp4"});
    }

    // The controller has to remember the key it got for a path. With that, the second save fills
    // both the cleared element and the new one while the upload count stays at 1.
    void secondSaveWritesKeysWithoutSending() {
        Harness h(document({image(1, "/ok/a.png")}), 1);
        CommandFakes f;
        f.install(h);
        testkit::waitFor(h.logic->uploadSources());
        QCOMPARE(f.uploads.size(), std::size_t(1));
        // A new element with the same file, and the first one's key cleared by an edit.
        h.s().widgetList().push_back(image(2, "/ok/a.png"));
        h.edit(0).imageWidget->imgUrl.reset();
        testkit::waitFor(h.logic->uploadSources());
        QCOMPARE(f.uploads.size(), std::size_t(1));
        QCOMPARE(imgUrl(h, 1), CommandFakes::keyOf("/ok/a.png", ResourceType::asset_image));
        QCOMPARE(imgUrl(h, 2), CommandFakes::keyOf("/ok/a.png", ResourceType::asset_image));
    }

    // Both images have a local file and no key, so only the path decides. The refused file gets no
    // key and is not listed as uploaded, and it does not keep the other image from being sent.
    void filesNeitherPickedNorMadeHereStayLocal() {
        Harness h(document({image(1, "/home/user/.ssh/id_rsa"), image(2, "/ok/a.png")}), 1);
        CommandFakes f;
        f.install(h);
        testkit::waitFor(h.logic->uploadSources());
        QCOMPARE(uploadedPaths(f), QStringList{"/ok/a.png"});
        QVERIFY(imgUrl(h, 1).isEmpty());
        QVERIFY(!h.logic->uploadedImagePaths.contains("/home/user/.ssh/id_rsa"));
    }

    void failedUploadFailsTheSaveAndGoesUpAgainNextTime() {
        Harness h(document({image(1, "/ok/a.png"), image(2, "/ok/bad.png"), image(3, "/ok/bad.png")}), 1);
        CommandFakes f;
        // Two elements share the failing file, so one failed upload has to leave both of them
        // without a key.
        f.failing.insert("/ok/bad.png");
        f.install(h);
        // Two texts come from one failure: the message carried by the exception, and the different
        // one shown to the user.
        QCOMPARE(testkit::waitFor(failureOf(h.logic->uploadSources())), QStringLiteral("图片上传失败"));
        QCOMPARE(f.errors, QStringList{"图片未上传成功，请重新提交"});
        // The stored one keeps its key; neither element of the failed file gets a key.
        QCOMPARE(imgUrl(h, 1), CommandFakes::keyOf("/ok/a.png", ResourceType::asset_image));
        QVERIFY(imgUrl(h, 2).isEmpty());
        QVERIFY(imgUrl(h, 3).isEmpty());

        f.failing.clear();
        // An empty string means that the task completed.
        QCOMPARE(testkit::waitFor(failureOf(h.logic->uploadSources())), QString());
        // The fake records failed attempts too. The bad file appears once per save, while the good
        // one is not sent again because its key survived the failed save.
        QCOMPARE(uploadedPaths(f), (QStringList{"/ok/a.png", "/ok/bad.png", "/ok/bad.png"}));
        QCOMPARE(imgUrl(h, 2), CommandFakes::keyOf("/ok/bad.png", ResourceType::asset_image));
        QCOMPARE(imgUrl(h, 3), CommandFakes::keyOf("/ok/bad.png", ResourceType::asset_image));
    }
};

MIVORA_TEST(TstCardUpload)
#include "tst_card_upload.moc"
