/*
 * Checks the real space detail dialog widget: which buttons it offers with and without a record,
 * and how a title is renamed in place. spaceDialogDeps installs a fake provider that answers at
 * once and collects the titles sent by renames. The tests then click the dialog's buttons and send
 * key events to its field, and compare what the widgets show with the logic's state and the
 * collected titles. Each test starts from a fixed logical screen size and ends by emptying Get.
 */
#include "test_kit.h"

#include "common/api/api_service.h"
#include "common/base/get.h"
#include "fake_space_provider.h"
#include "page/tabbar/tabbar_home/detail/space_detail_desktop_dialog.h"
#include "res/screen_util.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
// The window's side; the record and the rename go to a fake space provider put in Get here.
SpaceDetailActions spaceDialogDeps(QStringList* titles) {
    // The caller's list is held by pointer, so it has to outlive the dialog. A test may still
    // replace a reply after this returns, as long as the dialog has not been built yet.
    testkit::FakeSpaceProvider& api = testkit::FakeSpaceProvider::install();
    api.on.getSpaces.replies([](qint64 id) -> QCoro::Task<std::optional<SpaceDetailEntity>> {
        SpaceDetailEntity s;
        s.id = id;
        s.structureData = CardTemplateEntity{};
        co_return s;
    });
    api.on.updateSpaces.replies([titles](qint64, std::optional<CardTemplateEntity>, QString, QString title,
                                         double, double) -> QCoro::Task<std::optional<SpaceDetailEntity>> {
        *titles << title;
        co_return SpaceDetailEntity{};
    });
    SpaceDetailActions d;
    d.dismissLoading = [] {};
    return d;
}
} // namespace

class TestSpaceDetailDialog : public QObject {
    Q_OBJECT
private slots:
    void init() { ScreenUtil::instance().setLogicalSize({1280, 812}); }
    // Takes the fake provider out of Get so that the next test starts without it.
    void cleanup() { Get::removeAll(); }

    void untitledItemShowsPlaceholderAndNoEditBeforeTheRecord() {
        QStringList titles;
        // The getSpaces reply is swapped before the dialog is constructed, so its request already
        // meets the failure.
        SpaceDetailActions deps = spaceDialogDeps(&titles);
        // the record request fails
        static_cast<testkit::FakeSpaceProvider&>(api::require<ApiSpaceProvider>())
            .on.getSpaces.returns(std::nullopt);
        SpaceDetailDesktopDialog dialog(SpaceEntity{}, std::move(deps));
        QCOMPARE(dialog.titleText(), QStringLiteral("未命名"));
        // Saving is offered without a record; editing the title, sharing and editing the draft are
        // not.
        QVERIFY(dialog.saveButton());
        QVERIFY(!dialog.editTitleButton());
        QVERIFY(!dialog.shareButton());
        QVERIFY(!dialog.editDraftButton());
    }

    void renameInPlaceAndLeaveByAPressOutside() {
        QStringList titles;
        SpaceEntity item;
        item.id = 4;
        item.title = QStringLiteral("旧标题");
        SpaceDetailDesktopDialog dialog(item, spaceDialogDeps(&titles));
        // The qualified name calls QWidget's own show, whatever the dialog class declares under
        // that name.
        dialog.QWidget::show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.editTitleButton() && dialog.shareButton() && dialog.editDraftButton());
        dialog.editTitleButton()->click();
        QLineEdit* field = dialog.titleField();
        QVERIFY(field && field->isVisible());
        QCOMPARE(field->text(), QStringLiteral("旧标题"));
        QCOMPARE(field->maxLength(), 20);
        QCOMPARE(field->placeholderText(), QStringLiteral("请输入"));
        // With everything selected, the first key replaces the old title instead of adding to it.
        field->selectAll();
        // Sends 21 characters one by one; the field's limit of 20 refuses the last, so the cut
        // happens before the logic sees the text.
        for (QChar c : QStringLiteral("一二三四五六七八九十一二三四五六七八九十多")) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &press);
        }
        QCOMPARE(field->text().size(), 20);
        dialog.confirmButton()->click();
        QTRY_COMPARE(titles.size(), 1);
        QCOMPARE(titles.first(), QStringLiteral("一二三四五六七八九十一二三四五六七八九十"));
        QVERIFY(dialog.detailLogic()->state().isEditTitle);

        // a press elsewhere leaves the mode a little later, not at once
        QTest::mouseClick(dialog.saveButton()->window(), Qt::LeftButton, {}, QPoint(5, 5));
        // Checked straight after the click, before the event loop runs again: the mode must still
        // be on. The next line then polls until it has ended.
        QVERIFY(dialog.detailLogic()->state().isEditTitle);
        QTRY_VERIFY(!dialog.detailLogic()->state().isEditTitle);
        QCOMPARE(dialog.titleText(), titles.first());
        dialog.grab().save(testkit::outputDir() + QStringLiteral("/space_detail_desktop.png"));
    }
};
MIVORA_TEST(TestSpaceDetailDialog)
#include "tst_space_detail_dialog.moc"
