// The personal pages of the phone layout, offscreen, against fake requests and navigation.
#include "common/base/overlay_host.h"
#include "common/global/global_bloc.h"
#include "common/http/ui_hooks.h"
#include "common/router/router.h"
#include "mine_fakes.h"
#include "page/tabbar/tabbar_mine/close_account/close_account_agreement_dialog.h"
#include "page/tabbar/tabbar_mine/close_account/close_account_logic.h"
#include "page/tabbar/tabbar_mine/close_account/close_account_page.h"
#include "page/tabbar/tabbar_mine/feedback/feedback_logic.h"
#include "page/tabbar/tabbar_mine/feedback/feedback_page.h"
#include "page/tabbar/tabbar_mine/mine_item_widget.h"
#include "page/tabbar/tabbar_mine/mine_routes.h"
#include "page/tabbar/tabbar_mine/mine_setting/mine_setting_logic.h"
#include "page/tabbar/tabbar_mine/mine_setting/mine_setting_page.h"
#include "page/tabbar/tabbar_mine/user_info_edit/user_info_edit_logic.h"
#include "page/tabbar/tabbar_mine/user_info_edit/user_info_edit_page.h"
#include "page_window.h"
#include "test_fixtures.h"
#include "test_kit.h"
#include "widget/dialog/common/normal_dialog.h"
#include "widget/dialog_route.h"
#include "widget/ui_button.h"
#include "widget/ui_switch.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
// The default user has a phone but an empty signature; tests that need other fields pass their own
// JSON to mineLogin().
const char* const kMineUser = R"({"id":7,"nickname":"小明","phone":"13800138000","signature":""})";

// Makes a session without any request. The user is set before isLogin, so listeners of the flag
// find it there. Calling it again with other JSON acts as a change of the user's data under an
// open page.
void mineLogin(const char* user = kMineUser) {
    GlobalState& s = GlobalBloc::to().state();
    s.accessToken = QStringLiteral("token");
    s.userInfo.set(UserModelEntity::fromJson(Json::parse(user)));
    s.isLogin.set(true);
}

// The search is recursive, so labels inside rows and nested panels count too. Captions of widgets
// that are not a QLabel are not in the list.
QStringList mineLabelTexts(const QWidget* w) {
    QStringList out;
    for (const QLabel* l : w->findChildren<QLabel*>())
        out << l->text();
    return out;
}
} // namespace

// Builds the personal pages and their logics offscreen and drives them by clicks, key presses and
// direct calls, while a fake records the requests and the navigation they ask for. init() gives
// each test fresh global state, fakes and toast list, and cleanup() takes the registered objects
// and hooks down again. A page's logic is registered with Get before the page is built, either by
// the test or by the route's binding. Work that ends in a coroutine is awaited with waitFor() or
// with the QTRY macros, because its result is not there when the click returns.
class TstMinePages : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    // Filled through UiHooks::showToast, in the order the messages appear.
    QStringList toasts;
    // sent holds each request as an object with "call" and "arg", and calls() gives the names
    // alone. opened lists routes and dialogs, while backs and mains count the returns to the
    // previous page and to the main window.
    MineFakes fakes;

    // A window with the main route at the bottom and the given routes above.
    static std::unique_ptr<testkit::PageWindow> mineWindow(std::vector<GetPage> routes) {
        // Goes to the front because the first route is the bottom of the stack; closing an account
        // must end there.
        routes.insert(routes.begin(), GetPage{QStringLiteral("/tabBarPage"), [] { return new QWidget; }, {}});
        // Blank targets for navigation that leaves the personal pages, such as the guard's
        // redirect to the login.
        routes.push_back(GetPage{QStringLiteral("/loginPage"), [] { return new QWidget; }, {}});
        routes.push_back(GetPage{QStringLiteral("/agreementsPage"), [] { return new QWidget; }, {}});
        auto w = std::make_unique<testkit::PageWindow>(std::move(routes));
        // Without animations the current page and route can be checked straight after toNamed()
        // and pop().
        w->router()->setAnimationsEnabled(false);
        return w;
    }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        // a hook an earlier class may have left pointing at its own client
        GlobalBloc::deleteTokenInterceptors = nullptr;
        // Has to run before anything touches GlobalBloc, and it gets a new directory each time so
        // that stored data does not pass from test to test.
        testkit::registerAppState(*dir);
        fakes = MineFakes{};
        // Asks the global state at the time of the call, so a mineLogin() later in the test is
        // seen by the fakes as well. It must be set after the reset above, which would drop it.
        fakes.isLogin = [] { return GlobalBloc::to().isLogin(); };
        toasts.clear();
        UiHooks::showToast = [this](const QString& t) { toasts << t; };
        DialogRoute::animationsEnabled = false;
    }
    void cleanup() {
        Get::removeAll();
        // The hook captures this object, so it must not outlive the test. The animation flag is
        // static and is turned back on for the classes that follow.
        UiHooks::showToast = nullptr;
        DialogRoute::animationsEnabled = true;
    }

    // Compares the complete list, so a route that is added, removed or moved fails here, as does a
    // guard on any page other than the invites.
    void routeTableKeepsItsOrderAndGuardsOnlyTheInvites() {
        const std::vector<GetPage> pages = MinePages::pages();
        QStringList names, guarded;
        for (const GetPage& p : pages) {
            names << p.name;
            if (!p.middlewares.empty())
                guarded << p.name;
        }
        QCOMPARE(names, QStringList({"/mineSettingPage", "/userinfoSettingPage", "/userChangePhonePage",
                                     "/userInfoTextEditPage", "/aboutUsPage", "/officialGroupPage",
                                     "/platformAccountManagerPage", "/platformBindingListPage",
                                     "/feedbackPage", "/closeAccountPage", "/invitesPage"}));
        QCOMPARE(guarded, QStringList({"/invitesPage"}));

        // each page shows its constant's title; the guard sends a visitor to the login page
        auto w = mineWindow(pages);
        const QList<RoutesInfo> titled = {
            MineRoutes::mineSettingPage,     MineRoutes::userInfoSettingPage,
            MineRoutes::userChangePhonePage, MineRoutes::aboutUsPage,
            MineRoutes::officialGroupPage,   MineRoutes::platformAccountManagerPage,
            MineRoutes::feedbackPage,        MineRoutes::closeAccountPage};
        // Each page is popped before the next one opens, so the labels read are those of the page
        // just pushed.
        for (const RoutesInfo& r : titled) {
            QVERIFY(w->router()->toNamed(r.path));
            QVERIFY2(mineLabelTexts(w->router()->currentPage()).contains(r.title), qPrintable(r.path));
            w->router()->pop();
        }
        // the binding list takes its title from its arguments and keeps its default without them
        QVERIFY(w->router()->toNamed(MineRoutes::platformBindingListPage.path));
        QVERIFY(mineLabelTexts(w->router()->currentPage()).contains("平台账号管理"));
        w->router()->pop();
        // The guard is asked on each navigation: the same request lands on the login page for a
        // visitor and, after mineLogin(), on the invites themselves.
        QVERIFY(w->router()->toNamed(MineRoutes::invitesPage.path));
        QCOMPARE(w->router()->currentRoute(), QString("/loginPage"));
        w->router()->pop();
        mineLogin();
        QVERIFY(w->router()->toNamed(MineRoutes::invitesPage.path));
        QCOMPARE(w->router()->currentRoute(), MineRoutes::invitesPage.path);
    }

    // One page object lives through the login, so the checks after mineLogin() show that the rows
    // and the bottom button follow the state without reopening.
    void settingsRowsFollowTheLogin() {
        Get::put<MineSettingLogic>(std::make_unique<MineSettingLogic>(fakes.services(), fakes.navigator()));
        MineSettingPage page;
        page.resize(375, 812);
        // Looks the row up on each call instead of keeping a pointer, since a change of login may
        // replace the rows.
        auto row = [&page](const QString& title) { return page.findChild<MineItemWidget*>(title); };
        QVERIFY(row("个人资料"));
        // Alone in its card the row has all four corners rounded. After the login the platform row
        // joins below it, so the first keeps the top pair and the second takes the bottom pair.
        QCOMPARE(row("个人资料")->corners(), CornerRadii::all(8));
        QVERIFY(!row("平台账号管理"));
        QVERIFY(row("注销账号"));
        QCOMPARE(page.bottomButton()->text(), QString("立即登录"));
        // A visitor's tap on the profile leads to the login page, while the page for closing the
        // account opens without a session.
        row("个人资料")->click();
        row("注销账号")->click();
        QCOMPARE(fakes.opened, QStringList({"/loginPage", "/closeAccountPage"}));

        mineLogin();
        QCOMPARE(row("个人资料")->corners(), CornerRadii::top(8));
        QVERIFY(row("平台账号管理"));
        QCOMPARE(row("平台账号管理")->corners(), (CornerRadii{0, 0, 8, 8}));
        QCOMPARE(page.bottomButton()->text(), QString("退出登录"));
        row("个人资料")->click();
        QCOMPARE(fakes.opened.last(), QString("/userinfoSettingPage"));
    }

    void messageSwitchStartsOnAndSendsItsValue() {
        auto& logic = Get::put<MineSettingLogic>(
            std::make_unique<MineSettingLogic>(fakes.services(), fakes.navigator()));
        MineSettingPage page;
        QVERIFY(page.messageSwitch()->value());
        page.messageSwitch()->toggle();
        QTRY_COMPARE(fakes.calls(), QStringList({"switch"}));
        // The argument is the text "false", not a JSON boolean.
        QCOMPARE(fakes.sent[0]["arg"], Json("false"));
        // the switch keeps what the user chose, refused or not, until the page opens again
        logic.update();
        QVERIFY(!page.messageSwitch()->value());
    }

    // The message is the fake's outcome of the clearing; the page is expected to show it
    // unchanged, whether or not a file was left.
    void clearingEmptiesTheSizeAtOnceAndShowsTheOutcome_data() {
        QTest::addColumn<QString>("message");
        QTest::newRow("all gone") << QString("清理成功");
        QTest::newRow("one file stayed") << QString("部分文件清理失败");
    }
    void clearingEmptiesTheSizeAtOnceAndShowsTheOutcome() {
        QFETCH(QString, message);
        fakes.clearMessage = message;
        auto& logic = Get::put<MineSettingLogic>(
            std::make_unique<MineSettingLogic>(fakes.services(), fakes.navigator()));
        MineSettingPage page;
        page.show();
        // The size is filled in asynchronously, so the test waits for it before it has something
        // to clear.
        QTRY_COMPARE(logic.state.cacheSize(), QString("1.5M"));
        QCOMPARE(page.findChild<MineItemWidget*>("清除缓存")->shownValue(), QString("1.5M"));
        logic.prepareClean();
        QCOMPARE(fakes.opened, QStringList({"dialog:清除缓存/本地缓存的内容将被清理"}));
        // Opening the dialog must not clear anything yet; the work hangs on the confirm callback
        // called next.
        QVERIFY(fakes.calls().isEmpty());
        fakes.onConfirmDialog();
        // These checks run before the event loop turns again: the size is already empty while the
        // clearing has not reported, so there is no toast yet. Waiting here would hide that order.
        QCOMPARE(logic.state.cacheSize(), QString());
        QCOMPARE(page.findChild<MineItemWidget*>("清除缓存")->shownValue(), QString());
        QVERIFY(toasts.isEmpty());
        QTRY_COMPARE(toasts, QStringList({message}));
    }

    // Going back is the last step, so waiting for it lets the later checks see the finished
    // sequence.
    void logoutTellsTheServiceFirstThenEndsTheSessionAndGoesBack() {
        mineLogin();
        Get::put<MineSettingLogic>(std::make_unique<MineSettingLogic>(fakes.services(), fakes.navigator()));
        MineSettingPage page;
        page.bottomButton()->click();
        QTRY_COMPARE(fakes.backs, 1);
        QCOMPARE(fakes.calls(), QStringList({"logout"}));
        // The fake noted the login state at the moment of the request. True means the session was
        // still there then, so the request went out before the local state was cleared.
        QCOMPARE(fakes.loggedInDuringLogout, std::optional<bool>(true));
        QVERIFY(!GlobalBloc::to().isLogin());
        QCOMPARE(page.bottomButton()->text(), QString("立即登录"));
    }

    // Uses the real router and the real dialogs, with just the requests faked. It walks through
    // declining, agreeing but cancelling, a refusal by the service and finally success on the same
    // page.
    void closingAsksConsentThenConfirmsThenEndsAtTheMainWindow() {
        mineLogin();
        MineFakes* f = &fakes;
        auto w = mineWindow(
            {GetPage{MineRoutes::mineSettingPage.path, [] { return new QWidget; }, {}},
             GetPage{MineRoutes::closeAccountPage.path, [] { return new CloseAccountPage; },
                     [f] {
                         // Runs as the route's binding, so the logic is registered when the route
                         // opens and the page can find it.
                         Get::put<CloseAccountLogic>(std::make_unique<CloseAccountLogic>(
                             f->services(), MineNavigator::router(), CloseAccountPage::realDialogs()));
                     }}});
        // The settings page lies between the main route and this one, so the final stack check
        // shows that more than one page is removed.
        w->router()->toNamed(MineRoutes::mineSettingPage.path);
        w->router()->toNamed(MineRoutes::closeAccountPage.path);
        auto* page = qobject_cast<CloseAccountPage*>(w->router()->currentPage());
        QVERIFY(page);
        OverlayHost* host = OverlayHost::instance();
        // The cast gives null both when no panel is open and when the other dialog is on top, so
        // one check covers presence and kind.
        auto consent = [host] { return qobject_cast<CloseAccountAgreementDialog*>(host->topPanel()); };
        auto confirm = [host] { return qobject_cast<NormalDialog*>(host->topPanel()); };

        page->confirmButton()->click();
        QVERIFY(consent());
        consent()->disagreeButton()->click();
        QVERIFY(!host->hasOverlay());
        QVERIFY(!page->closeLogic()->state.isAgree());

        page->confirmButton()->click();
        consent()->agreeButton()->click();
        QVERIFY(page->closeLogic()->state.isAgree());
        QVERIFY(!host->hasOverlay());
        // The consent dialog has closed by now, but the confirmation follows a little later and
        // has to be waited for.
        QTRY_VERIFY(confirm());
        QVERIFY(mineLabelTexts(confirm()).join("").contains("7*24"));
        confirm()->pressCancel();
        // Cancelling the confirmation does not withdraw the consent, so the next press goes
        // straight to the confirmation.
        QVERIFY(page->closeLogic()->state.isAgree());
        QVERIFY(page->tickBox()->isChecked());
        QVERIFY(GlobalBloc::to().isLogin());

        // refused: the session stays and so does the page
        fakes.closeReply = false;
        page->confirmButton()->click();
        QVERIFY(confirm());
        confirm()->pressConfirm();
        QTRY_COMPARE(fakes.calls(), QStringList({"close"}));
        // The request is recorded before its answer has been handled. The short wait gives a wrong
        // logout or page change time to show.
        QTest::qWait(5);
        QVERIFY(GlobalBloc::to().isLogin());
        QCOMPARE(w->router()->currentRoute(), MineRoutes::closeAccountPage.path);

        fakes.closeReply = true;
        page->confirmButton()->click();
        confirm()->pressConfirm();
        // The whole stack above the main route is gone, settings page included. The second "close"
        // shows that a refusal does not block another attempt.
        QTRY_COMPARE(w->router()->stackNames(), QStringList({"/tabBarPage"}));
        QCOMPARE(fakes.calls(), QStringList({"close", "close"}));
        QVERIFY(!GlobalBloc::to().isLogin());
    }

    void closingLoggedOutSendsNothingAndReturnsToTheMainWindow() {
        // No dialogs are passed, as exit() is called directly and starts after the point where
        // they would be asked.
        CloseAccountLogic logic(fakes.services(), fakes.navigator(), {});
        testkit::waitFor(logic.exit());
        QVERIFY(fakes.calls().isEmpty());
        QCOMPARE(fakes.mains, 1);
    }

    // The checks run in a fixed order, description and then contact, and the first that fails
    // shows its message and sends nothing.
    void feedbackChecksTheDescriptionFirstAndSendsTheTextsAsTyped() {
        Get::put<FeedbackLogic>(std::make_unique<FeedbackLogic>(fakes.services()));
        FeedbackPage page;
        page.submitButton()->click();
        QCOMPARE(toasts, QStringList({"请添加反馈意见"}));
        // Three spaces count as a description: the text is not trimmed, so the complaint moves on
        // to the contact.
        QTest::keyClicks(page.contentField(), "   ");
        page.submitButton()->click();
        QCOMPARE(toasts.last(), QString("请填写联系方式"));
        QVERIFY(fakes.sent.isEmpty());

        QCOMPARE(page.typeButtons().size(), 6);
        // The index of the button is the number sent: the fifth button, index 4, gives "type":4
        // below.
        page.typeButtons()[4]->click();
        QCOMPARE(page.typeButtons()[4]->text(), QString("内容举报"));
        QTest::keyClicks(page.contactField(), "qq 123");
        page.submitButton()->click();
        QTRY_COMPARE(toasts.last(), QString("反馈成功"));
        // Submitting again without typing sends the same content, because a successful submission
        // leaves the form filled.
        page.submitButton()->click();
        QTRY_COMPARE(fakes.sent.size(), 2);
        const Json expected = Json::parse(R"({"type":4,"content":"   ","contact":"qq 123"})");
        QCOMPARE(fakes.sent[0]["arg"], expected);
        QCOMPARE(fakes.sent[1]["arg"], expected);
        QCOMPARE(page.contentField()->toPlainText(), QString("   "));
        QCOMPARE(page.contactField()->text(), QString("qq 123"));
    }

    // Works on the logic without a page. With no type chosen the request carries 0, and a false
    // reply must not produce the success message.
    void feedbackWithoutTouchingTheGridSendsTypeZero() {
        FeedbackLogic logic(fakes.services());
        logic.setContent("闪退了");
        logic.setContact("a@b.c");
        fakes.feedbackReply = false;
        testkit::waitFor(logic.feedback());
        QCOMPARE(fakes.sent[0]["arg"]["type"], Json(0));
        QVERIFY(!toasts.contains("反馈成功"));
    }

    // A missing field and an empty one differ. A missing nickname or WeChat id gives the prompt
    // and an empty one gives an empty hint, whereas an empty signature also falls back to the
    // prompt.
    void textEditHintsFollowTheUser_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<TextEditType>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("hint");
        QTest::newRow("nickname") << R"({"nickname":"小明"})" << TextEditType::nickname << "修改昵称"
                                  << "输入昵称"
                                  << "小明";
        QTest::newRow("no nickname") << "{}" << TextEditType::nickname << "修改昵称"
                                     << "输入昵称"
                                     << "请输入昵称";
        QTest::newRow("empty nickname") << R"({"nickname":""})" << TextEditType::nickname << "修改昵称"
                                        << "输入昵称"
                                        << "";
        QTest::newRow("signature") << R"({"signature":"你好"})" << TextEditType::signature << "个性签名"
                                   << "输入签名"
                                   << "你好";
        QTest::newRow("empty signature") << R"({"signature":""})" << TextEditType::signature << "个性签名"
                                         << "输入签名"
                                         << "请输入个性签名";
        QTest::newRow("no wechat") << "{}" << TextEditType::wechat << "修改微信号"
                                   << "输入微信号"
                                   << "请输入微信号";
        QTest::newRow("empty wechat") << R"({"wechat":""})" << TextEditType::wechat << "修改微信号"
                                      << "输入微信号"
                                      << "";
    }
    void textEditHintsFollowTheUser() {
        QFETCH(QString, user);
        QFETCH(TextEditType, type);
        QFETCH(QString, title);
        QFETCH(QString, heading);
        QFETCH(QString, hint);
        // Set before the page is built, so the hint is made from this row's user.
        GlobalBloc::to().state().userInfo.set(UserModelEntity::fromJson(Json::parse(user.toStdString())));
        auto& logic = Get::put<UserInfoTextEditLogic>(std::make_unique<UserInfoTextEditLogic>(
            QVariant::fromValue(type), fakes.services(), fakes.navigator()));
        UserInfoTextEditPage page;
        QCOMPARE(logic.state.getTitle(), title);
        QVERIFY(mineLabelTexts(&page).contains(title));
        QCOMPARE(page.findChild<QLabel*>("heading")->text(), heading);
        QCOMPARE(page.field()->placeholderText(), hint);
        // The current value is shown as a placeholder only; the field itself starts empty.
        QCOMPARE(page.field()->text(), QString());
    }

    // The argument must hold a TextEditType itself. Neither its name as text nor a plain 0 is
    // converted.
    void textEditWithoutItsArgumentStaysEmpty_data() {
        QTest::addColumn<QVariant>("argument");
        QTest::newRow("missing") << QVariant();
        QTest::newRow("a text") << QVariant(QString("nickname"));
        QTest::newRow("a number") << QVariant(0);
    }
    void textEditWithoutItsArgumentStaysEmpty() {
        QFETCH(QVariant, argument);
        auto& logic = Get::put<UserInfoTextEditLogic>(
            std::make_unique<UserInfoTextEditLogic>(argument, fakes.services(), fakes.navigator()));
        UserInfoTextEditPage page;
        QVERIFY(!page.field());
        // Even with a text set, a submission without a type must come to an end and send nothing.
        logic.setText("abc");
        testkit::waitFor(logic.onSubmit());
        QVERIFY(fakes.sent.isEmpty());
    }

    void textEditTakesTwentyCharactersAndSendsTheSameNicknameAgain() {
        mineLogin();
        auto& logic = Get::put<UserInfoTextEditLogic>(std::make_unique<UserInfoTextEditLogic>(
            QVariant::fromValue(TextEditType::nickname), fakes.services(), fakes.navigator()));
        UserInfoTextEditPage page;
        // The field is still empty, so nothing may go out; the short wait gives a wrong request
        // time to appear.
        page.submitButton()->click();
        QTest::qWait(5);
        QVERIFY(fakes.sent.isEmpty());
        // Types 21 letters, a to u. The field keeps 20, and the logic's copy must be cut to the
        // same length.
        QTest::keyClicks(page.field(), "abcdefghijklmnopqrstu");
        QCOMPARE(page.field()->text().size(), 20);
        QCOMPARE(logic.state.text.size(), 20);
        // This is the nickname the user already has. It is not compared with the old one, so
        // submitting stays possible.
        page.field()->setText("小明");
        QVERIFY(logic.state.isSubmitEnable());
        page.submitButton()->click();
        QTRY_COMPARE(fakes.backs, 1);
        QCOMPARE(fakes.sent[0], (Json{{"call", "nickname"}, {"arg", "小明"}}));
        QCOMPARE(toasts, QStringList({"更新成功"}));
        // The stored name is not the typed one: the state takes the user from the service's answer
        // rather than from the field.
        QCOMPARE(GlobalBloc::to().state().userInfo().nickname, std::optional<QString>("新名字"));
    }

    void profileShowsTheUserAndFollowsItsChanges() {
        // The nickname contains markup, which must appear as typed. Phone and signature are
        // missing, so their rows show prompts instead.
        mineLogin(R"({"id":7,"nickname":"<b>小明</b>"})");
        Get::put<UserInfoEditLogic>(std::make_unique<UserInfoEditLogic>(fakes.services(), fakes.navigator()));
        UserInfoEditPage page;
        auto value = [&page](const char* row) { return page.findChild<MineItemWidget*>(row)->shownValue(); };
        QCOMPARE(value("昵称"), QString("<b>小明</b>"));
        // Plain text format keeps the label from rendering the tags as bold.
        QCOMPARE(page.findChild<MineItemWidget*>("昵称")->findChild<QLabel*>("value")->textFormat(),
                 Qt::PlainText);
        QCOMPARE(value("手机号"), QString("绑定手机号"));
        QCOMPARE(value("个性签名"), QString("编辑个性签名"));
        // The phone row has two targets: without a number it opens the binding page, and with one,
        // as at the end of this test, the page for changing it.
        page.findChild<MineItemWidget*>("手机号")->click();
        page.findChild<MineItemWidget*>("昵称")->click();
        QCOMPARE(fakes.opened, QStringList({"/authLoginBindPhonePage", "/userInfoTextEditPage"}));
        // The page stays open while the user is replaced, so the new values arrive through the
        // state.
        mineLogin(R"({"id":7,"nickname":"小红","phone":"13900139000","signature":"在路上"})");
        QCOMPARE(value("昵称"), QString("小红"));
        QCOMPARE(value("手机号"), QString("13900139000"));
        QCOMPARE(value("个性签名"), QString("在路上"));
        page.findChild<MineItemWidget*>("手机号")->click();
        QCOMPARE(fakes.opened.last(), QString("/userChangePhonePage"));
    }

    // The calls show how far the chain gets: leaving the crop page ends it without a message, and
    // an unreadable file ends it after the pick with a failure message, so its crop value is never
    // used.
    void avatarIsCroppedBeforeItGoesUp_data() {
        QTest::addColumn<bool>("picture");
        QTest::addColumn<bool>("cropped");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("crop page left") << true << false << QStringList({"pick", "crop"}) << QStringList();
        QTest::newRow("no picture") << false << true << QStringList({"pick"}) << QStringList({"保存失败"});
        QTest::newRow("saved") << true << true << QStringList({"pick", "crop", "upload", "avatar"})
                               << QStringList({"保存成功"});
    }
    void avatarIsCroppedBeforeItGoesUp() {
        QFETCH(bool, picture);
        QFETCH(bool, cropped);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, shown);
        mineLogin();
        fakes.picked = dir->filePath(picture ? "pick.png" : "pick.txt");
        if (picture) {
            QImage img(40, 30, QImage::Format_RGB32);
            img.fill(Qt::red);
            QVERIFY(img.save(fakes.picked));
        } else {
            // The file exists and can be opened but holds no image data, so it is the decoding
            // that fails.
            QFile f(fakes.picked);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a picture");
        }
        // An empty path stands for leaving the crop page without a result.
        fakes.cropped = cropped ? dir->filePath("crop.png") : QString();
        UserInfoEditLogic logic(fakes.services(), fakes.navigator());
        QList<double> progress;
        logic.onProgress = [&progress](double v) { progress << v; };
        testkit::waitFor(logic.willPresentPhotos());
        QCOMPARE(fakes.calls(), calls);
        QCOMPARE(toasts, shown);
        if (calls.contains("upload")) {
            // The calls run pick, crop, upload, avatar, so index 2 is the upload. It must name the
            // cropped file and not the one picked.
            QVERIFY2(QString::fromStdString(fakes.sent[2].dump()).contains("crop.png"),
                     fakes.sent[2].dump().c_str());
            QCOMPARE(progress, QList<double>({0.5}));
            QCOMPARE(GlobalBloc::to().state().userInfo().nickname, std::optional<QString>("新名字"));
        }
    }
};

MIVORA_TEST(TstMinePages)
#include "tst_mine_pages.moc"
