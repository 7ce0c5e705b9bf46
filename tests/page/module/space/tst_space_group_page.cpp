/*
 * Opens the group manager, the move dialog and the asset detail in a real test window and drives
 * them with clicks and keys. openWindow() must come first in a test: it sets up the fake service,
 * the window and the actions that the dialogs receive. A dialog is then opened through its static
 * open() and fetched from the overlay host as the top panel. Checks look both at the widgets and
 * at the requests the fake recorded, with QTRY where the widgets catch up through the event loop.
 * cleanup() takes everything down in a fixed order.
 */
#include "page_window.h"
#include "space_fakes.h"
#include "test_kit.h"

#include "common/base/overlay_host.h"
#include "page/module/space/space_detail/space_assets_detail_desktop_page.h"
#include "page/module/space/space_detail/space_assets_detail_logic.h"
#include "page/module/space/space_group/group_manage_desktop_page.h"
#include "page/module/space/space_group/group_manage_dialog.h"
#include "page/module/space/space_group/group_manage_logic.h"
#include "page/module/space/space_group/group_move_logic.h"
#include "res/screen_util.h"
#include "widget/dialog_route.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

// The group dialogs and the asset detail on screen, over a fake service.
class TstSpaceGroupPage : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeSpace> m_fake;
    std::unique_ptr<testkit::PageWindow> m_window;
    std::shared_ptr<const SpaceActions> m_deps;

    // Animations are switched off so that dialogs appear and leave without a transition to wait
    // for. Group 2 has markup in its title on purpose, to show that a row displays it literally.
    void openWindow() {
        Get::removeAll();
        DialogRoute::animationsEnabled = false;
        m_fake = std::make_unique<FakeSpace>();
        m_fake->groups[SpaceEnum::space_asset_image] = {group(1, QStringLiteral("A")),
                                                        group(2, QStringLiteral("<b>B</b>")),
                                                        group(3, QStringLiteral("C"))};
        m_window = std::make_unique<testkit::PageWindow>(QSize(1280, 812));
        m_deps = SpaceActions::withDefaults(m_fake->deps());
    }
    // Null when the top panel is of another type, so each test verifies the result before using
    // it.
    template <class T> T* top() const { return qobject_cast<T*>(OverlayHost::instance()->topPanel()); }
    // Several buttons may share an object name, so the first one not hidden within the given
    // widget is taken; null if there is none. isVisibleTo() judges visibility relative to that
    // widget, whatever the state of the window around it.
    static QAbstractButton* button(QWidget* in, const QString& name) {
        for (QAbstractButton* b : in->findChildren<QAbstractButton*>(name))
            if (b->isVisibleTo(in))
                return b;
        return nullptr;
    }

private Q_SLOTS:
    void init() { QStandardPaths::setTestModeEnabled(true); }
    // Also runs after a failed test. Panels are dismissed while their window still exists, then
    // the window goes, then the controllers. The fake is kept until the next openWindow(), so it
    // outlives them all.
    void cleanup() {
        if (OverlayHost* host = OverlayHost::instance())
            host->dismissAll();
        m_window.reset();
        Get::removeAll();
        // The switch is static and would otherwise stay off for whatever runs later in the
        // process.
        DialogRoute::animationsEnabled = true;
    }

    void groupManageRowsRenameAndDelete() {
        openWindow();
        GroupManageDesktopPage::open(SpaceEnum::space_asset_image, m_deps);
        auto* page = top<GroupManageDesktopPage>();
        QVERIFY(page);
        QCOMPARE(page->size(), QSize(Wi(508), Wi(470)));
        QCOMPARE(page->list()->count(), 3);
        QWidget* second = page->list()->itemWidget(page->list()->item(1));
        QLabel* title = nullptr;
        // The title is recognised by its PlainText format, which is also the setting that stops Qt
        // from rendering the tags in it.
        for (QLabel* l : second->findChildren<QLabel*>())
            if (l->textFormat() == Qt::PlainText)
                title = l;
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("<b>B</b>")); // shown as typed, never as markup

        // A row's buttons act on their own row without selecting it: the request goes to group 2
        // while selectIndex stays -1.
        button(second, QStringLiteral("rename"))->click();
        QCOMPARE(m_fake->asks.last().title, QStringLiteral("编辑分组"));
        QCOMPARE(m_fake->asks.last().initialText, QStringLiteral("<b>B</b>"));
        QCOMPARE(page->groupLogic()->state.selectIndex, -1);
        m_fake->lastAnswer(QStringLiteral("B2"));
        QCOMPARE(m_fake->groupRequests.last(), QStringLiteral("update:2:B2"));

        QWidget* third = page->list()->itemWidget(page->list()->item(2));
        button(third, QStringLiteral("rename"));
        button(third, QStringLiteral("delete"))->click();
        QCOMPARE(m_fake->confirms.last().title, QStringLiteral("删除分组"));
        QCOMPARE(m_fake->confirms.last().content, QStringLiteral("删除后分组内的文件将移到“全部”"));
        QCOMPARE(m_fake->groupRequests.size(), 1); // nothing before the confirmation
        m_fake->lastConfirm();
        QCOMPARE(m_fake->groupRequests.last(), QStringLiteral("delete:3"));
        // The state shrinks as soon as the delete is confirmed, whereas the list widget follows a
        // little later and is therefore polled below.
        QCOMPARE(page->groupLogic()->state.tags.size(), 2);
        QCOMPARE(page->groupLogic()->state.selectIndex, -1);
        QTRY_COMPARE(page->list()->count(), 2);
    }

    // Walks through the choice: pick a row, clear it, try to move with nothing chosen, then pick
    // again and move. The last step moves into group 1, the current group, and is sent like any
    // other.
    void moveDialogChoosesClearsAndMoves() {
        openWindow();
        SpaceMoveRequest r;
        r.tags = {group(1, QStringLiteral("A")), group(2, QStringLiteral("B"))};
        r.ids = {7, 8};
        r.currentCollectionId = 1;
        r.isFromDetail = true;
        GroupManageDialog::open(r, m_deps);
        auto* d = top<GroupManageDialog>();
        QVERIFY(d);
        QCOMPARE(d->rows().size(), 2);
        QTest::mouseClick(d->rows().at(1), Qt::LeftButton);
        QTRY_COMPARE(d->moveLogic()->state.selectIndex, 1);
        QTRY_VERIFY(d->rows().at(1)->property("chosen").toBool());
        // a tap on the box off the rows clears the choice
        QWidget* header = d->findChild<QAbstractButton*>(QStringLiteral("close"))->parentWidget();
        QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(Wi(200), Wi(20)));
        QTRY_COMPARE(d->moveLogic()->state.selectIndex, -1);
        // The button's object name is its own label.
        button(d, QStringLiteral("确定"))->click();
        QCOMPARE(m_fake->toasts.last(), QStringLiteral("请选择分组"));
        QTest::mouseClick(d->rows().at(0), Qt::LeftButton);
        QTRY_COMPARE(d->moveLogic()->state.selectIndex, 0);
        button(d, QStringLiteral("确定"))->click();
        QCOMPARE(m_fake->moveBodies, QStringList{R"({"collectionId":1,"assetIds":[7,8]})"});
        // An accepted move closes the dialog; the toast case before it left the dialog open.
        QTRY_VERIFY(!OverlayHost::instance()->hasOverlay());
    }

    void moveDialogAsSheetSitsAtTheBottom() {
        openWindow();
        SpaceMoveRequest r;
        r.tags = {group(1, QStringLiteral("A"))};
        r.ids = {7};
        r.spaceEnum = SpaceEnum::space_asset_video;
        r.asBottomSheet = true;
        GroupManageDialog::open(r, m_deps);
        auto* d = top<GroupManageDialog>();
        QVERIFY(d);
        // QRect::bottom() is top + height - 1, so a panel touching the lower edge ends at the
        // host's height minus one.
        QCOMPARE(d->geometry().bottom(), OverlayHost::instance()->height() - 1);
    }

    void detailShowsFactsAndRenamesInPlace() {
        openWindow();
        AssetsEntity a = asset(11, QStringLiteral("photo.final.jpg"));
        a.fileUrl.reset(); // no network here: an empty preview
        a.fileSize = 1536;
        a.width = 1920.6;
        a.height = 1080;
        SpaceAssetsDetailDesktopPage::open(SpaceAssetDetailRequest{a, SpaceEnum::space_asset_image, {}},
                                           m_deps);
        auto* page = top<SpaceAssetsDetailDesktopPage>();
        QVERIFY(page);
        QCOMPARE(page->size(), QSize(Wi(948), Wi(588)));
        // Each value label carries the caption of its fact as object name. A fact that is not
        // displayed gives "(none)", which the duration check below relies on for an image.
        auto value = [page](const QString& label) {
            auto* l = page->findChild<QLabel*>(label);
            return l ? l->text() : QStringLiteral("(none)");
        };
        QCOMPARE(value(QStringLiteral("格式")), QStringLiteral("JPG"));
        QCOMPARE(value(QStringLiteral("大小")), QStringLiteral("1.50K"));
        QCOMPARE(value(QStringLiteral("尺寸")), QStringLiteral("1920*1080"));
        QCOMPARE(value(QStringLiteral("时长")), QStringLiteral("(none)"));

        button(page, QStringLiteral("editTitle"))->click();
        QTRY_VERIFY(page->titleField());
        QLineEdit* field = page->titleField();
        QCOMPARE(field->text(), QStringLiteral("photo.final.jpg"));
        QCOMPARE(field->placeholderText(), QStringLiteral("请输入"));
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("new name"));
        QTest::keyClick(field, Qt::Key_Return); // Enter neither renames nor ends editing
        QVERIFY(m_fake->renames.isEmpty());
        QAbstractButton* ok = button(page, QStringLiteral("confirmTitle"));
        // A real mouse click is needed here: click() sends no press event, and it is the press
        // outside the field that starts the pause ending the edit.
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(m_fake->renames, QStringList{QStringLiteral("11:new name")});
        // The rename has been sent, yet the field stays until the pause is over.
        QVERIFY(page->detailLogic()->state.isEditTitle);
        m_fake->runPending(); // the 200 ms pause after the press
        QTRY_VERIFY(!page->titleField());
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("title"))->text(), QStringLiteral("new name"));

        button(page, QStringLiteral("share"))->click();
        QCOMPARE(m_fake->toasts.last(), QStringLiteral("暂未开放"));
        button(page, QStringLiteral("移动到"))->click();
        QCOMPARE(m_fake->moves.size(), 1);
        QVERIFY(m_fake->moves.at(0).isFromDetail);
    }

    void detailFontCoverTakesTheArea() {
        openWindow();
        AssetsEntity a = asset(12, QStringLiteral("kai.ttf"));
        // The address is on the local machine, so the test needs no outside network; the cover's
        // size has to come from the layout.
        a.coverUrl = QStringLiteral("http://127.0.0.1:9/cover.png");
        SpaceAssetsDetailDesktopPage::open(SpaceAssetDetailRequest{a, SpaceEnum::space_asset_font, {}},
                                           m_deps);
        auto* page = top<SpaceAssetsDetailDesktopPage>();
        QVERIFY(page);
        QTRY_VERIFY(page->findChild<QWidget*>(QStringLiteral("fontCover")));
        auto* cover = page->findChild<QWidget*>(QStringLiteral("fontCover"));
        QTRY_VERIFY(cover->height() > Wi(100)); // not squeezed to nothing before the picture arrives
        QCOMPARE(cover->width(), Wi(274));
    }
};

MIVORA_TEST(TstSpaceGroupPage)
#include "tst_space_group_page.moc"
