/*
 * Builds the template detail dialogs, desktop and phone, on a faked card provider and checks which
 * buttons, rows and texts they show. dialogDeps() supplies the login and admin answers and also
 * installs the provider that returns the chosen record. A dialog starts from the catalogue item
 * alone; markReady() on its logic fetches the record, and the tag rows and favourite mark follow.
 * The last test opens the dialog through show() and follows its logic until it is dismissed.
 */
#include "page_window.h"
#include "test_kit.h"

#include "common/base/get.h"
#include "common/base/overlay_host.h"
#include "fake_card_provider.h"
#include "model/asset/tag_entity.h"
#include "page/tabbar/tabbar_home/detail/template_detail_dialogs.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "widget/dialog_route.h"

#include <QAbstractButton>
#include <QVBoxLayout>

namespace {
TagEntity dialogTag(const QString& name, const QString& value) {
    TagEntity t;
    t.name = name;
    t.value = value;
    return t;
}

// Besides filling the actions it installs the fake provider, so it must run before the record is
// fetched. A record without a value stands for a detail that could not be loaded.
TemplateDetailActions dialogDeps(bool admin, std::optional<TemplateDetailEntity> record) {
    TemplateDetailActions d;
    d.isLogin = [] { return true; };
    d.isAdmin = [admin] { return admin; };
    d.showLoading = [] {};
    d.dismissLoading = [] {};
    testkit::FakeCardProvider::install().on.getTemplateDetail.replies(
        [record](qint64) -> QCoro::Task<std::optional<TemplateDetailEntity>> { co_return record; });
    return d;
}

TemplateEntity dialogItem(std::optional<QString> title) {
    TemplateEntity e;
    e.id = 3;
    e.title = std::move(title);
    return e;
}
} // namespace

class TestTemplateDetailDialogs : public QObject {
    Q_OBJECT
private slots:
    void init() {
        ScreenUtil::instance().setLogicalSize({1280, 812});
        // Without animations a test need not wait for a transition to end.
        DialogRoute::animationsEnabled = false;
    }
    void cleanup() { Get::removeAll(); }

    void editTemplateOnlyForAdmins_data() {
        QTest::addColumn<bool>("admin");
        QTest::newRow("admin") << true;
        QTest::newRow("user") << false;
    }
    void editTemplateOnlyForAdmins() {
        QFETCH(bool, admin);
        TemplateDetailDesktopDialog dialog(dialogItem(std::nullopt), dialogDeps(admin, std::nullopt));
        // For other users the button must not exist at all, rather than be hidden or disabled.
        QCOMPARE(dialog.editButton() != nullptr, admin);
        // The item has no title, so the dialog falls back to this text.
        QCOMPARE(dialog.titleText(), QStringLiteral("卡片名称"));
        QCOMPARE(dialog.size(), QSize(Wi(972), Wi(588)));
        QVERIFY(dialog.useButton());
    }

    void tagRowsAndFavouriteFollowTheRecord() {
        TemplateDetailEntity record;
        record.id = 3;
        record.isFavorite = true;
        record.colors = std::vector<TagEntity>{dialogTag(QStringLiteral("白"), QStringLiteral("#ffffff")),
                                               dialogTag(QStringLiteral("坏"), QStringLiteral("red"))};
        TemplateDetailDesktopDialog dialog(dialogItem(QStringLiteral("歌单")), dialogDeps(false, record));
        QVERIFY(!dialog.colorRow());
        // The record already says favourite, but it has not been fetched yet.
        QCOMPARE(dialog.favoriteButton()->property("favorite").toBool(), false);
        // The fake answers without suspending, so the checks below need no wait.
        dialog.detailLogic()->markReady(); // fetches the record
        QVERIFY(dialog.colorRow());
        QVERIFY(!dialog.styleRow()); // no styles in the record
        QCOMPARE(dialog.favoriteButton()->property("favorite").toBool(), true);
        // The value "red" is not in the "#rrggbb" form and gives the theme's primary colour,
        // whereas "#ffffff" gives white.
        QCOMPARE(TemplateDetailTags::colorOf(record.colors->at(1)), ThemeConfig::primaryColor());
        QCOMPARE(TemplateDetailTags::colorOf(record.colors->at(0)), QColor(Qt::white));
        // Saves a picture for viewing; it is not compared with anything.
        dialog.grab().save(testkit::outputDir() + QStringLiteral("/template_detail_desktop.png"));
    }

    void phoneSheetHasNoEditButton() {
        TemplateDetailEntity record;
        record.styles = std::vector<TagEntity>{dialogTag(QStringLiteral("可爱"), QStringLiteral("#ff8800"))};
        // The key "k1" names the logic in Get, as the lookup at the end confirms. The user is an
        // admin here, so the missing edit button is due to the phone sheet and not to the role.
        TemplateDetailDialog sheet(dialogItem(QStringLiteral("歌单")), QStringLiteral("k1"),
                                   dialogDeps(true, record));
        sheet.detailLogic()->markReady();
        QVERIFY(sheet.shareButton() && sheet.favoriteButton() && sheet.reportButton() && sheet.useButton());
        QVERIFY(!sheet.findChild<QAbstractButton*>(QStringLiteral("edit")));
        QCOMPARE(sheet.findChild<QWidget*>(QStringLiteral("bottomBar"))->height(), Wi(72));
        QCOMPARE(Get::find<TemplateDetailDialogLogic>(QStringLiteral("k1")), sheet.detailLogic());
    }

    void catalogueOpensTheDialogUnderNull() {
        testkit::PageWindow window(QSize(1280, 812));
        auto* dialog = TemplateDetailDesktopDialog::show(dialogItem(QStringLiteral("歌单")));
        QVERIFY(dialog);
        QCOMPARE(DialogRoute::scopeOf(dialog) != nullptr, true);
        // show() was given no key, so the logic is registered under the text "null" within the
        // dialog's own scope and has to be looked up there.
        QCOMPARE(Get::findIn<TemplateDetailDialogLogic>(DialogRoute::scopeOf(dialog), QStringLiteral("null")),
                 dialog->detailLogic());
        // A QPointer turns null when its object is destroyed, so it can be polled after the
        // dismissal, when dialog itself may no longer be used.
        QPointer<TemplateDetailDialogLogic> logic = dialog->detailLogic();
        OverlayHost::instance()->dismissTag(TemplateDetailDesktopDialog::kTag);
        QTRY_VERIFY(!logic);
    }
};
MIVORA_TEST(TestTemplateDetailDialogs)
#include "tst_detail_dialogs.moc"
