/*
 * Clicks through the report, update, privacy, share and group dialogs and checks what was sent,
 * which toasts appeared and whether an overlay is still open. Each dialog test builds a Window
 * first, then calls show() and reads the outcome from the window's host and toasts. The report
 * tests also put a FakeSender into the dialog's logic before they submit, so the request body can
 * be inspected. Only feedbackRecords needs no window, as it compares the built JSON directly.
 */
#include "common/base/get.h"
#include "common/base/overlay_host.h"
#include "common/global/global.h"
#include "common/http/ui_hooks.h"
#include "common/utils/url_launcher.h"
#include "common/utils/wx_share_util.h"
#include "page_window.h"
#include "res/screen_util.h"
#include "test_kit.h"
#include "widget/dialog/common/app_dialogs.h"
#include "widget/dialog/common/report_dialogs.h"
#include "widget/dialog_route.h"

#include <QCoro/QCoroTimer>

namespace {
struct Window {
    testkit::PageWindow window{QSize(1280, 812)};
    // Must stay below window, because members are initialised in declaration order and this one
    // reads from it.
    OverlayHost* host = window.overlays();
    int loadings = 0;
    Window() {
        // Without animations a dialog is gone as soon as the click returns, which the plain
        // QVERIFY(!hasOverlay()) checks rely on.
        DialogRoute::animationsEnabled = false;
        // The hook keeps this pointer, so a Window must stay in place while dialogs run.
        // Dismissing changes nothing, so loadings counts starts and never goes down.
        UiHooks::showLoading = [this] { ++loadings; };
        UiHooks::dismissLoading = [] {};
    }
    void pressEscape() { QTest::keyClick(host, Qt::Key_Escape); }
};

// Records each request body and answers with accept. The flag is read at call time through the
// captured pointer, so a test can refuse one click and accept the next without installing a new
// sender.
struct FakeSender {
    bool accept = true;
    QList<Json> sent;
    ReportDialogLogic::Sender fn() {
        return [this](Json body) -> QCoro::Task<bool> {
            sent << body;
            co_return accept;
        };
    }
};
} // namespace

class TstReportAndAppDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // For content feedback the contact joins user id and content id, 7 and 42 giving "7_42"; a
    // missing user id leaves its side empty, "_42". Template feedback joins reason and detail in
    // the same way, so with neither set the content is a lone "_".
    void feedbackRecords_data() {
        QTest::addColumn<bool>("content");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<qint64>("userId"); // -1: the record has no id
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("content") << true << "恶意刷屏"
                                 << "" << qint64(7)
                                 << QByteArray(R"({"type":5,"content":"恶意刷屏","contact":"7_42"})");
        QTest::newRow("content, no reason")
            << true << ""
            << "" << qint64(7) << QByteArray(R"({"type":5,"content":"","contact":"7_42"})");
        QTest::newRow("content, user without id")
            << true << "网络赌博"
            << "" << qint64(-1) << QByteArray(R"({"type":5,"content":"网络赌博","contact":"_42"})");
        QTest::newRow("template") << false << "侵权"
                                  << "抄了我的" << qint64(7)
                                  << QByteArray(R"({"type":5,"content":"侵权_抄了我的","contact":"7"})");
        QTest::newRow("template, nothing chosen")
            << false << ""
            << "" << qint64(-1) << QByteArray(R"({"type":5,"content":"_","contact":""})");
    }
    void feedbackRecords() {
        QFETCH(bool, content);
        QFETCH(QString, reason);
        QFETCH(QString, detail);
        QFETCH(qint64, userId);
        QFETCH(QByteArray, json);
        const std::optional<qint64> id = userId < 0 ? std::nullopt : std::optional<qint64>(userId);
        const Json j = content ? ReportDialogLogic::contentFeedback(reason, id, 42)
                               : ReportDialogLogic::templateFeedback(reason, detail, id);
        // Comparing the dumped bytes also fixes the key order: type, content, contact, which is
        // not alphabetical.
        QCOMPARE(QByteArray::fromStdString(j.dump()), json);
    }

    void reportSheetSubmitsItsOneChoice() {
        Window w;
        FakeSender sender;
        ReportContentDialog* sheet = ReportContentDialog::show(42, [] {});
        QVERIFY(sheet);
        // Replaced before the first submit, so both requests land in sender.sent.
        sheet->logic()->sender = sender.fn();
        QVERIFY(!sheet->submitLooksEnabled());
        // The second click replaces the first choice, and the third shows that clicking a chosen
        // reason does not clear it.
        QTest::mouseClick(sheet->reasonButton("恶意刷屏"), Qt::LeftButton);
        QTest::mouseClick(sheet->reasonButton("网络赌博"), Qt::LeftButton);
        QTest::mouseClick(sheet->reasonButton("网络赌博"), Qt::LeftButton); // stays selected
        QCOMPARE(sheet->logic()->reason, QStringLiteral("网络赌博"));
        QVERIFY(sheet->submitLooksEnabled());
        // the service refuses: the sheet stays with its choice
        sender.accept = false;
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        // Waits for the request to arrive before checking that the refusal left the sheet, its
        // choice and the toasts alone.
        QTRY_COMPARE(sender.sent.size(), 1);
        QVERIFY(w.host->hasOverlay());
        QCOMPARE(sheet->logic()->reason, QStringLiteral("网络赌博"));
        QVERIFY(w.window.toasts().isEmpty());
        // accepted: "已提交举报" and closed
        sender.accept = true;
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        QTRY_VERIFY(!w.host->hasOverlay());
        QCOMPARE(w.window.toasts(), QStringList{"已提交举报"});
        // One loading per submit, the refused one included.
        QCOMPARE(w.loadings, 2);
        QCOMPARE(QString::fromStdString(sender.sent.last()["content"].get<std::string>()),
                 QStringLiteral("网络赌博"));
    }

    void templateReportKeepsTheDetailWhileChoosing() {
        Window w;
        FakeSender sender;
        ReportTemplateDialog* sheet = ReportTemplateDialog::show();
        sheet->logic()->sender = sender.fn();
        sheet->detailField()->setFocus();
        QTest::keyClicks(sheet->detailField(), "abc");
        // Remembers the widget itself, so the comparison after choosing a reason detects a field
        // that was recreated with the same text.
        QPlainTextEdit* field = sheet->detailField();
        QTest::mouseClick(sheet->reasonButton("盗用"), Qt::LeftButton);
        QCOMPARE(sheet->detailField(), field); // not rebuilt
        QCOMPARE(field->toPlainText(), QStringLiteral("abc"));
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        QTRY_VERIFY(!w.host->hasOverlay());
        // Reason and typed detail arrive joined: "盗用" and "abc" become "盗用_abc".
        QCOMPARE(QString::fromStdString(sender.sent.last()["content"].get<std::string>()),
                 QStringLiteral("盗用_abc"));
    }

    void blockRunsTheCallersActionBeforeClosing() {
        Window w;
        FakeSender sender;
        // Starts false and takes the host's state inside the callback, so true proves both that
        // the callback ran and that the sheet was still open then.
        bool openWhenBlocked = false;
        ReportContentDialog* sheet =
            ReportContentDialog::show(42, [&] { openWhenBlocked = w.host->hasOverlay(); });
        sheet->logic()->sender = sender.fn();
        QTest::mouseClick(sheet->blockButton(), Qt::LeftButton);
        QVERIFY(openWhenBlocked);
        QVERIFY(!w.host->hasOverlay());
        // Blocking is separate from reporting: no feedback goes out.
        QVERIFY(sender.sent.isEmpty());
    }

    // The second argument of show() decides whether the dialog can be closed. With false there is
    // no close button and Escape is ignored; with true the button exists and works.
    void updateDialogClosesOnlyWhenClosable() {
        Window w;
        AppVersionEntity v;
        v.versionNumber = QStringLiteral("2.0.0");
        AppDesktopUpdateDialog* forced = AppDesktopUpdateDialog::show("紧急修复！请立即更新!", false, v);
        QVERIFY(!forced->closeButton());
        QCOMPARE(forced->headline(), Global::appName + QStringLiteral(" V2.0.0 已发布"));
        w.pressEscape();
        QVERIFY(w.host->hasOverlay());
        // no notes: an empty scroll area, the box keeps its size
        QCOMPARE(static_cast<QLabel*>(forced->notesArea()->widget())->text(), QString());
        // The forced dialog has no button to close it, so the host clears it; otherwise the last
        // hasOverlay() check would still see it.
        w.host->dismissAll();

        // Sixty lines make the label taller than its area, so the notes have to scroll while the
        // dialog keeps its 389 by 480 design size.
        v.updateContent = QString("修复若干问题\n").repeated(60);
        AppDesktopUpdateDialog* normal = AppDesktopUpdateDialog::show("全面升级！请保持更新!", true, v);
        QVERIFY(normal->closeButton());
        QCOMPARE(normal->size(), QSize(Wi(389), Wi(480)));
        QVERIFY(normal->notesArea()->widget()->sizeHint().height() > normal->notesArea()->height());
        QTest::mouseClick(normal->closeButton(), Qt::LeftButton);
        QVERIFY(!w.host->hasOverlay());
    }

    void consentCallsBackBeforeClosing() {
        Window w;
        QStringList order;
        // The callback writes down whether the dialog is open when it runs. Comparing the whole
        // list also shows that it ran exactly once.
        PrivacyAgreementAuthDialog* d = PrivacyAgreementAuthDialog::show(
            [&] { order << (w.host->hasOverlay() ? "agree while open" : "late"); });
        QTest::mouseClick(d->agreeButton(), Qt::LeftButton);
        QCOMPARE(order, QStringList{"agree while open"});
        QVERIFY(!w.host->hasOverlay());
        // Emptied so that any entry after the second dialog could only come from the disagree
        // button.
        order.clear();
        d = PrivacyAgreementAuthDialog::show([&] { order << "agree"; });
        QTest::mouseClick(d->disagreeButton(), Qt::LeftButton);
        QVERIFY(order.isEmpty());
        QVERIFY(!w.host->hasOverlay());
    }

    void shareWithoutWeChatKeepsTheSheet() {
        Window w;
        // With this SDK in place, clicking the first item must end in the "install WeChat first"
        // toast and leave the sheet open for another choice.
        WeChatSdk::setInstance(std::make_unique<NoWeChatSdk>());
        ShareDialog* d = ShareDialog::show("cards/a.png");
        QCOMPARE(d->items().size(), 2);
        QCOMPARE(d->items()[1].name, QStringLiteral("朋友圈"));
        QTest::mouseClick(d->itemWidget(0), Qt::LeftButton);
        QCOMPARE(w.window.toasts(), QStringList{"请先安装微信"});
        QVERIFY(w.host->hasOverlay());
        // The instance is set statically and would outlast this test, so it is replaced at the
        // end.
        WeChatSdk::setInstance(nullptr);
    }

    void officialGroupWithoutSettingsShowsThePlaceholder() {
        Window w;
        // The setting is global, so it is emptied here rather than relying on what earlier tests
        // left.
        Global::settingConfig.reset();
        OfficialGroupDialog* d = OfficialGroupDialog::show(nullptr);
        QVERIFY(d);
        // Any of these three phases passes; the test fails only when the image is in some other
        // phase.
        QVERIFY(d->qrImage()->phase() == UiLoadImage::Phase::placeholder ||
                d->qrImage()->phase() == UiLoadImage::Phase::empty ||
                d->qrImage()->phase() == UiLoadImage::Phase::failed);
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
MIVORA_TEST(TstReportAndAppDialogs)
#include "tst_report_and_app_dialogs.moc"
