// The desktop tool panel: the panel per tool value, the result view laid over it and kept across
// menu switches, the hover looks, the link field and the compare view's divider.
#include "common/base/overlay_host.h"
#include "common/utils/file_utils.h"
#include "page/tabbar/tabbar_home/desktop/home_desktop_body.h"
#include "page/tool/matting/matting_image_preview_widget.h"
#include "page/tool/text_extract/text_extract_editor/text_extract_editor_desktop_view.h"
#include "page/tool/tools_desktop_root_view/tools_desktop_root_view_logic.h"
#include "page/tool/tools_desktop_root_view/tools_desktop_root_view_page.h"
#include "page/tool/video_extract/export_video_preview/export_video_preview_pages.h"
#include "page/tool/video_extract/extract_photos_preview/extract_photos_preview_pages.h"
#include "page_window.h"
#include "res/screen_util.h"
#include "test_kit.h"
#include "test_wait.h"
#include "tool_flow_fakes.h"

#include <QEnterEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>

using toolfakes::Recorder;
using toolfakes::Script;

namespace {
// The default answer built in deps() carries this address as its result, and the matting test
// expects it back as the sole entry of the preview's list.
const QString kPanelCutUrl = QStringLiteral("http://127.0.0.1:9/cut.png");

// The outcome is taken by value, so the coroutine frame owns its copy even when the caller passes
// a temporary.
QCoro::Task<FileOutcome> panelFileOutcome(FileOutcome outcome) {
    co_return outcome;
}

// Handling one round of events can post further ones, so several rounds run. The number is fixed
// and nothing is waited for; results that arrive in their own time need QTRY_VERIFY instead.
void panelSettle() {
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

// The event goes straight to the widget and is handled before sendEvent returns, so callers can
// check the look at once, wherever the real pointer is.
void panelHover(QWidget* w, bool inside) {
    if (inside) {
        QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(w, &e);
    } else {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(w, &e);
    }
}
} // namespace

class TstToolsDesktopRootViewPage : public QObject {
    Q_OBJECT

    std::unique_ptr<testkit::PageWindow> m_window;
    QTemporaryDir m_dir;
    QString m_afterPng;
    // init() puts a fresh recorder here before each test row, so a count such as bodies.size() ==
    // 1 covers that row's requests alone.
    std::shared_ptr<Recorder> m_rec;

    void openWindow(int width) {
        m_window = std::make_unique<testkit::PageWindow>(testkit::PageWindow::designSize(width));
    }

    // The script is taken by value because an empty answer is filled in here: the reply then has
    // code 0 and a plain string, kPanelCutUrl, as its result. A test that needs the medias form
    // must set its own answer.
    ToolsDesktopRootViewActions deps(Script script = {}) {
        ToolsDesktopRootViewActions d;
        script.answer =
            script.answer.isEmpty()
                ? QStringLiteral(R"({"id":1,"result":{"code":0,"result":"%1"}})").arg(kPanelCutUrl)
                : script.answer;
        d.flow = toolfakes::deps(m_rec, script);
        // An empty DownloadResult is ready at once, so opening the photo preview fetches nothing.
        d.photoPreview.download = [](QString) { return toolfakes::ready(DownloadResult{}); };
        // Copied to a local so that the lambda holds the path itself and not a pointer to the test
        // object.
        const QString png = m_afterPng;
        d.compare.loadImageFile = [png](QString) { return panelFileOutcome(FileOutcome{{}, png}); };
        return d;
    }

    // Events are settled before the page is returned, so callers can read geometry straight away.
    // A test that wants to leave the entry deletes the page itself and calls this again; what the
    // second page shows then comes from state kept outside the first.
    ToolsDesktopRootViewPage* addPage(Tools tool, Script script = {}) {
        auto* page = new ToolsDesktopRootViewPage(tool, nullptr, deps(script));
        m_window->setContent(page);
        panelSettle();
        return page;
    }

private Q_SLOTS:
    void initTestCase() {
        // Test mode moves the standard locations to separate directories, which keeps the user's
        // own settings and data out of the run.
        QStandardPaths::setTestModeEnabled(true);
        // pictures of the panel go to a closed local port
        qputenv("MIVORA_API_HOST", QByteArrayLiteral("http://127.0.0.1:9"));
        QImage after(300, 300, QImage::Format_ARGB32);
        after.fill(QColor(255, 80, 80));
        m_afterPng = m_dir.filePath(QStringLiteral("after.png"));
        QVERIFY(after.save(m_afterPng));
    }
    void init() { m_rec = std::make_shared<Recorder>(); }
    // The window goes first, so its pages are destroyed while the logic they use is still
    // registered. The logical size is set back because dividerStaysInsideTheBox() changes it for
    // the whole process.
    void cleanup() {
        m_window.reset();
        Get::removeAll();
        ScreenUtil::instance().setLogicalSize({1280, 812});
    }
    void cleanupTestCase() { qunsetenv("MIVORA_API_HOST"); }

    void otherToolValuesShowNothing_data() {
        QTest::addColumn<int>("toolValue");
        QTest::newRow("create_canvas") << int(Tools::create_canvas);
        QTest::newRow("saw_puzzle") << int(Tools::saw_puzzle);
        QTest::newRow("sort") << int(Tools::sort);
    }
    void otherToolValuesShowNothing() {
        QFETCH(int, toolValue);
        const Tools tool = Tools(toolValue);
        openWindow(1280);
        ToolsDesktopRootViewLogic& logic = ToolsDesktopRootViewLogic::registerFor(ToolsNames::name(tool));
        // The flag is raised before the page exists. Without it, the missing result view below
        // would prove nothing, since a fresh state shows no result anyway.
        logic.state.showResult = true;
        auto* page = addPage(tool);
        QVERIFY(!page->uploadArea() && !page->linkField() && !page->compareView() && !page->songSampleCard());
        QVERIFY(!page->resultView());
        QVERIFY(page->panel()->findChildren<QWidget*>().isEmpty());
    }

    void panelsOfTheThreeTools_data() {
        QTest::addColumn<int>("toolValue");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("matting") << int(Tools::matting) << "一键上传图片，智能消除背景";
        QTest::newRow("song list") << int(Tools::text_extraction)
                                   << "自动识别图片中的歌单信息，并优化排序歌单";
        QTest::newRow("link") << int(Tools::video_extraction) << "轻松一点，即可从各大平台提取高清图片和视频";
    }
    void panelsOfTheThreeTools() {
        QFETCH(int, toolValue);
        const Tools tool = Tools(toolValue);
        QFETCH(QString, subtitle);
        openWindow(1280);
        auto* page = addPage(tool);
        auto* sub = page->findChild<QLabel*>(QStringLiteral("subtitle"));
        QVERIFY(sub);
        QCOMPARE(sub->text(), subtitle);
        // The link tool has a card with a text field where the other two have the upload area;
        // both must fill the same place, so the geometry checks below are shared.
        QWidget* input = tool == Tools::video_extraction
                             ? page->findChild<QWidget*>(QStringLiteral("linkCard"))
                             : page->uploadArea();
        QVERIFY(input);
        QCOMPARE(input->height(), Wi(318));
        // left card W(318), then W(18) to the input, from the side margin W(74)
        QCOMPARE(input->geometry().left(), Wi(74) + Wi(318) + Wi(18));
        // QRect::right() is left + width - 1, hence the + 1 to get the true edge. With a scale of
        // 1 and a page 1280 wide, the input runs from 74 + 318 + 18 = 410 to 1280 - 74 = 1206.
        QCOMPARE(input->geometry().right() + 1, page->width() - Wi(74));
        if (tool == Tools::video_extraction) {
            // The expression is anchored at the start, so it counts the widgets whose object names
            // begin with "platform:".
            QCOMPARE(page->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^platform:"))).size(),
                     8);
            QCOMPARE(page->linkField()->placeholderText(),
                     QStringLiteral("请粘贴抖音、快手、小红书、头条等平台的素材分享链接到此文本框"));
            QCOMPARE(page->pasteButton()->size(), QSize(Wi(152), Wi(48)));
            QCOMPARE(page->extractButton()->size(), QSize(Wi(152), Wi(48)));
        }
    }

    void aResultSurvivesSwitchingEntries() {
        openWindow(1280);
        auto* page = addPage(Tools::matting);
        // The click starts the flow with the scripted actions; the result view appears when that
        // has finished, so the next line polls for it.
        QTest::mouseClick(page->uploadArea(), Qt::LeftButton);
        QTRY_VERIFY(page->resultView());
        auto* preview = qobject_cast<ExtractPhotosPreviewDesktopPage*>(page->resultView());
        QVERIFY(preview);
        QCOMPARE(preview->previewLogic()->urlList(), QStringList{kPanelCutUrl});
        QCOMPARE(preview->geometry(), page->rect());

        // to the song-list entry and back: each entry builds a fresh panel
        delete page;
        // Results are kept per tool, so the matting result must not show up over the song-list
        // panel.
        auto* song = addPage(Tools::text_extraction);
        QVERIFY(!song->resultView());
        delete song;
        page = addPage(Tools::matting);
        preview = qobject_cast<ExtractPhotosPreviewDesktopPage*>(page->resultView());
        QVERIFY(preview);
        // No second click was made, so this list can only come from the state that outlived the
        // deleted page.
        QCOMPARE(preview->previewLogic()->urlList(), QStringList{kPanelCutUrl});

        // "退出预览" lays the panel bare again
        preview->quit();
        panelSettle();
        QVERIFY(!page->resultView());
        // The flag is checked as well as the view: if it stayed set, the next matting page would
        // lay the old result over its panel again.
        QVERIFY(!page->toolLogic()->state.showResult);
    }

    void aLaterResultReplacesTheEditorsText() {
        openWindow(1280);
        auto* page = addPage(Tools::text_extraction);
        ToolsDesktopRootViewLogic* logic = page->toolLogic();
        // The text is put into the state by hand, as a finished recognition would leave it, so no
        // picture has to be picked or sent.
        logic->state.recognisedText = QStringLiteral("稻香");
        logic->showResultView();
        panelSettle();
        auto* editor = qobject_cast<TextExtractEditorDesktopView*>(page->resultView());
        QVERIFY(editor);
        QCOMPARE(editor->textField()->toPlainText(), QStringLiteral("稻香"));
        // an overlapping run that ends later
        logic->state.recognisedText = QStringLiteral("晴天");
        // The first editor is still open here, so the panel has to take the new text on this call
        // and not merely on a change from hidden to shown.
        logic->showResultView();
        panelSettle();
        // The editor is looked up again because the second result may have replaced the widget;
        // the earlier pointer is not used after this point.
        editor = qobject_cast<TextExtractEditorDesktopView*>(page->resultView());
        QVERIFY(editor);
        QCOMPARE(editor->textField()->toPlainText(), QStringLiteral("晴天"));
        editor->quit();
        panelSettle();
        QVERIFY(!page->resultView());
    }

    void aVideoShowsTheVideoPreviewAndPicturesThePhotoPreview() {
        openWindow(1280);
        Script script;
        // The picture comes first in the list, so the test also shows that a video anywhere among
        // the medias decides the preview, whatever the order.
        const Json picture = {{"media_type", "image"}, {"resource_url", "http://127.0.0.1:9/p.jpg"}};
        const Json video = {{"media_type", "video"}, {"resource_url", "http://127.0.0.1:9/v.mp4"}};
        script.answer =
            QString::fromStdString(Json{{"id", 4}, {"result", {{"medias", {picture, video}}}}}.dump());
        ToolsDesktopRootViewActions d = deps(script);
        // A null player and an empty file result let the video preview open without playing or
        // downloading anything.
        d.videoPreview.makePlayer = [] { return std::shared_ptr<PreviewPlayer>(); };
        d.videoPreview.loadVideoFile = [](QString) { return toolfakes::ready(std::optional<QString>()); };
        // Built by hand because addPage() makes its actions from a script alone and would drop the
        // two video overrides above.
        auto* page = new ToolsDesktopRootViewPage(Tools::video_extraction, nullptr, d);
        m_window->setContent(page);
        panelSettle();
        page->linkField()->setPlainText(QStringLiteral("https://v.douyin.com/iMvR5sQ/"));
        QTest::mouseClick(page->extractButton(), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<ExportVideoPreviewDesktopPage*>(page->resultView()));
        QCOMPARE(page->resultView()->geometry(), page->rect());
        // closing it and a run that finds pictures only
        qobject_cast<ExportVideoPreviewDesktopPage*>(page->resultView())->quit();
        panelSettle();
        QVERIFY(!page->resultView());
        ToolsDesktopRootViewLogic* logic = page->toolLogic();
        // This is the state of a run that found pictures only: isVideo chooses between the two
        // previews, and the map is what the photo preview is built from. Leaving isVideo at true
        // from the first run would bring up the video preview.
        logic->state.isVideo = false;
        logic->state.result = {{"index", 0}, {"urlList", QVariantList{"http://127.0.0.1:9/p.jpg"}}};
        logic->showResultView();
        panelSettle();
        auto* photos = qobject_cast<ExtractPhotosPreviewDesktopPage*>(page->resultView());
        QVERIFY(photos);
        QCOMPARE(photos->previewLogic()->urlList(), QStringList{"http://127.0.0.1:9/p.jpg"});
        QVERIFY(m_window->window()->grab().save(testkit::outputDir() +
                                                QStringLiteral("/tool_panel_photo_result_1280.png")));
    }

    void hoverLooks_data() {
        QTest::addColumn<int>("toolValue");
        QTest::newRow("matting") << int(Tools::matting);
        QTest::newRow("song list") << int(Tools::text_extraction);
    }
    // The dimmed look comes from leaving, not from the initial state. The border goes 1.0 at the
    // start, 1.0 on the first enter, 0.3 on leave and 1.0 on the next enter.
    void hoverLooks() {
        QFETCH(int, toolValue);
        const Tools tool = Tools(toolValue);
        openWindow(1280);
        auto* page = addPage(tool);
        // A reference to the live state, so dimmed() gives the current value after each hover
        // event; a copy would stay at the starting values.
        const auto& s = page->toolLogic()->state;
        auto dimmed = [&] { return tool == Tools::matting ? s.mattingUploadDimmed : s.songUploadDimmed; };
        QVERIFY(!dimmed());
        QCOMPARE(page->uploadBorderOpacity(), 1.0);
        panelHover(page->uploadArea(), true);
        QVERIFY(!dimmed());
        panelHover(page->uploadArea(), false);
        QVERIFY(dimmed());
        QCOMPARE(page->uploadBorderOpacity(), 0.3);
        panelHover(page->uploadArea(), true);
        QCOMPARE(page->uploadBorderOpacity(), 1.0);
        if (tool != Tools::text_extraction)
            return;
        // the pointer demonstration shows only while the pointer is over the sample card
        QVERIFY(s.songExampleHidden);
        // isHidden() reports the widget's own hidden flag, so the check does not depend on whether
        // its ancestors are on screen.
        QVERIFY(page->songMouseExample()->isHidden());
        panelHover(page->songSampleCard(), true);
        QVERIFY(!s.songExampleHidden);
        QVERIFY(!page->songMouseExample()->isHidden());
        panelHover(page->songSampleCard(), false);
        QVERIFY(page->songMouseExample()->isHidden());
    }

    void linkFieldKeepsItsTextAndLimit() {
        openWindow(1280);
        Script script;
        // Both the clipboard and the typed text are 800 characters, above the limit of 500, and
        // use different letters so that a paste can be told from what was there before.
        script.clipboard = QString(800, QLatin1Char('b'));
        script.answer = QStringLiteral(R"({"id":4,"result":{"medias":[]}})");
        auto* page = addPage(Tools::video_extraction, script);
        page->linkField()->insertPlainText(QString(800, QLatin1Char('a')));
        QCOMPARE(page->linkField()->toPlainText().size(), 500);
        // The cut text must reach the state too: 800 letters go in, 500 stay in the field, and the
        // same 500 are what a later extraction sends.
        QCOMPARE(page->toolLogic()->state.linkController, QString(500, QLatin1Char('a')));
        QTest::mouseClick(page->pasteButton(), Qt::LeftButton);
        // A paste replaces the field. Had it been added to the 500 letters already there, the
        // limit would have left no room and the field would still read "a".
        QCOMPARE(page->linkField()->toPlainText(), QString(500, QLatin1Char('b')));
        // another entry and back: the text is still there
        delete page;
        page = addPage(Tools::video_extraction, script);
        QCOMPARE(page->linkField()->toPlainText(), QString(500, QLatin1Char('b')));
        // "提取" sends it as it stands; an empty list still opens the photo preview
        QTest::mouseClick(page->extractButton(), Qt::LeftButton);
        // The request goes out asynchronously, so its arrival is polled for. The cast is there
        // because QCOMPARE wants the same type on both sides.
        QTRY_COMPARE(m_rec->bodies.size(), size_t(1));
        QCOMPARE(m_rec->bodies.front()["content"].get<std::string>(), std::string(500, 'b'));
        QTRY_VERIFY(qobject_cast<ExtractPhotosPreviewDesktopPage*>(page->resultView()));
    }

    void dividerStaysInsideTheBox_data() { testkit::widthRows(); }
    void dividerStaysInsideTheBox() {
        QFETCH(int, width);
        // The height follows the 1280 x 812 proportion, multiplied before the integer division so
        // that less than one pixel is lost. It must be set before Wi() and W() are used, since
        // they scale by it.
        ScreenUtil::instance().setLogicalSize(QSizeF(width, width * 812 / 1280));
        const QString png = m_afterPng;
        MattingImagePreviewWidget view(nullptr, {[png](QString) {
                                           return panelFileOutcome(FileOutcome{{}, png});
                                       }});
        view.resize(Wi(318), Wi(318));
        // The start is 170 at every width and is not scaled. On a small window it can lie outside
        // the allowed range: at a scale of 0.5, W(298) is 149.
        QCOMPARE(view.dividerX(), 170.0);
        QTRY_VERIFY(view.hasChangedImage());
        QVERIFY(view.handle() && view.afterLayer());
        QCOMPARE(view.cursor().shape(), Qt::SizeHorCursor);
        // the first drag update brings an out-of-range start into the range
        view.dragUpdate(1);
        // The small allowance covers floating-point rounding in the scaled limit.
        QVERIFY(view.dividerX() <= W(298) + 1e-9);
        // a real drag far left, then far right
        auto move = [&](double x) {
            // A move with a held button is described by NoButton as the cause and LeftButton among
            // the pressed ones.
            QMouseEvent e(QEvent::MouseMove, QPointF(x, 10), QPointF(x, 10), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
            QCoreApplication::sendEvent(&view, &e);
        };
        QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(100, 10));
        move(-900);
        // The pointer is far outside the widget, and the divider stops W(20) from the edge instead
        // of following it.
        QCOMPARE(view.dividerX(), W(20));
        // The handle starts W(20) to the left of the divider, so at the left limit its x is 0 and
        // it still lies within the box.
        QCOMPARE(view.handle()->x(), qRound(W(20) - W(20)));
        move(2000);
        // The right limit mirrors the left one: at a scale of 1 it is 318 - 20 = 298, the plain
        // number checked for width 1280 below.
        QCOMPARE(view.dividerX(), W(318) - W(20));
        QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(100, 10));
        if (width == 1280)
            QCOMPARE(view.dividerX(), 298.0);
    }

    void withoutTheAfterPictureThereIsNothingToDrag() {
        MattingImagePreviewWidget view(
            nullptr, {[](QString) {
                return panelFileOutcome(FileOutcome{QStringLiteral("下载失败"), {}});
            }});
        view.resize(318, 318);
        // The test expects something not to appear, so there is no condition to poll for; a fixed
        // number of event rounds has to do.
        panelSettle();
        QVERIFY(!view.hasChangedImage());
        QVERIFY(!view.handle() && !view.afterLayer());
        QVERIFY(view.cursor().shape() != Qt::SizeHorCursor);
        view.dragUpdate(-100);
        // The drag is ignored altogether. If it were only limited to the range, -100 would have
        // moved the divider to the left limit.
        QCOMPARE(view.dividerX(), 170.0);
    }

    void bodyTableHasTheThreeToolPanels() {
        const auto entries = HomeDesktopBodyTable::entries();
        QStringList tools;
        for (const HomeDesktopBody& b : entries)
            if (b.keyedByValue)
                tools << b.value;
        // The comparison covers order as well as content. It also guarantees that the loop below
        // meets a matting entry and does not pass without checking anything.
        QCOMPARE(tools, (QStringList{"video_extraction", "text_extraction", "matting", "sort"}));
        openWindow(1280);
        for (const HomeDesktopBody& b : entries) {
            if (b.value != QStringLiteral("matting"))
                continue;
            // The body is made without a parent, so the test has to delete it.
            auto* page = qobject_cast<ToolsDesktopRootViewPage*>(b.body(nullptr));
            QVERIFY(page);
            QVERIFY(page->tools() == Tools::matting);
            delete page;
        }
    }

    void grabsAtTwoWidths_data() { testkit::widthRows(); }
    void grabsAtTwoWidths() {
        QFETCH(int, width);
        for (Tools tool : {Tools::matting, Tools::text_extraction, Tools::video_extraction}) {
            openWindow(width);
            auto* page = addPage(tool);
            // The panels without a compare view give null here. Where there is one, the grab waits
            // for the second picture, so the image does not show a half-loaded panel.
            if (page->compareView())
                QTRY_VERIFY(page->compareView()->hasChangedImage());
            // Hovering the sample card brings the pointer demonstration into the saved picture.
            if (tool == Tools::text_extraction)
                panelHover(page->songSampleCard(), true);
            panelSettle();
            QVERIFY(m_window->window()->grab().save(
                testkit::outputDir() +
                QStringLiteral("/tool_panel_%1_%2.png").arg(ToolsNames::name(tool)).arg(width)));
            // Same order as in cleanup(), repeated for each tool so that one panel's window and
            // state do not carry over into the next grab.
            m_window.reset();
            Get::removeAll();
        }
    }
};

MIVORA_TEST(TstToolsDesktopRootViewPage)
#include "tst_tools_desktop_root_view_page.moc"
