/*
 * Tests the base that pages are built on: the Get registry, the Logic life cycle, page rebuilds,
 * Rx values and the overlay host. Small pages draw their state in build(), so a test changes the
 * state or the logical screen size and then compares build counts, label texts and widths. Updates
 * from a logic rebuild a page at once, while size changes reach it later through the event loop,
 * which is why those checks wait. The registry, the screen size and the event log are shared by
 * the tests and reset around each one.
 */
#include "common/base/get.h"
#include "common/base/logic.h"
#include "common/base/overlay_host.h"
#include "common/base/page.h"
#include "common/base/rx.h"
#include "res/screen_util.h"
#include "test_kit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {
// Life-cycle calls in the order they happen, shared by the logics of a test; init() empties it
// before the next one.
QStringList g_events;
class CountingLogic : public Logic {
    Q_OBJECT
public:
    // A plain int that tells nobody of a change: a page shows the new value once update() makes it
    // build again.
    int value = 0;
    void onInit() override { g_events << "init"; }
    void onReady() override { g_events << "ready"; }
    void onClose() override { g_events << "close"; }
};

class CounterPage : public Page {
    Q_OBJECT
public:
    QStringList partial;
    QPointer<QLabel> label;

protected:
    // The cast needs a CountingLogic handed to setLogic() before the first build.
    void build() override {
        auto* lay = new QVBoxLayout(this);
        label = new QLabel(QString::number(static_cast<CountingLogic*>(logic())->value), this);
        // Fixed at build time, so the label's width tells which scale the last build used.
        label->setFixedWidth(Wi(100));
        lay->addWidget(label);
    }
    // Keeps the ids for the test, then passes them on; without the base call the page would not
    // rebuild.
    void onUpdated(const QStringList& ids) override {
        partial = ids;
        Page::onUpdated(ids);
    }
};
// A title section and a form section holding a kept text field.
class FormPage : public Page {
    Q_OBJECT
public:
    // Read when the title section is built, so a new value stays out of sight until that section
    // is rebuilt.
    QString title = QStringLiteral("标题");
    QPointer<QLabel> titleLabel;
    QPointer<QLineEdit> field;

protected:
    // Each section has an id, and update() with that id runs its builder again while the other
    // section stays as it is.
    void build() override {
        auto* lay = new QVBoxLayout(this);
        lay->addWidget(section(QStringLiteral("title"), this, [this](QWidget* host) {
            auto* l = new QVBoxLayout(host);
            titleLabel = new QLabel(title, host);
            titleLabel->setFixedWidth(Wi(200));
            l->addWidget(titleLabel);
        }));
        lay->addWidget(section(QStringLiteral("form"), this, [this](QWidget* host) {
            auto* l = new QVBoxLayout(host);
            l->addWidget(new QLabel(QStringLiteral("名称"), host));
            // keep() hands back the same field on later builds; the lambda makes it the first
            // time. A plain new here would lose the text, focus and preedit on each rebuild.
            field = keep(QStringLiteral("name"), host, [](QWidget* p) { return new QLineEdit(p); });
            // Width and font are set on each build, outside the factory, because the kept field
            // must still follow a new scale.
            field->setFixedWidth(Wi(300));
            QFont f = field->font();
            f.setPixelSize(qRound(sp(14)));
            field->setFont(f);
            l->addWidget(field);
        }));
    }
};

// What a user is in the middle of typing.
struct InputState {
    // Compared by address, to prove that the field is the same object and not a copy with the same
    // text.
    QLineEdit* widget = nullptr;
    bool focused = false;
    QString text;
    QString selected;
    int cursor = -1;
    QImage look; // shows the underlined preedit
    static InputState of(QLineEdit* f) {
        // text() leaves out the preedit, so the picture is what shows whether the composition is
        // still there.
        return {f, f->hasFocus(), f->text(), f->selectedText(), f->cursorPosition(), f->grab().toImage()};
    }
};
} // namespace

class TstPageKit : public QObject {
    Q_OBJECT
private slots:
    void init() { g_events.clear(); }
    void cleanup() {
        Get::removeAll();
        // Back to the size at which Wi(100) is 100, the scale the next test's plain pixel widths
        // count on.
        ScreenUtil::instance().setLogicalSize({1280, 812});
    }

    void registryByTypeAndTag() {
        Get::put<QString>(std::make_unique<QString>("plain"));
        Get::put<QString>(std::make_unique<QString>("tagged"), "t");
        QCOMPARE(*Get::find<QString>(), QString("plain"));
        QCOMPARE(*Get::find<QString>("t"), QString("tagged"));
        // The tag is part of the key: removing the tagged string leaves the untagged one of the
        // same type registered.
        QVERIFY(Get::remove<QString>("t"));
        QVERIFY(!Get::isRegistered<QString>("t"));
        QVERIFY(Get::isRegistered<QString>());
    }

    void logicLifecycleInOrder() {
        auto& logic = Get::create<CountingLogic>();
        CounterPage page;
        page.setLogic(&logic);
        page.show();
        // Waits because "ready" may arrive with a later turn of the event loop.
        QTRY_COMPARE(g_events, QStringList({"init", "ready"}));
        page.hide();
        page.show();
        // Leaves time for a second "ready" to turn up; hiding and showing again must not add one.
        QTest::qWait(10);
        // Removing the logic calls onClose() before it returns, here while the page is still
        // alive.
        Get::remove<CountingLogic>();
        QCOMPARE(g_events, QStringList({"init", "ready", "close"}));
    }

    void updateRebuildsFromTheState() {
        auto& logic = Get::create<CountingLogic>();
        CounterPage page;
        page.setLogic(&logic);
        page.show();
        logic.value = 3;
        logic.update({"count"});
        // Compared without waiting: update() reaches the page and rebuilds it before it returns.
        QCOMPARE(page.partial, QStringList({"count"}));
        QCOMPARE(page.label->text(), QString("3"));
        QVERIFY(page.label->isVisible()); // measurable right after the rebuild
    }

    void aWidthChangeRebuildsLivePages() {
        auto& logic = Get::create<CountingLogic>();
        CounterPage page;
        page.setLogic(&logic);
        page.show();
        QCOMPARE(page.label->width(), 100);
        const int builds = page.buildCount();
        // Half of 1280 x 812, so the label built as Wi(100) goes from 100 to 50 pixels.
        ScreenUtil::instance().setLogicalSize({640, 406});
        QTRY_COMPARE(page.buildCount(), builds + 1); // delivered after the change, not inside it
        QCOMPARE(page.label->width(), 50);
    }

    // Text, focus, caret, selection and preedit of a field survive every kind of refresh.
    void inputStateSurvivesRefreshes() {
        const int flash = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0); // a steady caret, so two looks compare
        // A failed check returns from the test early; the guard puts the flash time back on that
        // path too.
        const auto restore = qScopeGuard([flash] { QApplication::setCursorFlashTime(flash); });
        auto& logic = Get::create<CountingLogic>();
        QWidget window;
        window.resize(1280, 812);
        auto* lay = new QVBoxLayout(&window);
        auto* page = new FormPage;
        page->setLogic(&logic);
        lay->addWidget(page);
        window.show();
        window.activateWindow();
        // Keyboard focus needs an active window, and the snapshots below compare focus.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QLineEdit* field = page->field;
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        field->setText(QStringLiteral("hello world"));
        // the input method composes "ni" and selects "hello"
        QInputMethodEvent compose(QStringLiteral("ni"), {{QInputMethodEvent::Selection, 0, 5, {}}});
        // The selection starts at 0 and is 5 long, which leaves the caret at 5; "ni" is preedit
        // and not yet part of text().
        QApplication::sendEvent(field, &compose);
        const InputState before = InputState::of(field);
        QCOMPARE(before.selected, QStringLiteral("hello"));
        QCOMPARE(before.cursor, 5);
        // Compares the field with the snapshot taken before the first refresh. A failed check
        // leaves this lambda alone, so the later steps still run. Pass false for sameScale when
        // the page is at another scale, since width and font then change the picture.
        auto check = [&](const char* step, bool sameScale = true) {
            const InputState now = InputState::of(page->field);
            QVERIFY2(now.widget == before.widget, step);
            QVERIFY2(now.focused, step);
            QCOMPARE(now.text, before.text);
            QCOMPARE(now.selected, before.selected);
            QCOMPARE(now.cursor, before.cursor);
            if (sameScale)
                QVERIFY2(now.look == before.look, step);
        };

        const int titleBuilds = page->sectionBuildCount("title");
        const int formBuilds = page->sectionBuildCount("form");
        QPointer<QLabel> oldTitle = page->titleLabel;
        page->title = QStringLiteral("新标题");
        // Only the section named here is rebuilt: the title count goes up by one and the form
        // count stays.
        logic.update({"title"});
        QCOMPARE(page->titleLabel->text(), QStringLiteral("新标题"));
        QCOMPARE(page->sectionBuildCount("title"), titleBuilds + 1);
        QCOMPARE(page->sectionBuildCount("form"), formBuilds); // untouched
        check("update(title)");
        // The form section itself is rebuilt here, so this step relies on keep() to carry the
        // field over.
        logic.update({"form"});
        QCOMPARE(page->sectionBuildCount("form"), formBuilds + 1);
        check("update(form)");
        // No section has this id, so the form is not built again.
        logic.update({"nothing bound"});
        QCOMPARE(page->sectionBuildCount("form"), formBuilds + 1);

        const int builds = page->buildCount();
        // Without ids the whole page is rebuilt, which buildCount() counts, as opposed to
        // sectionBuildCount().
        logic.update();
        QCOMPARE(page->buildCount(), builds + 1);
        QVERIFY(page->titleLabel != oldTitle); // the rest is built anew
        QVERIFY(page->titleLabel->isVisible());
        check("update()");

        // a drag of the window's edge: 50 steps narrower, a pause, 50 back; one event-loop turn each
        const int beforeDrag = page->buildCount();
        QElapsedTimer elapsed;
        elapsed.start();
        for (int i = 1; i <= 100; ++i) {
            // Goes down 8 pixels a step to 1280 - 400 = 880 at i = 50, then up again: 888 at i =
            // 51 and 1280 at i = 100. The height keeps the 1280 : 812 ratio.
            const int w = 1280 - 8 * (i <= 50 ? i : 100 - i);
            window.resize(w, qRound(w * 812 / 1280.0));
            ScreenUtil::instance().setLogicalSize(QSizeF(window.size()));
            // One turn per step, so the page gets the chance to rebuild between steps, as in a
            // real drag.
            QCoreApplication::processEvents();
            if (i == 50) {
                // The scale is now 880 / 1280 = 0.6875, so the field is narrower than 300 until
                // the way back.
                QTRY_COMPARE(page->field->width(), Wi(300)); // the pause reaches the page
                check("narrowest", false);
            }
        }
        QTRY_COMPARE(page->field->width(), 300); // the end of the resize reaches the page
        QTest::qWait(2 * Page::kMetricsGapMs);   // and nothing comes after it
        const qint64 dragMs = elapsed.elapsed();
        const int resizeBuilds = page->buildCount() - beforeDrag;
        qInfo("a 100-step resize over %lld ms built the page %d times", dragMs, resizeBuilds);
        QVERIFY(resizeBuilds >= 2); // at the pause and back at the first size
        // The limit grows with the time taken, so a slow machine does not fail: a drag lasting 10
        // gaps may build up to 12 times, far fewer than the 100 steps.
        QVERIFY(resizeBuilds <= 2 + dragMs / Page::kMetricsGapMs);
        QCOMPARE(page->field->width(), 300);
        check("resize");
    }

    // A burst of size changes in one turn reaches a page once, after the burst; a hidden page
    // waits until it shows.
    void sizeChangesAreCoalesced() {
        auto& logic = Get::create<CountingLogic>();
        CounterPage shown;
        shown.setLogic(&logic);
        shown.show();
        CounterPage hidden;
        hidden.setLogic(&logic);
        hidden.show();
        hidden.hide();
        const int shownBuilds = shown.buildCount();
        const int hiddenBuilds = hidden.buildCount();
        // The loop does not return to the event loop, so the page sees just the last width, 1280 -
        // 600 = 680.
        for (int i = 1; i <= 100; ++i)
            ScreenUtil::instance().setLogicalSize({1280.0 - 6 * i, (1280.0 - 6 * i) * 812 / 1280});
        QCOMPARE(shown.buildCount(), shownBuilds); // not inside the change
        QTRY_COMPARE(shown.buildCount(), shownBuilds + 1);
        // Two more gaps without a second build show that the burst was delivered once.
        QTest::qWait(2 * Page::kMetricsGapMs);
        QCOMPARE(shown.buildCount(), shownBuilds + 1);
        QCOMPARE(shown.label->width(), Wi(100));
        QCOMPARE(hidden.buildCount(), hiddenBuilds);
        hidden.show();
        // Showing the page builds it at once, and one time for the 100 changes it missed.
        QCOMPARE(hidden.buildCount(), hiddenBuilds + 1);
        QCOMPARE(hidden.label->width(), Wi(100));
        // a size whose scale is the same builds nothing
        ScreenUtil::instance().setLogicalSize({ScreenUtil::instance().logicalSize().width(), 900});
        // Gives a wrong rebuild time to happen; the width is unchanged and only the height
        // differs.
        QTest::qWait(3 * Page::kMetricsGapMs);
        QCOMPARE(shown.buildCount(), shownBuilds + 1);
    }

    void rxNotifiesOnlyOnChange() {
        Rx<int> v(1);
        int calls = 0;
        QObject ctx;
        v.listen(&ctx, [&] { ++calls; });
        v = 1;
        v = 2;
        // Setting 1 again was silent and setting 2 made the first call; refresh() makes the second
        // although the value is the same.
        v.refresh();
        QCOMPARE(calls, 2);
        QCOMPARE(v(), 2);
    }

    void overlaysStackAndDismiss() {
        QWidget window;
        window.resize(800, 500);
        auto* host = new OverlayHost(&window);
        window.show();
        int dismissed = 0;
        OverlayOptions blocking;
        // Keeps Escape from closing this panel; dismiss() with its id still works and runs
        // onDismissed.
        blocking.barrierDismissible = false;
        blocking.onDismissed = [&] { ++dismissed; };
        const int first = host->show(new QLabel("a"), blocking);
        host->show(new QLabel("b"), {.tag = "popover"});
        QCOMPARE(host->overlayCount(), 2);
        QVERIFY(host->isShowing("popover"));
        // Takes away "b", the last one shown, so "a" is on top again for the Escape check.
        QVERIFY(host->dismissTop());
        QCOMPARE(qobject_cast<QLabel*>(host->topPanel())->text(), QString("a"));
        QTest::keyClick(host, Qt::Key_Escape); // not dismissible
        QCOMPARE(host->overlayCount(), 1);
        QVERIFY(host->dismiss(first));
        QCOMPARE(dismissed, 1);
        QVERIFY(!host->hasOverlay());

        host->showToast("已保存", 50);
        QCOMPARE(host->currentToast(), QString("已保存"));
        // The toast ends by itself, and the text is empty once it has gone.
        QTRY_COMPARE(host->currentToast(), QString());
        host->showLoading("正在加载功能模块，请勿关闭", 0.5, Qt::black);
        QVERIFY(host->isLoading());
        host->dismissLoading();
        QVERIFY(!host->isLoading());
        // a failure's toast ends the loading overlay it interrupts
        host->showLoading();
        host->showToast("登录已过期，请重新登录！", 50);
        QVERIFY(!host->isLoading());
        // The look comes from the function called, not from the message: showToast() is plain even
        // for a failure.
        QVERIFY(!host->currentToastIsError());
        // so does an error toast, which keeps its look until a plain toast replaces it
        host->showLoading();
        host->showErrorToast("图片抠取失败", 50);
        QVERIFY(!host->isLoading());
        QCOMPARE(host->currentToast(), QString("图片抠取失败"));
        QVERIFY(host->currentToastIsError());
        host->showToast("已保存", 50);
        QVERIFY(!host->currentToastIsError());
    }

    // A short toast stays on one line; a long one wraps within two thirds of the window.
    void toastsWrapOnlyWhenTheyMust() {
        QWidget window;
        window.resize(1280, 800);
        auto* host = new OverlayHost(&window);
        window.show();
        // Finds the toast by its text among the host's visible labels, or returns null. Call it
        // again after each new toast, since another label may then hold the text.
        auto shown = [host] {
            const QList<QLabel*> labels = host->findChildren<QLabel*>();
            for (QLabel* l : labels)
                if (l->isVisible() && l->text() == host->currentToast())
                    return l;
            return static_cast<QLabel*>(nullptr);
        };
        host->showToast(QStringLiteral("上传完成：成功1个，失败0个"));
        QLabel* toast = shown();
        QVERIFY(toast);
        const int line = toast->fontMetrics().lineSpacing();
        // With a line spacing of 20 and Wi(16) = 16 the limit is 40 + 16 + 4 = 60 pixels.
        QVERIFY2(toast->height() < 2 * line + Wi(16) + 4,
                 qPrintable(QStringLiteral("%1 x %2, line %3, Wi16 %4")
                                .arg(toast->width())
                                .arg(toast->height())
                                .arg(line)
                                .arg(Wi(16))));
        host->showToast(QString(120, QChar(0x6587)));
        toast = shown();
        QVERIFY(toast);
        // Integer division makes the limit 853 pixels, too narrow for 120 of these characters in
        // one line.
        QVERIFY(toast->width() <= 1280 * 2 / 3);
        QVERIFY(toast->height() >= 2 * line);
    }

    void aResizedPanelStaysCentred() {
        QWidget window;
        window.resize(800, 500);
        auto* host = new OverlayHost(&window);
        window.show();
        auto* panel = new QLabel("dialog");
        panel->resize(200, 100);
        host->show(panel);
        // Centred means (800 - 200) / 2 = 300 and (500 - 100) / 2 = 200.
        QCOMPARE(panel->geometry(), QRect(300, 200, 200, 100));
        panel->resize(400, 300); // a rebuild at a new scale
        // Read without running the event loop, so the host must centre the panel again during the
        // resize itself: (800 - 400) / 2 = 200 and (500 - 300) / 2 = 100.
        QCOMPARE(panel->geometry(), QRect(200, 100, 400, 300));
    }

    void closingTheWindowWithAnOpenDialogIsSafe() {
        // Declared outside the block so that it outlives the window and the callback that refers
        // to it.
        int dismissed = 0;
        {
            QWidget window;
            auto* host = new OverlayHost(&window);
            host->show(new QLabel("open"), {.onDismissed = [&] { ++dismissed; }});
        }
        QCOMPARE(dismissed, 0); // the host is gone: nothing calls back into it
    }
};
MIVORA_TEST(TstPageKit)
#include "tst_page_kit.moc"
