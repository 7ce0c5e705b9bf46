/*
 * Opens one dialog at a time over a test window and checks that clicks on its passive parts leave
 * it open. A data row carries a deferred opener and whether a click on the barrier should close
 * that dialog. The test runs the opener, asks inertPoints where to click, clicks there point by
 * point, and then clicks a free corner outside the card. Open or closed is read from the overlay
 * host's count. The window, the app state and the replaced file picker are set up again before
 * every row and taken down after it.
 */
#include "page_window.h"
#include "test_fixtures.h"
#include "test_kit.h"

#include "common/base/overlay_host.h"
#include "common/global/global_bloc.h"
#include "common/utils/file_dialogs.h"
#include "page/login/desktop/desktop_change_phone_dialog.h"
#include "page/login/desktop/desktop_user_info_dialog.h"
#include "res/screen_util.h"
#include "widget/dialog/common/app_dialogs.h"
#include "widget/dialog/common/normal_dialog.h"
#include "widget/dialog/common/report_dialogs.h"
#include "widget/dialog/common/saver_progress_dialog.h"
#include "widget/dialog/common/text_field_dialog.h"
#include "widget/dialog/home/create_canvas_type_select_dialog.h"
#include "widget/dialog_route.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>

// A click anywhere inside a dialog's card leaves the dialog open; only the barrier outside it
// may close one that allows it.
class TstDialogClicks : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    // Rebuilt for every row. Points are kept in the coordinates of its inner window widget, so
    // panel and child positions are mapped to that widget before use.
    std::unique_ptr<testkit::PageWindow> window;
    int picks = 0;

    using Opener = std::function<QWidget*()>;

    // Points of the panel to click: the centre of every visible child that is not a control
    // with an action of its own (a button, a tappable area), plus the panel's corners and centre.
    QList<QPoint> inertPoints(QWidget* panel) {
        QList<QPoint> points;
        // Three pixels in from the edge, so that the corner points lie on the panel and not on its
        // border line.
        const QRect r = panel->rect().adjusted(3, 3, -3, -3);
        for (QPoint p : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight(), r.center()})
            points << panel->mapTo(window->window(), p);
        for (QWidget* w : panel->findChildren<QWidget*>()) {
            // findChildren also returns hidden and collapsed children; their centres would stand
            // for something the user cannot click.
            if (!w->isVisible() || w->width() < 2 || w->height() < 2)
                continue;
            points << w->mapTo(window->window(), w->rect().center());
        }
        QList<QPoint> out;
        // A child's centre may be covered by another widget, so the filter judges what childAt
        // finds at the point, not the child the point came from. It walks from there up to the
        // panel, because a label inside a tappable area counts as part of that control.
        for (QPoint p : points) {
            QWidget* hit = window->window()->childAt(p);
            bool control = false;
            for (QWidget* w = hit; w && w != panel; w = w->parentWidget())
                control =
                    control || qobject_cast<QAbstractButton*>(w) ||
                    (w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor);
            // isAncestorOf is false for the panel itself, so a point is kept when it hits some
            // descendant of the panel. Nested widgets often share a centre; the contains check
            // keeps that point from being clicked twice.
            if (hit && !control && panel->isAncestorOf(hit) && !out.contains(p))
                out << p;
        }
        return out;
    }

private Q_SLOTS:
    // The tests read positions and overlay counts right after one pass of the event loop, with no
    // wait for a transition.
    void initTestCase() { DialogRoute::animationsEnabled = false; }
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        testkit::registerAppState(*dir);
        GlobalBloc::to().state().userInfo.set(
            UserModelEntity::fromJson(Json::parse(R"({"id":7,"phone":"13800138000","nickname":"小明"})")));
        window = std::make_unique<testkit::PageWindow>(QSize(1280, 812));
        picks = 0;
        // Clicking may reach something that asks for a file. The replacement returns an empty list
        // at once, where a native file dialog would block the run.
        FileDialogs::openFiles = [this](const QString&, const QString&, bool) {
            ++picks;
            return QStringList();
        };
    }
    void cleanup() {
        // The window goes first, so its widgets are destroyed while the app state is still
        // registered.
        window.reset();
        Get::removeAll();
        // The hook is static and its lambda captures this object, so it must not stay set after
        // the test.
        FileDialogs::openFiles = nullptr;
    }

    // QTest builds this table before init runs for the first row, when no window exists yet. The
    // rows therefore hold functions that open the dialog later, and the account menu row captures
    // this to read the window only when it is called.
    void clicksInsideTheCardKeepTheDialogOpen_data() {
        QTest::addColumn<Opener>("open");
        QTest::addColumn<bool>("barrierCloses");
        QTest::newRow("profile") << Opener([] { return DesktopUserInfoSettingDialog::show(); }) << true;
        QTest::newRow("change of phone") << Opener([] { return DesktopChangePhoneDialog::show(); }) << true;
        QTest::newRow("account menu") << Opener([this] {
            auto* anchor = new QWidget(window->window());
            // The anchor ends at x = 1240, inside the 1280 wide window, and as a child of the
            // window it is deleted with it.
            anchor->setGeometry(1200, 10, 40, 40);
            return DesktopUserInfoDialog::show(anchor);
        }) << true;
        QTest::newRow("message") << Opener([] {
            DesktopDialogValues v;
            v.title = QStringLiteral("温馨提示");
            v.content = QStringLiteral("检测到上次编辑的草稿未完成，是否继续编辑？");
            v.cancelText = QStringLiteral("取消");
            v.confirmText = QStringLiteral("确定");
            return NormalDialog::show(std::move(v));
        }) << true;
        QTest::newRow("text field") << Opener([] {
            TextFieldDialog::Values v;
            v.title = QStringLiteral("重命名");
            v.initialText = QStringLiteral("名字");
            return TextFieldDialog::show(std::move(v));
        }) << true;
        QTest::newRow("report") << Opener([] { return ReportContentDialog::show(42, {}); }) << true;
        QTest::newRow("privacy") << Opener([] { return PrivacyAgreementAuthDialog::show({}); }) << true;
        QTest::newRow("saver progress") << Opener([] { return SaverProgressDialog::show("saver"); }) << true;
        QTest::newRow("update") << Opener([] {
            AppVersionEntity version;
            version.versionNumber = QStringLiteral("9.9.9");
            version.updateContent = QStringLiteral("修复了一些问题");
            return AppDesktopUpdateDialog::show(QStringLiteral("发现新版本"), true, version);
        }) << true;
        // Differs from the row before in its second argument, false, and is the one row whose
        // dialog must survive a click on the barrier.
        QTest::newRow("forced update") << Opener([] {
            AppVersionEntity version;
            version.versionNumber = QStringLiteral("9.9.9");
            return AppDesktopUpdateDialog::show(QStringLiteral("发现新版本"), false, version);
        }) << false;
        QTest::newRow("create canvas") << Opener([] {
            CreateCanvasTypeSelectDialog::show();
            // The result of show() is not used here; the panel is taken from the host, which works
            // because the dialog just opened is the top one.
            return OverlayHost::instance()->topPanel();
        }) << true;
    }
    void clicksInsideTheCardKeepTheDialogOpen() {
        QFETCH(Opener, open);
        QFETCH(bool, barrierCloses);
        OverlayHost* host = OverlayHost::instance();
        // A QPointer turns null when the widget is deleted, so the check after each click can test
        // the panel without touching freed memory.
        QPointer<QWidget> panel = open();
        QVERIFY(panel);
        QCOMPARE(host->overlayCount(), 1);
        QCoreApplication::processEvents();

        const QList<QPoint> points = inertPoints(panel);
        // Without a minimum, a dialog that yields no points would pass with nothing clicked.
        QVERIFY(points.size() >= 5);
        for (QPoint p : points) {
            QTest::mouseClick(window->window(), Qt::LeftButton, {}, p);
            QCoreApplication::processEvents();
            QVERIFY2(panel && host->overlayCount() == 1,
                     qPrintable(QStringLiteral("closed by a click at %1,%2").arg(p.x()).arg(p.y())));
        }

        // the barrier outside the card
        const QRect card = QRect(panel->mapTo(window->window(), QPoint(0, 0)), panel->size());
        // A negative x means that no corner has been chosen yet. The first corner the card leaves
        // free wins; in a 1280 by 812 window they are tried as (5,5), (1275,5), (5,807) and
        // (1275,807).
        QPoint outside(-1, -1);
        for (QPoint corner : {QPoint(5, 5), QPoint(window->window()->width() - 5, 5),
                              QPoint(5, window->window()->height() - 5),
                              QPoint(window->window()->width() - 5, window->window()->height() - 5)})
            if (!card.contains(corner) && outside.x() < 0)
                outside = corner;
        if (outside.x() < 0)
            return; // the card fills the window: no barrier to tap
        QVERIFY(!card.contains(outside));
        QTest::qWait(QApplication::doubleClickInterval() + 50); // a fresh click, not a second one
        // The click is sent straight to the panel's parent widget, so the point has to be mapped
        // from window coordinates to that widget's own.
        QWidget* barrier = panel->parentWidget();
        QTest::mouseClick(barrier, Qt::LeftButton, {}, barrier->mapFrom(window->window(), outside));
        QCoreApplication::processEvents();
        QCOMPARE(host->overlayCount(), barrierCloses ? 0 : 1);
    }

    // A click on the avatar leaves the dialog open.
    void avatarClickKeepsTheDialogOpen() {
        DesktopUserInfoSettingDialog* dialog = DesktopUserInfoSettingDialog::show();
        QVERIFY(dialog);
        QCoreApplication::processEvents();
        // The target is recognised by its hand cursor, with real buttons ruled out. The loop does
        // not stop at a match, so the last one in findChildren order is used.
        QWidget* target = nullptr;
        for (QWidget* w : dialog->findChildren<QWidget*>())
            if (w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor &&
                !qobject_cast<QAbstractButton*>(w))
                target = w;
        QVERIFY(target);
        QTest::mouseClick(window->window(), Qt::LeftButton, {},
                          target->mapTo(window->window(), target->rect().center()));
        // Runs the event loop for a while, so that a close queued by the click would have happened
        // before the count is read.
        QTest::qWait(50);
        QCOMPARE(OverlayHost::instance()->overlayCount(), 1);
        QVERIFY(OverlayHost::instance()->isShowing(DesktopUserInfoSettingDialog::kTag));
    }
};

// The class declares Q_OBJECT inside a .cpp file, so the moc output is included here, after the
// class it refers to.
MIVORA_TEST(TstDialogClicks)
#include "tst_dialog_clicks.moc"
