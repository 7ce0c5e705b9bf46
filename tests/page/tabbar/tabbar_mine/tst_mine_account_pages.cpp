// Invitations, open-platform accounts, the official group and the works list of the personal
// pages, offscreen, against fake requests, a fake WeChat layer and fake file dialogs.
#include "common/base/overlay_host.h"
#include "common/global/global.h"
#include "common/global/global_bloc.h"
#include "common/utils/clock.h"
#include "common/utils/file_dialogs.h"
#include "common/utils/wechat_auth_client.h"
#include "common/utils/wx_share_util.h"
#include "mine_fakes.h"
#include "page/tabbar/tabbar_mine/invites/invite_result_dialog.h"
#include "page/tabbar/tabbar_mine/invites/invites_logic.h"
#include "page/tabbar/tabbar_mine/invites/invites_page.h"
#include "page/tabbar/tabbar_mine/official_group/official_group_logic.h"
#include "page/tabbar/tabbar_mine/official_group/official_group_page.h"
#include "page/tabbar/tabbar_mine/platform_account_manager/platform_account_manager_logic.h"
#include "page/tabbar/tabbar_mine/platform_account_manager/platform_account_manager_page.h"
#include "page/tabbar/tabbar_mine/platform_account_manager/platform_binding_list/platform_binding_list_logic.h"
#include "page/tabbar/tabbar_mine/platform_account_manager/platform_binding_list/platform_binding_list_page.h"
#include "page/tabbar/tabbar_mine/platform_account_manager/platform_row_button.h"
#include "page/tabbar/tabbar_mine/tabbar_mine_logic.h"
#include "page_window.h"
#include "test_fixtures.h"
#include "test_kit.h"
#include "widget/dialog_route.h"
#include "widget/ui_load_image.h"

#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>

namespace {
// The WeChat app as if installed: requests are recorded, answers come from the test.
struct AccountFakeWeChat : WeChatSdk {
    // Ownership goes to WeChatSdk, so the requests are kept in a list of the test class, which is
    // still there when the fake is replaced.
    struct Sent {
        QString scope;
        QString state;
        bool nonAutomatic;
    };
    // Not owned, and null until installWeChat() sets it; sendAuth() needs it as soon as installed
    // is true.
    QList<Sent>* sent = nullptr;
    bool installed = true;
    bool isWXAppInstalled() override { return installed; }
    void shareImage(const QString&, const QString&, const QString&, const QString&, WeChatScene,
                    bool) override {}
    void shareText(const QString&, const QString&, const QString&, WeChatScene) override {}
    bool openCustomerServiceChat(const QString&, const QString&) override { return false; }
    // Without the app nothing is recorded, so an empty list shows that no request went out.
    bool sendAuth(const QString& scope, const QString& state, bool nonAutomatic) override {
        if (!installed)
            return false;
        sent->append({scope, state, nonAutomatic});
        return true;
    }
};

// Delivers to the shared response stream, where each listening page sees the answer and has to
// tell by kind and state whether it is its own.
void accountAnswer(int errCode, const QString& state, const QString& code = QStringLiteral("c1"),
                   WeChatResponse::Kind kind = WeChatResponse::Kind::auth) {
    WeChatResponse r;
    r.kind = kind;
    r.errCode = errCode;
    r.state = state;
    r.code = code;
    WeChatResponseStream::instance().deliver(r);
}

// The id may be left empty to play an account that cannot be named in a delete request.
AuthPlatformBindingEntity accountBinding(std::optional<qint64> id, const QString& nickname) {
    AuthPlatformBindingEntity e;
    e.id = id;
    e.nickname = nickname;
    e.avatarUrl = QString();
    return e;
}

// Collects labels at any depth, hidden ones included, so a match shows that a label exists, not
// that the user can see it.
QStringList accountLabelTexts(const QWidget* w) {
    QStringList out;
    for (const QLabel* l : w->findChildren<QLabel*>())
        out << l->text();
    return out;
}
} // namespace

// Most tests build a real logic over fakes and check three things: the requests in order, the
// toasts, and what the page or the state holds. Much of the surroundings is global (Get,
// GlobalBloc, WeChatSdk, FileDialogs, Clock), so init() and cleanup() have to put it back between
// tests.
class TstMineAccountPages : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<testkit::PageWindow> window;
    // Taken from window, so it may be used only between init() and cleanup().
    OverlayHost* host = nullptr;
    MineFakes fakes;
    QList<AccountFakeWeChat::Sent> wechatSent;

    // Writes the session straight into the global state, so no login request turns up in
    // fakes.sent.
    void login(const char* user = R"({"id":7,"nickname":"小明","inviteCode":"AB12CD"})") {
        GlobalState& s = GlobalBloc::to().state();
        s.accessToken = QStringLiteral("token");
        s.userInfo.set(UserModelEntity::fromJson(Json::parse(user)));
        s.isLogin.set(true);
    }
    void installWeChat(bool installed = true) {
        auto sdk = std::make_unique<AccountFakeWeChat>();
        sdk->sent = &wechatSent;
        sdk->installed = installed;
        WeChatSdk::setInstance(std::move(sdk));
    }
    // Lets every fake request answer and what follows it run.
    void settle() {
        // First the answers, then a short turn of the event loop for the work they queued. Tests
        // that expect nothing more to happen call this before they compare.
        QTRY_COMPARE(fakes.inFlight, 0);
        QTest::qWait(5);
    }
    QString lastState() const { return wechatSent.isEmpty() ? QString() : wechatSent.last().state; }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        GlobalBloc::deleteTokenInterceptors = nullptr;
        testkit::registerAppState(*dir);
        // Assigns into the same object instead of making a new one, so the address that the
        // lambdas capture does not change.
        fakes = MineFakes{};
        wechatSent.clear();
        window = std::make_unique<testkit::PageWindow>(QSize(1280, 812));
        host = window->overlays();
        // Without animations a dialog is open or gone soon after the call, and the tests need not
        // wait for a transition.
        DialogRoute::animationsEnabled = false;
    }
    void cleanup() {
        // answers still on their way belong to this test, not the next one
        QTRY_COMPARE(fakes.inFlight, 0);
        // Comes after the wait above because it drops the logic objects, and with them the lambdas
        // that a pending answer still needs.
        Get::removeAll();
        DialogRoute::animationsEnabled = true;
        WeChatSdk::setInstance(nullptr);
        // Some tests set a lambda that refers to their own locals, so it must not be left for the
        // next test to call.
        FileDialogs::saveFile = nullptr;
        Clock::setSource({});
        Global::settingConfig.reset();
        window.reset();
    }

    // --- invitations

    void invitesFailedLoadsKeepTheFieldAndTheErrorMessage() {
        login();
        fakes.inviteCount = 0;
        fakes.inviter.reset();
        // Only the inviteCount fake shows this text, although both requests come back without
        // useful data.
        fakes.failureToast = QStringLiteral("服务器异常");
        auto& logic = Get::put<InvitesLogic>(std::make_unique<InvitesLogic>(fakes.services()));
        InvitesPage page;
        // Loading has begun by the time the page is built; the page does not have to be shown
        // first.
        QVERIFY(host->isLoading());
        QTRY_COMPARE(fakes.calls(), QStringList({"inviteCount", "inviter"}));
        QTRY_VERIFY(!host->isLoading());
        QCOMPARE(page.countLabel()->text(), QString("0"));
        QVERIFY(page.codeField());
        QCOMPARE(page.ownCodeLabel()->text(), QString("AB12CD"));
        // the page took down its indicator only: the failure's message stays
        QCOMPARE(host->currentToast(), QString("服务器异常"));
        QVERIFY(!logic.state.inviter);
    }

    void invitesLoadShowsCountAndStoredInviter() {
        login();
        fakes.inviteCount = 3;
        // The nickname holds markup on purpose: the tags have to appear as typed text, not turn
        // the name bold.
        fakes.inviter =
            InviterUser::fromJson(Json::parse(R"({"id":2,"nickname":"<b>老王</b>","avatarUrl":""})"));
        Get::put<InvitesLogic>(std::make_unique<InvitesLogic>(fakes.services()));
        InvitesPage page;
        page.resize(375, 812);
        QTRY_COMPARE(page.countLabel()->text(), QString("3"));
        // A stored inviter takes the place of the code field, as a code can no longer be entered.
        QVERIFY(!page.codeField());
        QVERIFY(accountLabelTexts(&page).contains("我的邀请人"));
        auto* name = page.findChild<QLabel*>("inviterName");
        QCOMPARE(name->textFormat(), Qt::PlainText);
        QCOMPARE(name->property("fullText").toString(), QString("<b>老王</b>"));
        // an empty avatar shows the placeholder
        QCOMPARE(page.findChild<UiLoadImage*>("inviterAvatar")->args().loadType, LoadType::asset);
        // The page is not shown in this test, so isVisible() would be false for the badge in any
        // case; isHidden() tells whether it was hidden itself.
        QVERIFY(!page.findChild<QWidget*>("inviterBadge")->isHidden());
    }

    void invitesCopyPutsTheOwnCodeEvenWhenEmpty_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("copied");
        QTest::newRow("a code") << R"({"id":7,"inviteCode":"AB12CD"})"
                                << "AB12CD";
        // A user without a code still gets a copy: the clipboard then receives an empty text.
        QTest::newRow("no code") << R"({"id":7})"
                                 << "";
    }
    void invitesCopyPutsTheOwnCodeEvenWhenEmpty() {
        QFETCH(QString, user);
        QFETCH(QString, copied);
        login(user.toUtf8().constData());
        InvitesLogic logic(fakes.services());
        // The old text makes the second row meaningful. Since copied starts out empty, a copy that
        // wrote nothing would otherwise look the same as one that wrote an empty code.
        fakes.copied = QStringLiteral("old");
        logic.copyInviteCode();
        QCOMPARE(fakes.copied, copied);
        QCOMPARE(window->toasts(), QStringList({"已复制"}));
    }

    void invitesFieldTypesTenButTakesAPasteWhole_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::optional<QString>>("clipboard");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("messages");
        // Eleven letters are typed and K, the eleventh, is dropped. The clipboard has no value, so
        // paste leaves the ten letters alone and shows the message.
        QTest::newRow("eleventh typed refused")
            << "ABCDEFGHIJK" << std::optional<QString>() << "ABCDEFGHIJ" << QStringList({"没有可粘贴内容"});
        // A paste replaces what was typed instead of adding to it: AB is gone, and all fifteen
        // digits stay although typing stops at ten.
        QTest::newRow("fifteen pasted")
            << "AB" << std::optional<QString>("123456789012345") << "123456789012345" << QStringList();
        QTest::newRow("forty pasted")
            << "" << std::optional<QString>(QString(40, 'x')) << QString(40, 'x') << QStringList();
        // An empty clipboard text counts as nothing to paste, just like a missing one. The three
        // typed spaces stay and are sent as they are, without trimming.
        QTest::newRow("spaces typed")
            << "   " << std::optional<QString>(QString()) << "   " << QStringList({"没有可粘贴内容"});
    }
    void invitesFieldTypesTenButTakesAPasteWhole() {
        QFETCH(QString, typed);
        QFETCH(std::optional<QString>, clipboard);
        QFETCH(QString, shown);
        QFETCH(QStringList, messages);
        login();
        fakes.clipboard = clipboard;
        auto& logic = Get::put<InvitesLogic>(std::make_unique<InvitesLogic>(fakes.services()));
        InvitesPage page;
        // Waits for the two requests of the page load, so that the submit below is entry 2 of
        // sent.
        QTRY_COMPARE(fakes.sent.size(), 2);
        QLineEdit* field = page.codeField();
        QTest::keyClicks(field, typed);
        page.pasteButton()->click();
        // The paste has to fill the existing field; a rebuilt one would be a different widget.
        QCOMPARE(page.codeField(), field);
        QCOMPARE(field->text(), shown);
        QCOMPARE(logic.state.inviteCode, shown);
        // once more after a paste: typing still refuses to grow past the limit
        if (shown.size() >= InvitesLogic::kCodeMaxLength) {
            // Reached by the rows with 10, 15 and 40 characters. A text that a paste made too long
            // is not cut back by the next key, it just does not grow.
            QTest::keyClicks(field, "Z");
            QCOMPARE(field->text(), shown);
        }
        page.submitButton()->click();
        QTRY_COMPARE(fakes.sent.size(), 3);
        QCOMPARE(fakes.sent[2], (Json{{"call", "submitInvites"}, {"arg", shown}}));
        QCOMPARE(window->toasts(), messages);
    }

    void invitesEmptyFieldAsksForACode() {
        login();
        // No page is built, so nothing is loaded and an empty sent proves that the submit itself
        // stayed away.
        InvitesLogic logic(fakes.services());
        testkit::waitFor(logic.submitInvites());
        QVERIFY(fakes.sent.isEmpty());
        QCOMPARE(window->toasts(), QStringList({"请输入邀请码"}));
    }

    void invitesAcceptedCodeWelcomesOnlyWithAnInviter_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("welcomed");
        // An inviterId alone is not enough for a welcome; the reply has to carry the inviterUser
        // object with the name to show.
        QTest::newRow("without inviter") << R"({"id":1,"inviterId":2})" << false;
        QTest::newRow("with inviter") << R"({"id":1,"inviterUser":{"id":2,"nickname":"老王"}})" << true;
    }
    void invitesAcceptedCodeWelcomesOnlyWithAnInviter() {
        QFETCH(QString, reply);
        QFETCH(bool, welcomed);
        login();
        fakes.invitesReply = InvitesEntity::fromJson(Json::parse(reply.toStdString()));
        // The second argument is what the logic calls with the new inviter. The test passes the
        // real dialog, so the whole way from reply to dialog is covered.
        auto& logic = Get::put<InvitesLogic>(std::make_unique<InvitesLogic>(
            fakes.services(), [](const InviterUser& inviter) { InviteResultDialog::show(inviter); }));
        InvitesPage page;
        QTRY_COMPARE(fakes.sent.size(), 2);
        QTest::keyClicks(page.codeField(), "XY99");
        page.submitButton()->click();
        QTRY_COMPARE(fakes.sent.size(), 3);
        // The row without an inviter expects no dialog, and that means something only after the
        // reply has been handled.
        settle();
        QVERIFY(!host->isLoading());
        auto* dialog = qobject_cast<InviteResultDialog*>(host->topPanel());
        // With no panel open the cast gives null. The dialog, the missing code field and the
        // stored inviter belong together: either all three are there or none is.
        QCOMPARE(dialog != nullptr, welcomed);
        QCOMPARE(page.codeField() == nullptr, welcomed);
        QCOMPARE(logic.state.inviter.has_value(), welcomed);
        if (!welcomed)
            return;
        QVERIFY(accountLabelTexts(dialog).contains("欢迎您加入Mivora!"));
        QCOMPARE(dialog->findChild<QLabel*>("inviterName")->property("fullText").toString(), QString("老王"));
        QVERIFY(accountLabelTexts(&page).contains("我的邀请人"));
        dialog->okButton()->click();
        QTRY_VERIFY(!host->hasOverlay());
    }

    void invitesRejectedCodeKeepsThePageAndTheMessage() {
        login();
        // A reply without a value stands for a code the server refused.
        fakes.invitesReply.reset();
        Get::put<InvitesLogic>(std::make_unique<InvitesLogic>(fakes.services()));
        InvitesPage page;
        QTRY_COMPARE(fakes.sent.size(), 2);
        QTest::keyClicks(page.codeField(), "NOPE");
        fakes.failureToast = QStringLiteral("邀请码不存在");
        page.submitButton()->click();
        QTRY_COMPARE(host->currentToast(), QString("邀请码不存在"));
        QVERIFY(!host->isLoading());
        // The typed code stays in the field, so the user can correct it instead of starting over.
        QCOMPARE(page.codeField()->text(), QString("NOPE"));
        QVERIFY(!host->hasOverlay());
    }

    void invitesListLabelIsNotOpenYet() {
        login();
        Get::put<InvitesLogic>(std::make_unique<InvitesLogic>(fakes.services()));
        InvitesPage page;
        page.inviterPageLabel()->click();
        // The tap answers with a message; no other page is opened.
        QCOMPARE(window->toasts(), QStringList({"暂未开放"}));
    }

    // --- open-platform overview

    void overviewReadsTheSummaries_data() {
        QTest::addColumn<std::optional<Json>>("reply");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("shown");
        // No reply at all leaves the state list empty, while any reply fills it; on the page both
        // read as unbound.
        QTest::newRow("null reply") << std::optional<Json>() << false << "未绑定";
        // A missing key, a null and an empty object all mean the same here: no account is bound.
        QTest::newRow("no wechat key")
            << std::optional<Json>(Json::parse(R"({"apple":{}})")) << true << "未绑定";
        QTest::newRow("wechat null") << std::optional<Json>(Json::parse(R"({"wechat":null,"apple":null})"))
                                     << true << "未绑定";
        QTest::newRow("wechat empty")
            << std::optional<Json>(Json::parse(R"({"wechat":{},"apple":{}})")) << true << "未绑定";
        QTest::newRow("wechat bound")
            << std::optional<Json>(
                   Json::parse(R"({"wechat":{"nickname":"微信用户abc","avatarUrl":""},"apple":{}})"))
            << true << "微信用户abc";
    }
    void overviewReadsTheSummaries() {
        QFETCH(std::optional<Json>, reply);
        QFETCH(bool, answered);
        QFETCH(QString, shown);
        installWeChat();
        fakes.bindingStatus = reply;
        auto& logic = Get::put<PlatformAccountManagerLogic>(
            std::make_unique<PlatformAccountManagerLogic>(fakes.services()));
        PlatformAccountManagerPage page;
        page.resize(375, 812);
        QCOMPARE(page.rows().size(), 1);
        QCOMPARE(page.rows()[0]->corners(), CornerRadii::all(8));
        // The row is there before the first answer and starts out as unbound.
        QCOMPARE(page.rows()[0]->findChild<QLabel*>("status")->text(), QString("未绑定"));
        page.show();
        QTRY_COMPARE(fakes.calls(), QStringList({"stats"}));
        QTRY_VERIFY(!host->isLoading());
        // An answered request gives two entries whichever keys it held. The second is an empty
        // object in each of these rows, even for "apple":null, and it gets no row on the page.
        QCOMPARE(logic.state.bindStatusList.size(), size_t(answered ? 2 : 0));
        if (answered)
            QCOMPARE(logic.state.bindStatusList[1], Json::object());
        QCOMPARE(page.rows()[0]->findChild<QLabel*>("status")->text(), shown);
        // a bound row's tap does nothing; an unbound one asks WeChat
        page.rows()[0]->click();
        // For the bound account the tap must not start a second authorisation, so the request list
        // stays empty.
        QCOMPARE(wechatSent.size(), shown == "未绑定" ? 1 : 0);
    }

    void overviewTakesOnlyItsOwnAuthorisationAnswers_data() {
        QTest::addColumn<int>("kind"); // 0 auth, 1 share
        QTest::addColumn<bool>("ownState");
        QTest::addColumn<int>("errCode");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("calls");
        // A granted request binds the code and then reads the summaries again, which is why stats
        // comes up twice.
        QTest::newRow("granted") << 0 << true << 0 << QStringList({"绑定成功"})
                                 << QStringList({"stats", "bind", "stats"});
        QTest::newRow("refused") << 0 << true << -4 << QStringList({"用户拒绝授权"})
                                 << QStringList({"stats"});
        QTest::newRow("cancelled") << 0 << true << -2 << QStringList({"用户取消授权"})
                                   << QStringList({"stats"});
        // A code without a message of its own ends quietly: no toast and no bind.
        QTest::newRow("other code") << 0 << true << 7 << QStringList() << QStringList({"stats"});
        // The answer is a success, but for a state this page did not send, so it belongs to
        // another page.
        QTest::newRow("another page's state") << 0 << false << 0 << QStringList() << QStringList({"stats"});
        // The state is the right one here; the kind alone has to be enough to turn the answer
        // away.
        QTest::newRow("a share answer") << 1 << true << 0 << QStringList() << QStringList({"stats"});
    }
    void overviewTakesOnlyItsOwnAuthorisationAnswers() {
        QFETCH(int, kind);
        QFETCH(bool, ownState);
        QFETCH(int, errCode);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, calls);
        installWeChat();
        PlatformAccountManagerLogic logic(fakes.services());
        logic.onReady();
        QTRY_COMPARE(fakes.calls(), QStringList({"stats"}));
        // Index 0 is the WeChat entry, so this sends an authorisation request with a fresh state.
        logic.didSelectedAtIndex(0);
        QCOMPARE(wechatSent.size(), 1);
        const AccountFakeWeChat::Sent req = wechatSent[0];
        QCOMPARE(req.scope, QString("snsapi_userinfo"));
        QVERIFY(!req.nonAutomatic);
        QVERIFY(QRegularExpression("^[a-z_]{20}$").match(req.state).hasMatch());
        // A fresh state has the right form but is not the one that was sent, which plays the
        // answer to another page.
        accountAnswer(errCode, ownState ? req.state : WeChatClient::newState(), QStringLiteral("code-1"),
                      kind == 0 ? WeChatResponse::Kind::auth : WeChatResponse::Kind::share);
        QTRY_COMPARE(fakes.calls(), calls);
        // Rows that expect just stats pass the check above at once. After settling, the second
        // comparison catches a bind or a reload that came late.
        settle();
        QCOMPARE(fakes.calls(), calls);
        QCOMPARE(window->toasts(), messages);
        // Entry 1 is the bind, after the first stats. The body is compared as text, so the order
        // of the keys counts too: type before code.
        if (calls.contains("bind"))
            QCOMPARE(QString::fromStdString(fakes.sent[1]["arg"].dump()),
                     QString(R"({"type":"wechat_app","code":"code-1"})"));
        // a state is taken once: the same answer again does nothing
        if (ownState && kind == 0) {
            // A success is sent whatever the first answer was. In the refused row -4 has already
            // used up the state, so this later 0 does not bind.
            accountAnswer(0, req.state);
            settle();
            QCOMPARE(fakes.calls(), calls);
        }
        // Closing has to take the listener off the client, or answers would still reach a page
        // that is gone.
        logic.onClose();
        QCOMPARE(logic.state.client->listenerCount(), 0);
    }

    void overviewWithoutWeChatSaysSoAndSendsNothing() {
        // The fake stays in place but reports the app as missing, so the logic has to stop before
        // sendAuth() records anything.
        installWeChat(false);
        PlatformAccountManagerLogic logic(fakes.services());
        logic.onReady();
        logic.didSelectedAtIndex(0);
        QCOMPARE(window->toasts(), QStringList({"没有安装微信，请安装微信后使用该功能"}));
        QVERIFY(wechatSent.isEmpty());
        // each request had its own state: a second page's request is not this one's
        WeChatClient a, b;
        QVERIFY(WeChatClient::newState() != WeChatClient::newState());
        // No request with this state went out from a, so it must not accept it.
        QVERIFY(!a.takeState(b.newState()));
    }

    // --- binding list

    void bindingListShowsTheAccountsAndTheAddRow_data() {
        QTest::addColumn<int>("accounts");
        QTest::addColumn<QString>("platform");
        // With no accounts the page still gets one row, the one for adding an account.
        QTest::newRow("none") << 0 << "wechat";
        QTest::newRow("one") << 1 << "wechat";
        QTest::newRow("three") << 3 << "apple";
    }
    void bindingListShowsTheAccountsAndTheAddRow() {
        QFETCH(int, accounts);
        QFETCH(QString, platform);
        std::vector<AuthPlatformBindingEntity> list;
        for (int i = 0; i < accounts; ++i)
            list.push_back(accountBinding(10 + i, QStringLiteral("账号%1").arg(i)));
        fakes.bindList = list;
        Get::put<PlatformBindingListLogic>(std::make_unique<PlatformBindingListLogic>(
            QVariantMap{{"name", "我的账号"}, {"platform", platform}}, fakes.services(), fakes.navigator()));
        PlatformBindingListPage page;
        page.resize(375, 812);
        QVERIFY(accountLabelTexts(&page).contains("我的账号"));
        QVERIFY(page.emptyView());
        // Before the list is answered the page shows the empty view and not even the add row.
        QVERIFY(page.rows().isEmpty());
        page.show();
        // One row for each account plus the add row at the end: 0, 1 and 3 accounts give 1, 2 and
        // 4 rows.
        QTRY_COMPARE(page.rows().size(), accounts + 1);
        QCOMPARE(fakes.sent[0], (Json{{"call", "list"}, {"arg", platform}}));
        QVERIFY(!page.emptyView());
        const QList<PlatformRowButton*> rows = page.rows();
        for (int i = 0; i < rows.size(); ++i) {
            const bool first = i == 0, last = i == rows.size() - 1;
            // The first row takes the first pair of radii and the last row the second pair. Four
            // rows give 8,8,0,0 at the start, zeros between, and 0,0,8,8 at the end. A single row
            // is first and last at once and keeps just the first pair, 8,8,0,0.
            const CornerRadii want{first ? 8.0 : 0, first ? 8.0 : 0, last && !first ? 8.0 : 0,
                                   last && !first ? 8.0 : 0};
            QCOMPARE(rows[i]->corners(), want);
            // The last row adds an account, so there is nothing to delete and no button for it.
            QCOMPARE(page.deleteButton(i) != nullptr, !last);
            if (!last) {
                QCOMPARE(rows[i]->findChild<QLabel*>("nickname")->text(), QStringLiteral("账号%1").arg(i));
                QCOMPARE(rows[i]->findChild<UiLoadImage*>("picture")->args().loadType,
                         platform == "apple" ? LoadType::svg : LoadType::asset);
            }
        }
    }

    void bindingListBindTypeFollowsThePlatform_data() {
        QTest::addColumn<QVariant>("arguments");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("asks");
        QTest::newRow("wechat") << QVariant(QVariantMap{{"name", "微信"}, {"platform", "wechat"}})
                                << "wechat_app" << true;
        QTest::newRow("apple") << QVariant(QVariantMap{{"name", "Apple"}, {"platform", "apple"}})
                               << "apple_app" << true;
        // A platform without a known type gives an empty type name, yet its list is still
        // requested.
        QTest::newRow("qq") << QVariant(QVariantMap{{"name", "QQ"}, {"platform", "qq"}}) << "" << true;
        QTest::newRow("no platform") << QVariant(QVariantMap{{"name", "无"}}) << "" << true;
        // Plain text instead of a map gives no platform at all, so no list is requested, neither
        // at the start nor after a bind.
        QTest::newRow("not a map") << QVariant(QString("wechat")) << "" << false;
    }
    void bindingListBindTypeFollowsThePlatform() {
        QFETCH(QVariant, arguments);
        QFETCH(QString, type);
        QFETCH(bool, asks);
        installWeChat();
        fakes.appleCode = QStringLiteral("apple-code");
        PlatformBindingListLogic logic(arguments, fakes.services(), fakes.navigator());
        // The logic is not put into Get here, so the test calls onInit() and onReady() itself, in
        // that order.
        logic.onInit();
        QCOMPARE(logic.getPlatformTypeName(), type);
        logic.onReady();
        // The add row comes even when no list was requested.
        QTRY_COMPARE(logic.state.list().size(), size_t(1));
        QVERIFY(logic.state.list()[0].isAdd);
        QCOMPARE(fakes.calls().contains("list"), asks);
        // Drops the first list request, so the positions used below count from the tap on.
        fakes.sent.clear();
        logic.bindTap();
        if (type == "apple_app") {
            QTRY_COMPARE(fakes.calls(), QStringList({"apple", "bind", "wait", "list"}));
        } else {
            // Each type other than apple_app goes through WeChat, the empty one included, and
            // needs an answer with the state just sent.
            QCOMPARE(wechatSent.size(), 1);
            accountAnswer(0, lastState(), QStringLiteral("wx-code"));
            // Without a platform there is nothing to reload: mid(0, 2) leaves bind and wait,
            // mid(0, 3) keeps the list as well.
            QTRY_COMPARE(fakes.calls(), QStringList({"bind", "wait", "list"}).mid(0, asks ? 3 : 2));
        }
        // On the Apple way the sign-in itself is entry 0, which moves the bind to 1 and the wait
        // to 2.
        const Json body = fakes.sent[type == "apple_app" ? 1 : 0]["arg"];
        QCOMPARE(body, (Json{{"type", type}, {"code", type == "apple_app" ? "apple-code" : "wx-code"}}));
        QCOMPARE(fakes.sent[type == "apple_app" ? 2 : 1], (Json{{"call", "wait"}, {"arg", 1000}}));
        QCOMPARE(window->toasts(), QStringList({"绑定成功"}));
    }

    void bindingListAppleAnswers_data() {
        QTest::addColumn<std::optional<QString>>("code");
        QTest::addColumn<QStringList>("messages");
        // No value means the sign-in did not finish, and the page says nothing. A value that is
        // empty means it finished without a code, and that gets a message.
        QTest::newRow("failed or cancelled") << std::optional<QString>() << QStringList();
        QTest::newRow("empty code") << std::optional<QString>(QString())
                                    << QStringList({"授权失败,未获取到code"});
    }
    void bindingListAppleAnswers() {
        QFETCH(std::optional<QString>, code);
        QFETCH(QStringList, messages);
        fakes.appleCode = code;
        PlatformBindingListLogic logic(QVariantMap{{"name", "Apple"}, {"platform", "apple"}},
                                       fakes.services(), fakes.navigator());
        logic.onInit();
        logic.bindTap();
        QTRY_COMPARE(fakes.calls(), QStringList({"apple"}));
        // Gives a bind that should not happen the time to show up before the calls are compared
        // again.
        settle();
        QCOMPARE(fakes.calls(), QStringList({"apple"}));
        QCOMPARE(window->toasts(), messages);
    }

    void bindingListUnbindAsksThenReloadsAfterASecond() {
        // The second account has no id, which the first part of the test needs.
        fakes.bindList =
            std::vector<AuthPlatformBindingEntity>{accountBinding(5, "甲"), accountBinding({}, "无号")};
        Get::put<PlatformBindingListLogic>(std::make_unique<PlatformBindingListLogic>(
            QVariantMap{{"name", "微信"}, {"platform", "wechat"}}, fakes.services(), fakes.navigator()));
        PlatformBindingListPage page;
        page.show();
        QTRY_COMPARE(page.rows().size(), 3);
        fakes.sent.clear();

        // an account without id: asked, but nothing is sent
        page.deleteButton(1)->click();
        QCOMPARE(fakes.opened, QStringList({"dialog:解绑账号/是否确定解绑账号"}));
        // Plays the user confirming; the dialog fake just keeps the callback.
        fakes.onConfirmDialog();
        settle();
        QVERIFY(fakes.sent.isEmpty());

        // refused: the message stays, the list is kept, nothing reloads
        fakes.deleteReply = false;
        // The refusal needs both fields: the reply says false, and the text is what the fake puts
        // on screen.
        fakes.failureToast = QStringLiteral("请先绑定手机号，再解绑最后一个第三方账号");
        page.deleteButton(0)->click();
        fakes.onConfirmDialog();
        QTRY_COMPARE(fakes.calls(), QStringList({"delete"}));
        settle();
        QCOMPARE(fakes.calls(), QStringList({"delete"}));
        QCOMPARE(host->currentToast(), fakes.failureToast);
        QCOMPARE(page.rows().size(), 3);

        fakes.deleteReply = true;
        // Has to be cleared, because the fake would show the old text even for a delete that
        // succeeds.
        fakes.failureToast.clear();
        // Set before the confirmation, so the reload already finds the list as it is after the
        // delete.
        fakes.bindList = std::vector<AuthPlatformBindingEntity>{accountBinding({}, "无号")};
        page.deleteButton(0)->click();
        fakes.onConfirmDialog();
        // sent was not cleared after the refused try, so its delete is still entry 0 and the
        // accepted one is entry 1.
        QTRY_COMPARE(fakes.calls(), QStringList({"delete", "delete", "wait", "list"}));
        // The numeric id 5 goes out as the text "5".
        QCOMPARE(fakes.sent[1], (Json{{"call", "delete"}, {"arg", "5"}}));
        QCOMPARE(fakes.sent[2], (Json{{"call", "wait"}, {"arg", 1000}}));
        // One account is left, and with the add row that makes two.
        QTRY_COMPARE(page.rows().size(), 2);
        QVERIFY(window->toasts().contains("解除成功"));
    }

    void bindingListReplyAfterCloseChangesNothing() {
        PlatformBindingListLogic logic(QVariantMap{{"name", "微信"}, {"platform", "wechat"}},
                                       fakes.services(), fakes.navigator());
        logic.onInit();
        logic.onReady();
        QCOMPARE(logic.state.client->listenerCount(), 1);
        // The list request is still on its way at this point, which is the case this test is
        // about.
        logic.onClose();
        QCOMPARE(logic.state.client->listenerCount(), 0);
        QTRY_COMPARE(fakes.calls(), QStringList({"list"}));
        // The answer now arrives and has to be ignored. On an open page the empty default list
        // would have produced an add row, so an empty state shows that it was dropped.
        settle();
        QVERIFY(logic.state.list().empty());
    }

    // --- official group

    void officialGroupWithoutSettingsFailsToSave() {
        Get::put<OfficialGroupLogic>(std::make_unique<OfficialGroupLogic>(fakes.services()));
        OfficialGroupPage page;
        QCOMPARE(page.qrImage()->phase(), UiLoadImage::Phase::placeholder);
        for (const char* text : {"扫码加入官方交流群", "与志同道合者共成长", "官方交流群",
                                 "保存二维码，用微信扫码添加", "展示你的个性"})
            QVERIFY2(accountLabelTexts(&page).contains(QString::fromUtf8(text)), text);
        // Stays false only if the save dialog was not opened, so the test can tell that the
        // download comes first.
        bool asked = false;
        FileDialogs::saveFile = [&asked](const QString&, const QString&, const QString&) {
            asked = true;
            return QString();
        };
        page.saveButton()->click();
        QTRY_COMPARE(window->toasts(), QStringList({"保存失败"}));
        // Without settings the request goes out with an empty address. The fake has no bytes by
        // default, so the save fails there.
        QCOMPARE(fakes.sent[0], (Json{{"call", "download"}, {"arg", ""}}));
        QVERIFY(!asked);
    }

    void officialGroupSavesWhereTheDialogSays_data() {
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("saved") << true << QStringList({"图片已保存"});
        QTest::newRow("cancelled") << false << QStringList();
    }
    void officialGroupSavesWhereTheDialogSays() {
        QFETCH(bool, chosen);
        QFETCH(QStringList, messages);
        SettingConfig settings;
        settings.officialGroup =
            OfficialGroup{QStringLiteral("群"), QStringLiteral("http://127.0.0.1:1/qr.png")};
        // The logic takes the address from this global setting; cleanup() resets it for the test
        // without settings.
        Global::settingConfig = settings;
        fakes.downloaded = QByteArray("PNGDATA");
        // A fixed clock makes the proposed file name predictable: 1700000000123.png.
        Clock::setSource([] { return qint64(1700000000123); });
        QString proposed, title;
        const QString target = dir->filePath("qr.png");
        FileDialogs::saveFile = [&](const QString& t, const QString& start, const QString&) {
            title = t;
            proposed = start;
            // An empty path is how the dialog reports that the user cancelled.
            return chosen ? target : QString();
        };
        OfficialGroupLogic logic(fakes.services());
        testkit::waitFor(logic.saveQrGroup());
        QCOMPARE(fakes.sent[0], (Json{{"call", "download"}, {"arg", "http://127.0.0.1:1/qr.png"}}));
        QCOMPARE(title, QString("请选择保存路径"));
        QCOMPARE(proposed, QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) +
                               QStringLiteral("/1700000000123.png"));
        // A cancelled dialog is not a failure: no message appears and no file is written.
        QCOMPARE(window->toasts(), messages);
        QCOMPARE(QFile::exists(target), chosen);
        if (chosen) {
            QFile f(target);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("PNGDATA"));
        }
    }

    void officialGroupEmptyDownloadFails() {
        // A download that succeeds with zero bytes is treated like one that failed.
        fakes.downloaded = QByteArray();
        OfficialGroupLogic logic(fakes.services());
        testkit::waitFor(logic.saveQrGroup());
        QCOMPARE(window->toasts(), QStringList({"保存失败"}));
    }

    // --- works list

    void worksListKeepsTheFirstEight_data() {
        QTest::addColumn<int>("replied"); // -1: no reply
        QTest::addColumn<int>("kept");
        QTest::addColumn<int>("rebuilds");
        // Ten are requested and ten arrive, but the state keeps the first eight.
        QTest::newRow("ten") << 10 << 8 << 1;
        QTest::newRow("eight") << 8 << 8 << 1;
        // The test puts one old entry into the list first. An empty reply removes it and triggers
        // one rebuild.
        QTest::newRow("empty") << 0 << 0 << 1;
        // A failed load removes the old entry as well, but without telling the page to rebuild.
        QTest::newRow("failed") << -1 << 0 << 0;
    }
    void worksListKeepsTheFirstEight() {
        QFETCH(int, replied);
        QFETCH(int, kept);
        QFETCH(int, rebuilds);
        Json query;
        TabBarMineActions deps;
        deps.isLogin = [] { return true; };
        testkit::FakeSpaceProvider::install().on.getSpacesList.replies(
            [this, &query, replied](Json q) -> QCoro::Task<std::optional<PagingData<SpaceEntity>>> {
                query = q;
                // Uses the shared counter, so cleanup() also waits for this request.
                co_await fakes.later();
                if (replied < 0)
                    co_return std::nullopt;
                PagingData<SpaceEntity> page;
                page.list = std::vector<SpaceEntity>{};
                for (int i = 0; i < replied; ++i) {
                    SpaceEntity e;
                    e.id = 100 + i;
                    page.list->push_back(e);
                }
                co_return page;
            });
        TabBarMineLogic logic(deps);
        // An old entry that has to be gone afterwards; a reply must replace the list, not add to
        // it.
        logic.state.spaceList.push_back(SpaceEntity{});
        QSignalSpy updated(&logic, &Logic::updated);
        testkit::waitFor(logic.loadSpacesList());
        QCOMPARE(query, (Json{{"offset", 1}, {"limit", 10}}));
        QCOMPARE(int(logic.state.spaceList.size()), kept);
        // The ids count up from 100, so eight kept entries have to be 100 to 107 in the order of
        // the reply.
        for (int i = 0; i < kept; ++i)
            QCOMPARE(logic.state.spaceList[size_t(i)].id, std::optional<qint64>(100 + i));
        QCOMPARE(updated.count(), rebuilds);
    }

    void worksListLoggedOutStaysAsItIs() {
        int asked = 0;
        TabBarMineActions deps;
        deps.isLogin = [] { return false; };
        testkit::FakeSpaceProvider::install().on.getSpacesList.replies(
            [&asked](Json) -> QCoro::Task<std::optional<PagingData<SpaceEntity>>> {
                ++asked;
                co_return std::nullopt;
            });
        TabBarMineLogic logic(deps);
        // Logged out, this entry has to survive, unlike after a failed load, which empties the
        // list.
        logic.state.spaceList.push_back(SpaceEntity{});
        logic.getSpacesList();
        // getSpacesList() is not awaited here, so the test gives a request the chance to start
        // before it checks that there was none.
        settle();
        QCOMPARE(asked, 0);
        QCOMPARE(logic.state.spaceList.size(), size_t(1));
    }
};

MIVORA_TEST(TstMineAccountPages)
#include "tst_mine_account_pages.moc"
