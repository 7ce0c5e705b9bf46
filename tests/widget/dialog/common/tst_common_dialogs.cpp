/*
 * Drives the confirm, progress and text-input dialogs and the sheet title with simulated clicks
 * and keys, then checks which callbacks ran, whether the overlay closed, and the texts and sizes
 * shown. init() opens a fresh window for each test and keeps its overlay host in m_host, where the
 * dialogs appear; cleanup() destroys the window before it clears the registered objects. Functions
 * ending in _data supply rows to the test of the same name. The last test saves pictures of the
 * dialogs at each window width.
 */
#include "page_window.h"
#include "test_kit.h"

#include "common/base/get.h"
#include "common/base/overlay_host.h"
#include "common/base/task_guard.h"
#include "common/utils/regex_util.h"
#include "page/debug/debug_gallery_page.h"
#include "res/screen_util.h"
#include "widget/dialog/common/dialog_common_title.h"
#include "widget/dialog/common/normal_dialog.h"
#include "widget/dialog/common/saver_progress_dialog.h"
#include "widget/dialog/common/saver_progress_painter.h"
#include "widget/dialog/common/text_field_dialog.h"
#include "widget/dialog/common/text_input_limit.h"
#include "widget/dialog_route.h"
#include "widget/ui_spinner.h"

#include <QClipboard>
#include <QLabel>
#include <QScrollArea>

namespace {
// Fills the struct by position: title, message, an empty third member, the two button labels, then
// the callbacks. A new member in the middle of DesktopDialogValues would shift these. An omitted
// onCancel stays an empty function.
DesktopDialogValues values(std::function<void()> onConfirm, std::function<void()> onCancel = {},
                           QString content = QStringLiteral("确认删除模板？删除后不可恢复，请谨慎操作！")) {
    return {QStringLiteral("删除模板"), std::move(content),     {},
            QStringLiteral("取消"),     QStringLiteral("确定"), std::move(onConfirm),
            std::move(onCancel)};
}
// Searches all levels below the widget and returns the raw text, so rich text is compared with its
// tags. Hidden labels are included.
QStringList labelTexts(QWidget* w) {
    QStringList out;
    for (auto* l : w->findChildren<QLabel*>())
        out << l->text();
    return out;
}
// Types text key by key (QTest::keyClicks takes only ASCII).
void typeText(QWidget* w, const QString& text) {
    // Sends one UTF-16 unit per key event, which suits the Chinese used here; an emoji would be
    // split into two halves.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
} // namespace

class TestCommonDialogs : public QObject {
    Q_OBJECT
    std::unique_ptr<testkit::PageWindow> m_window;
    // The host dies with its window, and one test destroys the window halfway, so this pointer has
    // to turn null by itself.
    QPointer<OverlayHost> m_host;

    void openWindow(int width) {
        m_window = std::make_unique<testkit::PageWindow>(testkit::PageWindow::designSize(width));
        // Fetched again for each window, since the host of the former one is destroyed with it.
        m_host = m_window->overlays();
    }
    void saveGrab(const QString& name) {
        // Lets queued layout and repaint work run first, so the picture shows the state that was
        // just set.
        QCoreApplication::processEvents();
        m_window->window()->grab().save(testkit::outputDir() + "/" + name + ".png");
    }

private Q_SLOTS:
    // Many tests check the overlay right after a click without waiting, which works only when
    // closing does not run an animation.
    void initTestCase() { DialogRoute::animationsEnabled = false; }
    void init() { openWindow(1280); }
    void cleanup() {
        m_window.reset();
        Get::removeAll();
    }

    // --- confirm dialog

    void buttonsCloseFirstThenCallBack_data() {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirm") << true;
        QTest::newRow("cancel") << false;
    }
    void buttonsCloseFirstThenCallBack() {
        QFETCH(bool, confirm);
        // Each callback notes whether an overlay is still up at the moment it runs, so
        // "confirm-closed" proves that the dialog was gone before the caller was told.
        QStringList log;
        auto* d = NormalDialog::show(
            values([&] { log << (m_host->hasOverlay() ? "confirm-open" : "confirm-closed"); },
                   [&] { log << (m_host->hasOverlay() ? "cancel-open" : "cancel-closed"); }));
        QVERIFY(m_host->hasOverlay());
        QTest::mouseClick(confirm ? d->confirmButton() : d->cancelButton(), Qt::LeftButton);
        // Comparing the whole list also shows that the other callback did not run and that this
        // one ran once.
        QCOMPARE(log, QStringList{confirm ? "confirm-closed" : "cancel-closed"});
    }

    void closingWithoutAButtonRunsNoCallback() {
        int calls = 0;
        auto* d = NormalDialog::show(values([&] { ++calls; }, [&] { ++calls; }));
        QTest::mouseClick(d->closeButton(), Qt::LeftButton);
        QVERIFY(!m_host->hasOverlay());
        NormalDialog::show(values([&] { ++calls; }, [&] { ++calls; }));
        // The panel's parent is the barrier that covers the window; a point 5 pixels from its
        // corner lies outside the dialog.
        QTest::mouseClick(m_host->topPanel()->parentWidget(), Qt::LeftButton, {},
                          QPoint(5, 5)); // the barrier
        QVERIFY(!m_host->hasOverlay());
        // onCancel is an empty function here, and calling one throws, so the button has to check
        // for it.
        auto* plain = NormalDialog::show(values([&] { ++calls; }));
        QTest::mouseClick(plain->cancelButton(), Qt::LeftButton); // no onCancel: only closes
        QVERIFY(!m_host->hasOverlay());
        QCOMPARE(calls, 0);
    }

    // An awaited dialog hands back its answer however it ends, and the waiting coroutine goes on.
    void anAwaitedDialogResumesHoweverItEnds_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("answer");
        QTest::newRow("confirm") << "confirm"
                                 << "confirm";
        QTest::newRow("cancel") << "cancel"
                                << "cancel";
        QTest::newRow("close icon") << "close"
                                    << "none";
        QTest::newRow("barrier") << "barrier"
                                 << "none";
        QTest::newRow("escape") << "escape"
                                << "none";
        QTest::newRow("window gone") << "window"
                                     << "none";
    }
    void anAwaitedDialogResumesHoweverItEnds() {
        QFETCH(QString, how);
        QFETCH(QString, answer);
        // Starts as "none" and is changed only by the two button callbacks, so the four other ways
        // of closing leave it untouched.
        auto said = std::make_shared<QString>(QStringLiteral("none"));
        // The captured pointer lives in the lambda object and not in the coroutine's own frame, so
        // ask is a named variable that must outlast the task.
        auto ask = [said]() -> QCoro::Task<QString> {
            DesktopDialogValues v = values([said] { *said = QStringLiteral("confirm"); },
                                           [said] { *said = QStringLiteral("cancel"); });
            co_await DialogRoute::closed(NormalDialog::show(std::move(v)));
            co_return *said;
        };
        // An empty optional means the coroutine has not resumed, which keeps that apart from the
        // real answer "none".
        std::optional<QString> got;
        guardTask(this, ask(), [&got](QString a) { got = a; });
        // A QCoro task starts at once and runs to its first suspension, so the dialog is already
        // on the host when ask() has returned.
        auto* d = qobject_cast<NormalDialog*>(m_host->topPanel());
        QVERIFY(d);
        if (how == "confirm")
            QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
        else if (how == "cancel")
            QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
        else if (how == "close")
            QTest::mouseClick(d->closeButton(), Qt::LeftButton);
        else if (how == "barrier")
            QTest::mouseClick(m_host->topPanel()->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
        else if (how == "escape")
            QTest::keyClick(m_host, Qt::Key_Escape);
        else
            m_window.reset();
        // The coroutine may resume on a later turn of the event loop, in the last case after the
        // window is gone, so this waits.
        QTRY_VERIFY(got.has_value());
        QCOMPARE(*got, answer);
    }
    void aTextPromptHandsBackWhatWasTyped() {
        auto ask = []() -> QCoro::Task<std::optional<QString>> {
            // Made inside the body and therefore kept by the coroutine's frame, so this lambda
            // needs no captures.
            auto typed = std::make_shared<std::optional<QString>>();
            TextFieldDialog::Values v;
            v.title = QStringLiteral("请输入视频时长");
            v.initialText = QStringLiteral("5");
            v.onConfirm = [typed](const QString& text) { *typed = text; };
            co_await DialogRoute::closed(TextFieldDialog::show(std::move(v)));
            co_return *typed;
        };
        // The outer optional tells whether the task ended, the inner one whether the user
        // confirmed. Closing without confirming would give an outer value holding an empty inner
        // one, read below as an empty string and not "5".
        std::optional<std::optional<QString>> got;
        guardTask(this, ask(), [&got](std::optional<QString> t) { got = t; });
        auto* d = qobject_cast<TextFieldDialog*>(m_host->topPanel());
        QVERIFY(d);
        QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(got.has_value());
        QCOMPARE(got->value_or(QString()), QStringLiteral("5"));
    }

    void barrierCanBeMadeModal() {
        // The second argument switches off closing by the barrier, so the same click that closes
        // the dialog elsewhere must leave it open.
        NormalDialog::show(values([] {}), false);
        QTest::mouseClick(m_host->topPanel()->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(m_host->hasOverlay());
    }

    void richContentReplacesTheText() {
        auto v = values([] {});
        // The dialog calls this function for a widget to put in place of the message. The message
        // is still set in v, so its absence from the labels shows that it was replaced and not
        // just empty.
        v.richContent = [] { return new QLabel(QStringLiteral("<b>注销</b>账号")); };
        NormalDialog d(v);
        QVERIFY(!labelTexts(&d).contains(v.content));
        QVERIFY(labelTexts(&d).contains(QStringLiteral("<b>注销</b>账号")));
    }

    void messageAreaHeight_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("expected"); // -1: a third of the window
        // One line gives a fixed 49 pixels; 200 lines would run far past the window, so the area
        // is capped and the rest has to scroll.
        QTest::newRow("one line") << 1 << 49;
        QTest::newRow("very long") << 200 << -1;
    }
    void messageAreaHeight() {
        QFETCH(int, lines);
        QFETCH(int, expected);
        QStringList text;
        for (int i = 0; i < lines; ++i)
            text << QStringLiteral("本地缓存的内容将被清理");
        NormalDialog d(values([] {}, {}, text.join('\n')));
        // The cap depends on the host, which is why the row holds -1 and the third is worked out
        // here, in whole pixels.
        QCOMPARE(d.messageArea()->height(), expected < 0 ? m_host->height() / 3 : expected);
        QCOMPARE(d.width(), 389);
    }

    void sheetTitleCloseAndConfirm() {
        int closes = 0, confirms = 0;
        // Given its own close handler, the title only calls it and leaves the overlay alone. The
        // confirm button likewise closes nothing by itself.
        auto* own = new DialogCommonTitle(
            QStringLiteral("角度"), [&] { ++confirms; }, [&] { ++closes; });
        m_host->show(own);
        QTest::mouseClick(own->closeButton(), Qt::LeftButton);
        QVERIFY(m_host->hasOverlay()); // the callback alone decides
        QTest::mouseClick(own->confirmButton(), Qt::LeftButton);
        QCOMPARE(closes, 1);
        QCOMPARE(confirms, 1);
        QVERIFY(m_host->hasOverlay());
        m_host->dismissAll();
        // Without a close handler the button falls back to closing the overlay.
        auto* plain = new DialogCommonTitle(QStringLiteral("角度"), [] {});
        m_host->show(plain);
        QCOMPARE(plain->height(), 46);
        QTest::mouseClick(plain->closeButton(), Qt::LeftButton);
        QVERIFY(!m_host->hasOverlay());
    }

    // --- progress dialog

    void progressPath_data() {
        QTest::addColumn<double>("progress");
        QTest::addColumn<QPointF>("end"); // where the drawn path stops; L = 70, r = 16
        // s is the share of the outline taken by one straight side: (70 - 2 * 16) / 280, about
        // 13.57 percent. A corner takes the rest of each quarter, about 11.43 percent.
        const double L = 70, r = 16, s = SaverProgressPainter::sidePercent(L, r);
        QTest::newRow("exactly s") << s << QPointF(L - r, 0);
        // The path starts at x = 16 and half of the 38 long side is 19, so it stops at x = 35.
        QTest::newRow("half the top") << s / 2 << QPointF(35, 0);
        // Each full quarter ends where a corner ends: 25 at the top right, 50 at the bottom right,
        // 75 at the bottom left and 100 back at the starting point.
        QTest::newRow("25") << 25.0 << QPointF(L, r);
        QTest::newRow("50") << 50.0 << QPointF(L - r, L);
        // The bottom is drawn from right to left: from x = 54, half a side of 19 leads to 35
        // again.
        QTest::newRow("half the bottom") << 50 + s / 2 << QPointF(35, L);
        QTest::newRow("75") << 75.0 << QPointF(0, L - r);
        QTest::newRow("100") << 100.0 << QPointF(r, 0);
    }
    void progressPath() {
        QFETCH(double, progress);
        QFETCH(QPointF, end);
        QCOMPARE(SaverProgressPainter::sidePercent(70, 16), 100.0 * 38 / 280);
        const QPainterPath p = SaverProgressPainter::progressPath(70, 16, progress);
        QCOMPARE(p.elementAt(0).x, 16.0);
        QCOMPARE(p.elementAt(0).y, 0.0);
        const QPointF last = p.currentPosition();
        // The corners are computed curves, so the end point is compared with a small tolerance and
        // not exactly.
        QVERIFY2(std::abs(last.x() - end.x()) < 1e-6 && std::abs(last.y() - end.y()) < 1e-6,
                 qPrintable(QStringLiteral("%1,%2").arg(last.x()).arg(last.y())));
    }

    void nothingDrawnOutsideTheRange() {
        // Zero, negative values and anything above 100 give an empty path, while exactly 100 still
        // draws the full outline.
        for (double v : {0.0, -3.0, 100.5})
            QVERIFY(SaverProgressPainter::progressPath(70, 16, v).isEmpty());
        // 99.6 stops just short of the end of the top left corner
        const QPointF near = SaverProgressPainter::progressPath(70, 16, 99.6).currentPosition();
        // The last 0.4 percent is about 3 degrees of the corner's 90 if it is spread evenly, which
        // leaves x near 15.1 and y near 0.02.
        QVERIFY(near.x() < 16 && near.y() > 0 && near.y() < 1);
    }

    void statePriority_data() {
        QTest::addColumn<bool>("failed");
        QTest::addColumn<double>("progress");
        QTest::addColumn<bool>("percentage");
        QTest::addColumn<int>("phase");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        using P = SaverProgressLogic::Phase;
        const QString run = QStringLiteral("正在导出中..."),
                      sub = QStringLiteral("图片已导出，请前往相册查看");
        // The order of precedence is failure, then progress of 100 or more, then the percentage
        // flag, then the spinner. So a failed task at 100 is still shown as failed.
        QTest::newRow("failed beats running") << true << 30.0 << false << int(P::failed) << "执行结果"
                                              << "任务执行失败";
        QTest::newRow("failed beats finished") << true << 100.0 << true << int(P::failed) << "执行结果"
                                               << "任务执行失败";
        QTest::newRow("finished") << false << 100.0 << true << int(P::finished) << "执行结果" << sub;
        // Progress past the end, such as 130, counts as finished.
        QTest::newRow("past 100") << false << 130.0 << false << int(P::finished) << "执行结果" << sub;
        QTest::newRow("percentage") << false << 42.7 << true << int(P::percentage) << run << sub;
        QTest::newRow("spinner") << false << 42.7 << false << int(P::spinner) << run << sub;
    }
    void statePriority() {
        QFETCH(bool, failed);
        QFETCH(double, progress);
        QFETCH(bool, percentage);
        QFETCH(int, phase);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        SaverProgressLogic l;
        // The caller's title is shown only while running; finished and failed use a fixed one. The
        // caller's subtitle gives way only on failure.
        l.title = QStringLiteral("正在导出中...");
        l.subtitle = QStringLiteral("图片已导出，请前往相册查看");
        l.failed = failed;
        l.progress = progress;
        l.showPercentage = percentage;
        QCOMPARE(int(l.phase()), phase);
        QCOMPARE(l.shownTitle(), title);
        QCOMPARE(l.shownSubtitle(), subtitle);
    }

    void percentText_data() {
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0.0 << "0%";
        QTest::newRow("42.7") << 42.7 << "42%";
        // The number is cut and not rounded, so "100%" cannot appear before the task has finished.
        QTest::newRow("99.6") << 99.6 << "99%";
    }
    void percentText() {
        QFETCH(double, progress);
        QFETCH(QString, text);
        QCOMPARE(SaverProgressLogic::percentText(progress), text);
    }

    void controllerProtocol() {
        // Each call gives a new tag, so several progress dialogs can be open without sharing a
        // controller.
        const QString tag = SaverProgressDialog::newTag();
        bool closed = false;
        auto* d = SaverProgressDialog::show(tag, [&] { closed = true; });
        QVERIFY(tag != SaverProgressDialog::newTag());
        auto* logic = Get::find<SaverProgressLogic>(tag);
        QVERIFY(logic);
        QCOMPARE(d->logic(), logic);
        QCOMPARE(labelTexts(d).join('|'), QStringLiteral("努力生成中...|请不要退出，退出将不会被成功保存"));
        // Assigning to the controller rebuilds the dialog at once: the spinner is looked up
        // straight afterwards with no wait.
        logic->showPercentage = false;
        QVERIFY(d->findChild<UiSpinner*>(QStringLiteral("spinner")));
        QCOMPARE(d->size(), QSize(52 + 293 + 52, 253)); // still laid out after a rebuild
        // 100 moves the dialog to its finished state, which has a title of its own, so the one set
        // next must not show.
        logic->progress = 100;
        logic->title = QStringLiteral("新标题");
        QVERIFY(labelTexts(d).contains(QStringLiteral("执行结果")));
        QVERIFY(!labelTexts(d).contains(QStringLiteral("新标题")));
        QTest::mouseClick(d->findChild<QAbstractButton*>(QStringLiteral("close")), Qt::LeftButton);
        QVERIFY(closed);                                  // the caller learns of the end at once
        // The callback has run by the time the click returns, but the controller may be removed a
        // little later, so only this check waits.
        QTRY_VERIFY(!Get::find<SaverProgressLogic>(tag)); // the controller goes with the dialog
    }

    // A task finds the controller of the dialog it opened by its tag, from the dialog itself, also
    // under a later dialog; never by a lookup with no scope entered.
    void aTaskFindsItsProgressControllerUnderALaterDialog() {
        // Turns a logged warning into a test failure, since a lookup without a scope could still
        // return a controller and pass the comparisons.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("looked up with no scope entered")));
        const QString tag = SaverProgressDialog::newTag();
        auto* d = SaverProgressDialog::show(tag);
        QVERIFY(d);
        QCOMPARE(SaverProgressDialog::logicOf(tag), d->logic());
        auto* later = SaverProgressDialog::show(SaverProgressDialog::newTag());
        QVERIFY(later && later->logic() != d->logic());
        // Opening a second dialog must not change what the first tag leads to.
        QCOMPARE(SaverProgressDialog::logicOf(tag), d->logic());
        QCOMPARE(SaverProgressDialog::logicOf(QStringLiteral("none")), nullptr);
        // Removes the lower dialog while the later one stays above it, and its controller must go
        // too.
        m_host->dismissTag(tag);
        QTRY_COMPARE(SaverProgressDialog::logicOf(tag), nullptr);
        m_host->dismissAll();
    }

    // --- text-input dialog

    void inputLimit_data() {
        QTest::addColumn<QString>("oldText");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<QString>("result");
        const QString twenty = QString(20, 'a');
        QTest::newRow("under") << "abc"
                               << "abcd"
                               << "abcd";
        // A full field keeps its old text: the 21st character is dropped and does not push out an
        // earlier one.
        QTest::newRow("typing past 20 is not taken") << twenty << twenty + "b" << twenty;
        QTest::newRow("paste keeps the first 20") << "" << QString(30, 'x') << QString(20, 'x');
        // An emoji takes two units in a QString, so 20 of them have a size of 40. The limit
        // therefore cannot be a plain comparison with size().
        QTest::newRow("emoji counts once") << "" << QString("😀").repeated(21) << QString("😀").repeated(20);
        QTest::newRow("chinese") << "" << QString("分").repeated(25) << QString("分").repeated(20);
    }
    void inputLimit() {
        QFETCH(QString, oldText);
        QFETCH(QString, newText);
        QFETCH(QString, result);
        QCOMPARE(TextInputLimit::apply(oldText, newText, 20), result);
    }

    void confirmHandsOverTheUntrimmedText_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        // Blank text is refused, but trimming serves only that check: the surrounding spaces reach
        // the callback.
        QTest::newRow("spaces around") << "  分组 " << true;
        QTest::newRow("only spaces") << "   " << false;
        QTest::newRow("empty") << "" << false;
    }
    void confirmHandsOverTheUntrimmedText() {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QString got;
        int calls = 0;
        auto* d = TextFieldDialog::show({QStringLiteral("添加分组"),
                                         std::nullopt,
                                         QStringLiteral("请输入分组名称"),
                                         std::nullopt,
                                         [&](const QString& t) {
                                             got = t;
                                             ++calls;
                                             // The dialog must be closed before the callback runs.
                                             // A failed check here leaves only the lambda, yet it
                                             // still marks the test as failed.
                                             QVERIFY(!m_host->hasOverlay());
                                         },
                                         {}});
        QVERIFY(d->field()->text().isEmpty());
        QCOMPARE(d->field()->placeholderText(), QStringLiteral("请输入分组名称"));
        typeText(d->field(), typed);
        QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
        QCOMPARE(calls, accepted ? 1 : 0);
        if (accepted) {
            QCOMPARE(got, typed);
        } else {
            // Refused input keeps the dialog open, so the user can correct it, and explains itself
            // with a toast.
            QVERIFY(m_host->hasOverlay());
            QCOMPARE(m_host->currentToast(), QStringLiteral("请输入内容!"));
        }
    }

    void typingAndPastingStopAtTwenty() {
        auto* d = TextFieldDialog::show({QStringLiteral("编辑名称"),
                                         QStringLiteral("未命名"),
                                         QStringLiteral("请输入"),
                                         std::nullopt,
                                         [](const QString&) {},
                                         {}});
        QCOMPARE(d->field()->text(), QStringLiteral("未命名"));
        // The initial name has 3 characters, so 17 of the 30 keys fit and the other 13 are
        // refused.
        QTest::keyClicks(d->field(), QString(30, 'k'));
        QCOMPARE(d->text().size(), 20);
        // The dialog's text and the field's text are compared each time, because a limit applied
        // to just one would let them drift apart.
        QCOMPARE(d->field()->text(), d->text());
        d->field()->selectAll();
        QTest::keyClick(d->field(), Qt::Key_Backspace);
        QCOMPARE(d->text(), QString());
        // The field is empty by now, so the 20 characters that remain all come from the pasted 40.
        QGuiApplication::clipboard()->setText(QString(40, 'p'));
        QTest::keyClick(d->field(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(d->text(), QString(20, 'p'));
        QCOMPARE(d->field()->text(), QString(20, 'p'));
    }

    // A new scale rebuilds the dialog around the field being typed in: same field, same
    // selection, sized for the new scale.
    void theFieldSurvivesAScaleChange() {
        auto* d = TextFieldDialog::show({QStringLiteral("编辑名称"),
                                         QStringLiteral("未命名分组"),
                                         QStringLiteral("请输入"),
                                         std::nullopt,
                                         [](const QString&) {},
                                         {}});
        QLineEdit* field = d->field();
        // Selects two characters from the second on, which gives 命名 out of 未命名分组; a field rebuilt
        // from its text alone would lose this.
        field->setSelection(1, 2);
        const int builds = d->buildCount();
        const int width = d->width();
        // Half of the 1280 that init() opened, so the dialog's width must halve as well.
        m_window->window()->resize(640, 406);
        ScreenUtil::instance().setLogicalSize(QSizeF(m_window->window()->size()));
        // Exactly one more build, so the change of scale must not set off a string of rebuilds.
        QTRY_COMPARE(d->buildCount(), builds + 1);
        // Compares the pointer and not just the text, as a new field with the same content would
        // lose the focus and the input under way.
        QCOMPARE(d->field(), field);
        QCOMPARE(field->text(), QStringLiteral("未命名分组"));
        QCOMPARE(field->selectedText(), QStringLiteral("命名"));
        QCOMPARE(d->width(), qRound(width / 2.0));
        QVERIFY(d->confirmButton()->isVisible());
    }

    void durationPromptTakesTheDecimalFilter() {
        auto* d = TextFieldDialog::show({QStringLiteral("请输入视频时长"),
                                         QStringLiteral("12"),
                                         QStringLiteral("最长60秒"),
                                         Qt::ImhFormattedNumbersOnly,
                                         [](const QString&) {},
                                         {TextFieldDialog::formatterFrom(std::shared_ptr<QValidator>(
                                             RegexUtil::validatorFormatter(1, 60)))}});
        // Appending 5 to the initial 12 makes 125, above the limit of 60, so the filter puts the
        // limit itself in the field, written with one decimal.
        QTest::keyClicks(d->field(), "5");
        QCOMPARE(d->text(), QStringLiteral("60.0")); // 125 is past the bound
        // A letter is not a number, so the text stays as it was and is not clamped or cleared.
        QTest::keyClicks(d->field(), "x");
        QCOMPARE(d->text(), QStringLiteral("60.0"));
        QCOMPARE(d->field()->text(), QStringLiteral("60.0"));
    }

    void cancelNeverCallsBack() {
        int calls = 0;
        auto* d = TextFieldDialog::show({QStringLiteral("输入分享码"),
                                         std::nullopt,
                                         QStringLiteral("请输入分享码"),
                                         std::nullopt,
                                         [&](const QString&) { ++calls; },
                                         {}});
        // Valid text is typed first, so that it is the cancel button and not the check for blank
        // input that keeps the callback from running.
        QTest::keyClicks(d->field(), QStringLiteral("abc"));
        QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
        QVERIFY(!m_host->hasOverlay());
        QCOMPARE(calls, 0);
    }

    // --- grabs for review, at both window widths

    void grabs_data() { testkit::widthRows(); }
    void grabs() {
        QFETCH(int, width);
        // Replaces the window that init() opened with one of the row's width.
        openWindow(width);
        const QString w = QString::number(width);
        NormalDialog::show(values([] {}));
        saveGrab("normal_dialog_" + w);
        m_host->dismissAll();
        const QString tag = SaverProgressDialog::newTag();
        SaverProgressDialog::show(tag);
        // The controller is looked up by tag each time and changed while the dialog is open, so
        // one dialog passes through all three states.
        Get::find<SaverProgressLogic>(tag)->progress = 62.5;
        saveGrab("saver_progress_dialog_running_" + w);
        Get::find<SaverProgressLogic>(tag)->progress = 100;
        saveGrab("saver_progress_dialog_finished_" + w);
        // Progress stays at 100, so this picture also shows failure taking precedence over
        // finished.
        Get::find<SaverProgressLogic>(tag)->failed = true;
        saveGrab("saver_progress_dialog_failed_" + w);
        m_host->dismissAll();
        TextFieldDialog::show({QStringLiteral("添加分组"),
                               std::nullopt,
                               QStringLiteral("请输入分组名称"),
                               std::nullopt,
                               [](const QString&) {},
                               {}});
        saveGrab("text_field_dialog_" + w);
        m_host->dismissAll();
        auto* title = new DialogCommonTitle(QStringLiteral("颜色"), [] {});
        // The title is shown as a bottom sheet, so it is given the full width of the window.
        title->setFixedWidth(m_window->window()->width());
        OverlayOptions o;
        o.alignment = Qt::AlignBottom;
        m_host->show(title, o);
        saveGrab("dialog_common_title_" + w);
        m_host->dismissAll();
        DebugGalleryPage::open();
        QVERIFY(m_host->isShowing(QStringLiteral("debugGallery")));
        saveGrab("debug_gallery_" + w);
        auto* scroll = m_host->topPanel()->findChild<QScrollArea*>();
        QVERIFY(scroll && scroll->widget());
        // Grabs the scrolled content itself, so the picture holds the whole gallery and not just
        // the part visible in the window.
        scroll->widget()->grab().save(testkit::outputDir() + "/debug_gallery_full_" + w + ".png");
    }
};

MIVORA_TEST(TestCommonDialogs)
#include "tst_common_dialogs.moc"
