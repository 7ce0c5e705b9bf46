// The three server tools' runs with a fake picker, storage and service: the desktop panel's
// operations and the phone pages' controllers, what each shows, sends and opens.
#include "page/tool/matting/matting_logic.h"
#include "page/tool/text_extract/text_extract_logic.h"
#include "page/tool/tools_desktop_root_view/tools_desktop_root_view_logic.h"
#include "page/tool/video_extract/video_extract_logic.h"
#include "test_kit.h"
#include "test_wait.h"
#include "tool_flow_fakes.h"

using toolfakes::Recorder;
using toolfakes::Script;

namespace {
// Takes the place of %1 in the matting answer and is then expected back unchanged in urlList, so
// both sides of the comparison come from this one constant.
const QString kCutUrl = QStringLiteral("http://127.0.0.1:9/cut.png");

// Words of an OCR answer, one entry each; an absent entry has no "words".
QString ocrAnswer(const QStringList& words) {
    // Starts as an explicit array so that an empty word list is dumped as [] and not as null.
    Json list = Json::array();
    // Null and empty strings differ here: QString() gives an entry without "words", while "" would
    // give an entry whose "words" is empty.
    for (const QString& w : words)
        list.push_back(w.isNull() ? Json::object() : Json{{"words", w.toStdString()}});
    return QString::fromStdString(Json{{"id", 3}, {"result", {{"words_result", list}}}}.dump());
}

// The callers' braced lists of media objects become a JSON array, because their elements are
// objects and not pairs that begin with a string.
QString mediaAnswer(const Json& medias) {
    return QString::fromStdString(Json{{"id", 4}, {"result", {{"text", "t"}, {"medias", medias}}}}.dump());
}

} // namespace

// Runs each tool from a Script and checks what its Recorder noted, mostly first through the
// desktop controller from panel() and then through the phone controller put into Get. Each side
// usually has its own Recorder, so counts and toasts do not mix. Building toolfakes::deps also
// points the one shared fake tool provider at the recorder just given, so the desktop run has to
// be finished before the phone's fakes are built; otherwise its request bodies would land in the
// phone's recorder.
class TstToolFlows : public QObject {
    Q_OBJECT

    ToolsDesktopRootViewLogic& panel(const std::shared_ptr<Recorder>& rec, const Script& script) {
        // Needed before registering: registerFor hands back a controller already held under the
        // tag, which would still carry the fakes of an earlier run.
        Get::removeAll();
        // The song list and link extraction tests use this "matting" controller too; the tag only
        // names the registration, and the operation called on it decides which tool runs.
        return ToolsDesktopRootViewLogic::registerFor(QStringLiteral("matting"),
                                                      toolfakes::deps(rec, script));
    }

private Q_SLOTS:
    // Qt Test calls this slot after every test function and after each data row, so the phone
    // controllers put by one row are gone before the next.
    void cleanup() { Get::removeAll(); }

    void mattingRuns_data() {
        QTest::addColumn<bool>("pickOk");
        QTest::addColumn<bool>("uploadOk");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("desktopMessage"); // error toast ("" for none)
        // An empty value also marks the row as a success, so a new failing row must give a text
        // here.
        QTest::addColumn<QString>("phoneMessage");   // a toast; the picker's text when the pick fails
        QTest::addColumn<int>("calls");
        const QString withUrl = QStringLiteral(R"({"id":1,"result":{"code":0,"result":"%1"}})").arg(kCutUrl);
        QTest::newRow("success") << true << true << withUrl << ""
                                 << "" << 1;
        // The desktop column is empty although the pick fails, because the picker's text arrives
        // there as a plain toast and not as an error toast.
        QTest::newRow("picker cancelled") << false << true << withUrl << ""
                                          << "未选择图片" << 0;
        QTest::newRow("not a picture") << false << true << withUrl << ""
                                       << "图片无法读取" << 0;
        // The storage's own text, 上传失败 403, is not expected on either side: matting shows a fixed
        // message of its own.
        QTest::newRow("upload failed") << true << false << withUrl << "图片上传失败"
                                       << "图片上传失败" << 0;
        // An empty answer is a failed call, yet calls is 1, since the fake provider records the
        // body before it answers.
        QTest::newRow("no record") << true << true << ""
                                   << "图片抠取失败"
                                   << "图片抠取失败" << 1;
        QTest::newRow("no result") << true << true << R"({"id":1})"
                                   << "图片抠取失败"
                                   << "图片抠取失败" << 1;
        // A code of 0 is not enough for success; without the picture's address the run ends like a
        // failed call.
        QTest::newRow("no address") << true << true << R"({"id":1,"result":{"code":0}})"
                                    << "图片抠取失败"
                                    << "图片抠取失败" << 1;
    }
    // The Script here is filled by position, so its values must follow the order of the struct's
    // fields: pick flag and text, upload flag and text, answer, clipboard. A field inserted in the
    // middle of the struct would shift them.
    void mattingRuns() {
        QFETCH(bool, pickOk);
        QFETCH(bool, uploadOk);
        QFETCH(QString, answer);
        QFETCH(QString, desktopMessage);
        QFETCH(QString, phoneMessage);
        QFETCH(int, calls);
        // a failed pick shows the picker's own text
        Script script{pickOk,   pickOk ? FilePickerUtil::kNoImage : phoneMessage,
                      uploadOk, QStringLiteral("上传失败 403"),
                      answer,   {}};
        const bool succeeds = phoneMessage.isEmpty();

        // desktop: an error toast in place of the loading overlay, or the photo preview's arguments
        auto rec = std::make_shared<Recorder>();
        ToolsDesktopRootViewLogic& logic = panel(rec, script);
        testkit::waitFor(MattingImageUtils::onMattingImageTap(&logic));
        // In the fakes an error toast clears this flag as well as dismissLoading, so on the
        // desktop a failing run may end the overlay either way.
        QVERIFY(!rec->loadingOn);
        // Has to come before front() is read: a failed QCOMPARE leaves the function, so a missing
        // body is reported instead of reading an empty vector.
        QCOMPARE(int(rec->bodies.size()), calls);
        if (calls)
            QCOMPARE(rec->bodies.front(), (Json{{"fileUrl", "asset/image/7/abc.png"}}));
        QCOMPARE(logic.state.showResult, succeeds);
        if (succeeds) {
            QCOMPARE(logic.state.result,
                     (QVariantMap{{"index", 0}, {"urlList", QVariantList{kCutUrl}}, {"type", 1}}));
            QVERIFY(rec->toasts.isEmpty() && rec->errorToasts.isEmpty());
        } else if (!pickOk) {
            QCOMPARE(rec->toasts, QStringList{phoneMessage});
            // A failed pick ends the run before the overlay is shown or anything is uploaded.
            QCOMPARE(rec->uploads, 0);
            QCOMPARE(rec->loadingShown, 0);
        } else {
            QCOMPARE(rec->errorToasts, QStringList{desktopMessage});
            QVERIFY(rec->toasts.isEmpty());
        }

        // phone: plain toasts, and the preview route without "type"
        auto phone = std::make_shared<Recorder>();
        // Building these fakes moves the tool provider's recording from rec to phone, which is
        // fine only because the desktop checks above are done.
        MattingLogic& m =
            Get::put<MattingLogic>(std::make_unique<MattingLogic>(toolfakes::deps(phone, script)));
        testkit::waitFor(m.onTap());
        // With no error toast on the phone, as the next line demands, only dismissLoading can have
        // cleared an overlay that was shown.
        QVERIFY(!phone->loadingOn);
        QVERIFY(phone->errorToasts.isEmpty());
        if (succeeds) {
            QCOMPARE(phone->routed, QStringLiteral("/extractPhotosPreviewPage"));
            QCOMPARE(phone->routedArgs, (QVariantMap{{"index", 0}, {"urlList", QVariantList{kCutUrl}}}));
        } else {
            QCOMPARE(phone->toasts, QStringList{phoneMessage});
            QVERIFY(phone->routed.isEmpty());
        }
    }

    // Both forms break the text at punctuation, but only the phone form breaks at a plain space as
    // well. The first row shows it: "初恋情人 富士山下" stays one line on the desktop and becomes two on
    // the phone.
    void songListText_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QString>("phone");
        QTest::newRow("space and full-width comma")
            << QStringList{"初恋情人 富士山下", "稻香，晴天"} << "初恋情人 富士山下\n稻香\n晴天"
            << "初恋情人\n富士山下\n稻香\n晴天";
        // Each mark gives its own break. The desktop turns the comma into a break and keeps the
        // space at the start of the next line; the phone turns both into breaks, which leaves an
        // empty line.
        QTest::newRow("comma then space") << QStringList{"稻香, 晴天"} << "稻香\n 晴天"
                                          << "稻香\n\n晴天";
        QTest::newRow("two adjacent marks") << QStringList{"稻香！？晴天"} << "稻香\n\n晴天"
                                            << "稻香\n\n晴天";
        // Nine marks between ten letters: comma, exclamation mark, question mark and semicolon in
        // both widths, and the Chinese full stop. The ASCII full stop is not among them.
        QTest::newRow("every mark") << QStringList{"a,b，c。d!e！f?g？h;i；j"}
                                    << "a\nb\nc\nd\ne\nf\ng\nh\ni\nj"
                                    << "a\nb\nc\nd\ne\nf\ng\nh\ni\nj";
        // Tab and the ideographic space U+3000 are no separators, not even in the phone form.
        QTest::newRow("other white space stays")
            << QStringList{QStringLiteral("稻香\t晴天\u3000后来")} << QStringLiteral("稻香\t晴天\u3000后来")
            << QStringLiteral("稻香\t晴天\u3000后来");
        // The null string makes ocrAnswer leave out "words"; the entry still takes its place as an
        // empty line, so the entries are not closed up.
        QTest::newRow("entry without words") << QStringList{"a", QString(), "b"} << "a\n\nb"
                                             << "a\n\nb";
        QTest::newRow("no entries") << QStringList{} << ""
                                    << "";
    }
    void songListText() {
        QFETCH(QStringList, words);
        QFETCH(QString, desktop);
        QFETCH(QString, phone);
        // Goes through JSON text and answerAs, the same way the fake provider builds its answers,
        // so the parsing of absent fields is covered too.
        const auto entity = toolfakes::answerAs<ImageToTextEntity>(ocrAnswer(words));
        QVERIFY(entity);
        // The flag picks the form: false for the desktop, true for the phone, which also breaks at
        // spaces.
        QCOMPARE(ToolFlow::songListText(*entity, false), desktop);
        QCOMPARE(ToolFlow::songListText(*entity, true), phone);
    }

    void songListRuns_data() {
        QTest::addColumn<bool>("uploadOk");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("desktopText");
        QTest::addColumn<QStringList>("toasts");
        QTest::newRow("two entries") << true << ocrAnswer({"初恋情人 富士山下", "稻香，晴天"}) << true
                                     << "初恋情人 富士山下\n稻香\n晴天" << QStringList{};
        // An answer without any recognised words still opens the result, with empty text; only a
        // failed upload or a failed call keeps it closed.
        QTest::newRow("no words_result")
            << true << R"({"id":3,"result":{"log_id":1}})" << true << "" << QStringList{};
        // A failed call is silent here: no toast is expected, unlike in matting.
        QTest::newRow("failed call") << true << "" << false << "" << QStringList{};
        // Here the storage's own error text reaches the user, where matting replaces it.
        QTest::newRow("upload failed")
            << false << ocrAnswer({"x"}) << false << "" << QStringList{"上传失败 403"};
    }
    void songListRuns() {
        QFETCH(bool, uploadOk);
        QFETCH(QString, answer);
        QFETCH(bool, opens);
        QFETCH(QString, desktopText);
        QFETCH(QStringList, toasts);
        Script script;
        script.uploadOk = uploadOk;
        script.answer = answer;

        auto rec = std::make_shared<Recorder>();
        ToolsDesktopRootViewLogic& logic = panel(rec, script);
        testkit::waitFor(SongListExtractUtils::onSongListExtractTap(&logic));
        QVERIFY(!rec->loadingOn); // dismissed whatever the outcome
        QCOMPARE(rec->toasts, toasts);
        QCOMPARE(logic.state.showResult, opens);
        QCOMPARE(logic.state.recognisedText, desktopText);

        auto phone = std::make_shared<Recorder>();
        TextExtractLogic& t =
            Get::put<TextExtractLogic>(std::make_unique<TextExtractLogic>(toolfakes::deps(phone, script)));
        testkit::waitFor(t.onTap());
        QVERIFY(!phone->loadingOn);
        QCOMPARE(phone->toasts, toasts);
        // Opening is tied to a parsed answer in the rows, which is what allows the optional to be
        // dereferenced when the expected text is worked out.
        if (opens) {
            QCOMPARE(phone->routed, QStringLiteral("/textExtractEditorPage"));
            QCOMPARE(phone->routedArgs.value("type"), QVariant(QStringLiteral("0")));
            QCOMPARE(phone->routedArgs.value("data").toString(),
                     ToolFlow::songListText(*toolfakes::answerAs<ImageToTextEntity>(answer), true));
        } else {
            QVERIFY(phone->routed.isEmpty());
        }
    }

    // split keeps empty parts, so a doubled, leading or trailing space in the sample text would
    // raise the count above 23. Index 3 is the fourth title.
    void phoneSampleListsTwentyThreeTitles() {
        const QStringList titles = TextExtractState().text.split(QLatin1Char(' '));
        QCOMPARE(titles.size(), 23);
        QCOMPARE(titles.at(3), QStringLiteral("干干阙歌"));
    }

    void extractRuns_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("isVideo");
        QTest::addColumn<QVariantMap>("result"); // empty: no result view
        QTest::addColumn<QStringList>("toasts");
        const Json picture = {{"media_type", "image"}, {"resource_url", "http://h/p1.jpg"}};
        const Json video = {{"media_type", "video"}, {"resource_url", "http://h/v1.mp4"}};
        // Has a preview address but no resource_url, to show that the preview is not used in its
        // place.
        const Json bareVideo = {{"media_type", "video"}, {"preview_url", "http://h/pv.jpg"}};
        // One video among the media is enough to make the result a video, even after a picture; of
        // v1 and v2 the earlier one is taken.
        QTest::newRow("pictures and videos: the first video")
            << mediaAnswer({picture, video, {{"media_type", "video"}, {"resource_url", "http://h/v2.mp4"}}})
            << true << QVariantMap{{"filePath", "http://h/v1.mp4"}, {"title", "预览"}} << QStringList{};
        // The first video decides alone: the later one with an address is not tried. isVideo is
        // already true although no result opens.
        QTest::newRow("first video without address") << mediaAnswer({picture, bareVideo, video}) << true
                                                     << QVariantMap{} << QStringList{"视频链接获取失败"};
        // A medium that is not a video counts as a picture, and a missing address stays in the
        // list as "", so list positions match the media.
        QTest::newRow("pictures only, one without address")
            << mediaAnswer({picture, {{"media_type", "live"}}}) << false
            << QVariantMap{{"index", 0}, {"urlList", QVariantList{"http://h/p1.jpg", ""}}} << QStringList{};
        // The expected map is not empty, as it holds index and an empty urlList, so the photo view
        // does open; only an empty QVariantMap means that nothing opens.
        QTest::newRow("empty medias")
            << mediaAnswer(Json::array()) << false << QVariantMap{{"index", 0}, {"urlList", QVariantList{}}}
            << QStringList{};
        QTest::newRow("no result") << R"({"id":4})" << false
                                   << QVariantMap{{"index", 0}, {"urlList", QVariantList{}}} << QStringList{};
        QTest::newRow("failed call") << "" << false << QVariantMap{} << QStringList{};
    }
    void extractRuns() {
        QFETCH(QString, answer);
        QFETCH(bool, isVideo);
        QFETCH(QVariantMap, result);
        QFETCH(QStringList, toasts);
        Script script;
        script.answer = answer;

        auto rec = std::make_shared<Recorder>();
        ToolsDesktopRootViewLogic& logic = panel(rec, script);
        logic.state.linkController = QStringLiteral("  "); // spaces only: sent unchanged
        // Set by hand so that the run has a focus to drop; the spy below must exist before the run
        // to catch the signal.
        logic.state.linkFocusNode.hasFocus = true;
        QSignalSpy dropped(&logic, &ToolsDesktopRootViewLogic::linkFocusDropped);
        testkit::waitFor(AssetsExtractUtils::assetsExtractWidgetOnExtract(&logic));
        QCOMPARE(dropped.count(), 1);
        QVERIFY(!logic.state.linkFocusNode.hasFocus);
        QCOMPARE(rec->bodies.size(), size_t(1));
        // The link travels in "content" as typed, while "resource" is fixed to the kind of
        // extraction.
        QCOMPARE(rec->bodies.front(), (Json{{"resource", "extract_video"}, {"content", "  "}}));
        QVERIFY(!rec->loadingOn);
        QCOMPARE(rec->toasts, toasts);
        QCOMPARE(logic.state.isVideo, isVideo);
        QCOMPARE(logic.state.showResult, !result.isEmpty());
        if (!result.isEmpty())
            QCOMPARE(logic.state.result, result);

        auto phone = std::make_shared<Recorder>();
        VideoExtractLogic& v =
            Get::put<VideoExtractLogic>(std::make_unique<VideoExtractLogic>(toolfakes::deps(phone, script)));
        v.linkController = QStringLiteral("  ");
        testkit::waitFor(v.onExtract());
        QCOMPARE(phone->toasts, toasts);
        QVERIFY(!phone->loadingOn);
        if (result.isEmpty())
            QVERIFY(phone->routed.isEmpty());
        else
            QCOMPARE(phone->routed, isVideo ? QStringLiteral("/extractVideoPreviewPage")
                                            : QStringLiteral("/extractPhotosPreviewPage"));
        // Unlike matting, link extraction gives the phone's route the same arguments as the
        // desktop's result, with no "type" on either side.
        if (!result.isEmpty())
            QCOMPARE(phone->routedArgs, result);
    }

    // The field is left as the controller creates it, with no text. Only a truly empty link is
    // refused: the two spaces used in extractRuns are sent. The refusal comes before the overlay
    // and the call.
    void emptyLinkAsksForOneWithoutCalling() {
        auto rec = std::make_shared<Recorder>();
        ToolsDesktopRootViewLogic& logic = panel(rec, Script{});
        testkit::waitFor(AssetsExtractUtils::assetsExtractWidgetOnExtract(&logic));
        QCOMPARE(rec->toasts, QStringList{"请添加平台链接"});
        QVERIFY(rec->bodies.empty());
        QCOMPARE(rec->loadingShown, 0);

        auto phone = std::make_shared<Recorder>();
        VideoExtractLogic& v = Get::put<VideoExtractLogic>(
            std::make_unique<VideoExtractLogic>(toolfakes::deps(phone, Script{})));
        testkit::waitFor(v.onExtract());
        QCOMPARE(phone->toasts, QStringList{"请添加平台链接"});
        QVERIFY(phone->bodies.empty());
    }

    void pasteReplacesTheFieldOnlyWithText_data() {
        QTest::addColumn<bool>("hasText");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("field");
        // hasText keeps two cases apart: a clipboard without text is an unset optional, the next
        // row's is a set but empty one. Both leave the field alone.
        QTest::newRow("no text") << false << ""
                                 << "old link";
        QTest::newRow("empty text") << true << ""
                                    << "old link";
        QTest::newRow("text") << true << "https://v.douyin.com/x/"
                              << "https://v.douyin.com/x/";
        // Pasted text is cut to 500 characters, so 800 in gives 500 out.
        QTest::newRow("800 characters")
            << true << QString(800, QLatin1Char('a')) << QString(500, QLatin1Char('a'));
    }
    void pasteReplacesTheFieldOnlyWithText() {
        QFETCH(bool, hasText);
        QFETCH(QString, clipboard);
        QFETCH(QString, field);
        Script script;
        if (hasText)
            script.clipboard = clipboard;
        auto rec = std::make_shared<Recorder>();
        ToolsDesktopRootViewLogic& logic = panel(rec, script);
        logic.state.linkController = QStringLiteral("old link");
        // Created after the field is set, so that it counts only what the paste itself causes.
        QSignalSpy updates(&logic, &Logic::updated);
        AssetsExtractUtils::assetsExtractWidgetOnPaste(logic);
        QCOMPARE(logic.state.linkController, field);
        // "old link" as the expected field doubles as the sign that nothing was pasted: then no
        // update may be sent, otherwise exactly one.
        QCOMPARE(updates.count(), field == QStringLiteral("old link") ? 0 : 1);

        VideoExtractLogic& v =
            Get::put<VideoExtractLogic>(std::make_unique<VideoExtractLogic>(toolfakes::deps(rec, script)));
        v.linkController = QStringLiteral("old link");
        v.onPaste();
        QCOMPARE(v.linkController, field);
    }

    void phoneControllerDropsTheFocusWhenClosed() {
        auto rec = std::make_shared<Recorder>();
        VideoExtractLogic& v =
            Get::put<VideoExtractLogic>(std::make_unique<VideoExtractLogic>(toolfakes::deps(rec, Script{})));
        v.linkFocusNode.hasFocus = true;
        // The spy keeps its own record, so the count can still be read after the controller has
        // been removed; v itself is not used again.
        QSignalSpy dropped(&v, &VideoExtractLogic::linkFocusDropped);
        Get::removeInstance(&v);
        QCOMPARE(dropped.count(), 1);
    }

    void aSecondRegistrationKeepsTheFirst() {
        auto rec = std::make_shared<Recorder>();
        ToolsDesktopRootViewLogic& first = panel(rec, Script{});
        first.state.linkController = QStringLiteral("kept");
        // Registers without passing actions; the existing controller comes back with its state and
        // the fakes given to it by panel().
        ToolsDesktopRootViewLogic& again = ToolsDesktopRootViewLogic::registerFor(QStringLiteral("matting"));
        QCOMPARE(&again, &first);
        QCOMPARE(again.state.linkController, QStringLiteral("kept"));
        // A different tag gets a controller of its own, so the tools' panels do not share state.
        QVERIFY(&ToolsDesktopRootViewLogic::registerFor(QStringLiteral("video_extraction")) != &first);
        // a result view closing itself
        first.state.showResult = true;
        // Finds the controller by its tag alone, so a result view needs no reference to it in
        // order to close.
        ToolsDesktopRootViewLogic::hideResult(QStringLiteral("matting"));
        QVERIFY(!first.state.showResult);
    }
};

MIVORA_TEST(TstToolFlows)
#include "tst_tool_flows.moc"
