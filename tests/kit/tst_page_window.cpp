// The page window kit itself: input lands where a user's would, and a gate holds replies.
#include "gate.h"
#include "page_window.h"
#include "test_kit.h"

#include "common/base/overlay_host.h"
#include "common/base/task_guard.h"
#include "common/http/ui_hooks.h"
#include "common/router/router.h"
#include "common/utils/file_dialogs.h"
#include "widget/dialog/common/normal_dialog.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A page with one button that counts its presses.
GetPage buttonPage(const QString& name, int* presses) {
    return GetPage{name, [presses] {
                       auto* page = new QWidget;
                       auto* col = new QVBoxLayout(page);
                       auto* b = new QPushButton(QStringLiteral("按钮"), page);
                       b->setObjectName(QStringLiteral("button"));
                       QObject::connect(b, &QPushButton::clicked, page, [presses] { ++*presses; });
                       col->addWidget(b);
                       return page;
                   }};
}

// The gate by reference: a waiter that kept a copy would keep the gate alive.
QCoro::Task<void> passAndCount(const testkit::Gate& gate, int* passed) {
    co_await gate.pass();
    ++*passed;
}
} // namespace

class TstPageWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A press goes to whatever a user would hit: a dialog over the page takes it, and the window
    // waits for a pushed route's slide before pressing on it.
    void aPressReachesOnlyWhatIsOnTop() {
        int presses = 0;
        testkit::PageWindow w({buttonPage("/home", &presses), buttonPage("/next", &presses)});
        QWidget* page = w.open<QWidget>("/next");
        QVERIFY(page);
        QCOMPARE(page->pos(), QPoint(0, 0));
        auto* button = page->findChild<QPushButton*>("button");
        QVERIFY(w.click(button));
        QCOMPARE(presses, 1);

        DesktopDialogValues v;
        v.title = QStringLiteral("标题");
        v.confirmText = QStringLiteral("确定");
        NormalDialog::show(v);
        QVERIFY(w.waitForDialog<NormalDialog>());
        QVERIFY(!w.reachable(button));
        QVERIFY(!w.click(button));
        QCOMPARE(presses, 1);
        w.key(Qt::Key_Escape);
        QVERIFY(w.waitForNoDialog());
        QVERIFY(w.click(button));
        QCOMPARE(presses, 2);
    }

    // A window without routes holds the test's own widget beneath the overlays.
    void aWindowWithoutRoutesHoldsTheTestsWidget() {
        testkit::PageWindow w(testkit::PageWindow::designSize(640));
        QCOMPARE(w.window()->size(), QSize(640, 406));
        QVERIFY(!w.router());
        int presses = 0;
        auto* b = w.setContent(new QPushButton(QStringLiteral("按钮")));
        QObject::connect(b, &QPushButton::clicked, b, [&presses] { ++presses; });
        QCOMPARE(b->width(), w.window()->width());
        QVERIFY(w.click(b));
        QCOMPARE(presses, 1);
        DesktopDialogValues v;
        v.title = QStringLiteral("标题");
        NormalDialog::show(v);
        QVERIFY(w.waitForDialog<NormalDialog>());
        QVERIFY(!w.click(b));
        QCOMPARE(presses, 1);
    }

    // Toasts are recorded, and the save dialog answers from the test's folder without opening.
    void toastsAndTheSaveDialogAreTheTests() {
        QTemporaryDir dir;
        testkit::PageWindow w({buttonPage("/home", nullptr)});
        OverlayHost::instance()->showToast(QStringLiteral("直接")); // not through the hooks: not seen
        UiHooks::toast(QStringLiteral("你好"));
        QVERIFY(w.waitForToast(QStringLiteral("你好")));
        QCOMPARE(w.toasts(), QStringList{QStringLiteral("你好")});
        QCOMPARE(FileDialogs::save("t", "/somewhere/a.png", "*.png"), QString()); // cancelled
        w.answerSaveDialogsIn(dir.path());
        QCOMPARE(FileDialogs::save("t", "/somewhere/a.png", "*.png"), dir.filePath("a.png"));
        QCOMPARE(w.savedFiles(), QStringList{dir.filePath("a.png")});
    }

    // Held replies go one at a time or all at once; one still held when the gate goes goes on.
    void aGateHoldsRepliesUntilReleased() {
        int passed = 0;
        {
            testkit::Gate gate(false);
            for (int i = 0; i < 3; ++i)
                startDetached(passAndCount(gate, &passed), QStringLiteral("gate"));
            QVERIFY(gate.waitHeld(3));
            QCOMPARE(passed, 0);
            QVERIFY(gate.releaseOne());
            QTRY_COMPARE(passed, 1);
            QCOMPARE(gate.held(), 2);
            gate.open();
            QTRY_COMPARE(passed, 3);
            startDetached(passAndCount(gate, &passed), QStringLiteral("gate"));
            QCOMPARE(passed, 4); // open: at once
            gate.close();
            startDetached(passAndCount(gate, &passed), QStringLiteral("gate"));
            QVERIFY(gate.waitHeld(1));
        }
        QTRY_COMPARE(passed, 5);
    }
};

MIVORA_TEST(TstPageWindow)
#include "tst_page_window.moc"
