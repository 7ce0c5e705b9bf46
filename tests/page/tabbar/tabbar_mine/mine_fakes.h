/*
 * A test sets the reply fields, hands services() and navigator() to the logic it checks, and then
 * compares sent or calls() with the order it expects. The asynchronous fakes share one path: note
 * the call, wait in later(), then answer, usually from a reply field. As that field is read after
 * the wait, a reply can still be changed while the request is in flight. The lambdas point back to
 * this object, so it has to stay at the same address for as long as the logic and the providers
 * use them.
 */
#pragma once
// Fake outside world of the personal pages: every request is recorded as {"call", "arg"} and
// answered a moment later with the reply the test set (through fake user, common and auth
// providers); navigation is recorded too.
#include "common/http/ui_hooks.h"
#include "common/utils/json_util.h"
#include "fake_auth_provider.h"
#include "fake_common_provider.h"
#include "fake_space_provider.h"
#include "fake_user_provider.h"
#include "page/tabbar/tabbar_mine/mine_actions.h"

#include <QCoro/QCoroTimer>
#include <QList>
#include <QStringList>
#include <chrono>

struct MineFakes {
    // Kept in the order the calls started, which need not be the order they were answered in.
    QList<Json> sent;
    bool switchReply = true;
    // Shared by the nickname, signature, wechat and avatar updates, so they cannot be given
    // different replies at the same time.
    std::optional<Json> userReply = Json::parse(R"({"id":7,"nickname":"新名字"})");
    bool feedbackReply = true;
    bool closeReply = true;
    QString picked;
    QString cropped;
    std::optional<QString> uploadKey = QStringLiteral("/users/avatar.png");
    QString clearMessage = QStringLiteral("清理成功");
    qint64 inviteCount = 0;
    std::optional<InviterUser> inviter;
    // Holds a blank entity by default, so a submit is answered; reset() it to get a reply without
    // a value.
    std::optional<InvitesEntity> invitesReply = InvitesEntity{};
    // shown as the response handling would, by a failing request
    QString failureToast;
    std::optional<Json> bindingStatus;
    std::optional<std::vector<AuthPlatformBindingEntity>> bindList = std::vector<AuthPlatformBindingEntity>{};
    bool bindReply = true;
    bool deleteReply = true;
    std::optional<QString> appleCode;
    std::optional<QString> clipboard;
    QString copied;
    std::optional<QByteArray> downloaded;
    // what the session said while the logout request ran
    std::optional<bool> loggedInDuringLogout;
    std::function<bool()> isLogin;

    QStringList opened;
    int backs = 0;
    int mains = 0;
    // The callback of the latest dialog; a test calls it to play the user pressing confirm.
    std::function<void()> onConfirmDialog;

    // Requests not answered yet: a test that checks "nothing more happens" waits for zero first
    // (a fixed pause is too short on a loaded machine).
    int inFlight = 0;
    // The count goes up before the first suspension, so a call that has begun is already visible
    // to a waiting test. It goes down before the awaiting fake resumes, so zero alone does not
    // show that follow-up work has run.
    QCoro::Task<void> later() {
        ++inFlight;
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        --inFlight;
    }

    // The machine's and the window's side; the requests go to fake providers put in Get here.
    MineActions services() {
        installProviders();
        MineActions s;
        // A capture lives in the lambda object, not in the coroutine, so the MineActions holding
        // this one has to stay alive until the answer is out. The same goes for the other
        // coroutine lambdas below.
        s.pickImage = [this]() -> QCoro::Task<QString> {
            sent << Json{{"call", "pick"}};
            co_await later();
            co_return picked;
        };
        s.cropSquare = [this](QString path) -> QCoro::Task<QString> {
            sent << Json{{"call", "crop"}, {"arg", path}};
            co_await later();
            co_return cropped;
        };
        s.upload = [this](QString path,
                          MineActions::Progress progress) -> QCoro::Task<std::optional<QString>> {
            sent << Json{{"call", "upload"}, {"arg", path}};
            if (progress)
                progress(50, 100);
            co_await later();
            co_return uploadKey;
        };
        // Not recorded in sent, so a test that compares calls() does not see it.
        s.cacheSize = [this]() -> QCoro::Task<QString> {
            co_await later();
            co_return QStringLiteral("1.5M");
        };
        s.clearCache = [this]() -> QCoro::Task<QString> {
            sent << Json{{"call", "clear"}};
            co_await later();
            co_return clearMessage;
        };
        s.appleSignIn = [this]() -> QCoro::Task<std::optional<QString>> {
            sent << Json{{"call", "apple"}};
            co_await later();
            co_return appleCode;
        };
        s.readClipboard = [this] { return clipboard; };
        s.writeClipboard = [this](QString text) {
            copied = text;
            sent << Json{{"call", "copy"}, {"arg", text}};
        };
        s.downloadBytes = [this](QString url) -> QCoro::Task<std::optional<QByteArray>> {
            sent << Json{{"call", "download"}, {"arg", url}};
            co_await later();
            co_return downloaded;
        };
        // the pause is recorded, not waited
        s.wait = [this](int ms) -> QCoro::Task<void> {
            sent << Json{{"call", "wait"}, {"arg", ms}};
            co_await later();
        };
        return s;
    }

    // Run by services(), so building the actions also sets up the providers. Requests without an
    // entry here, such as getSpacesList, are set up by the test that needs them.
    void installProviders() {
        testkit::FakeUserProvider& user = testkit::FakeUserProvider::install();
        user.on.updateUserSetting.replies([this](Json v) -> QCoro::Task<bool> {
            sent << Json{{"call", "switch"}, {"arg", v}};
            co_await later();
            co_return switchReply;
        });
        // The name is kept as a plain pointer, so pass string literals, which outlive the lambda.
        auto profile = [this](const char* name) {
            return [this, name](QString v) -> QCoro::Task<std::optional<Json>> {
                sent << Json{{"call", name}, {"arg", v}};
                co_await later();
                co_return userReply;
            };
        };
        user.on.updateNickname.replies(profile("nickname"));
        user.on.updateSignature.replies(profile("signature"));
        user.on.updateWechat.replies(profile("wechat"));
        user.on.updateAvatar.replies(profile("avatar"));
        user.on.closeAccount.replies([this]() -> QCoro::Task<bool> {
            sent << Json{{"call", "close"}};
            co_await later();
            co_return closeReply;
        });
        user.on.getInviteCount.replies([this]() -> QCoro::Task<qint64> {
            sent << Json{{"call", "inviteCount"}};
            co_await later();
            // Shown before the reply is returned, so the message is up by the time the caller
            // resumes. The inviter request below does not call failed(), so loading both shows the
            // message once.
            failed();
            co_return inviteCount;
        });
        user.on.getInvitesInviter.replies([this]() -> QCoro::Task<std::optional<InviterUser>> {
            sent << Json{{"call", "inviter"}};
            co_await later();
            co_return inviter;
        });
        user.on.submitInvites.replies([this](QString code) -> QCoro::Task<std::optional<InvitesEntity>> {
            sent << Json{{"call", "submitInvites"}, {"arg", code}};
            co_await later();
            failed();
            co_return invitesReply;
        });
        testkit::FakeCommonProvider::install().on.feedback.replies([this](Json p) -> QCoro::Task<bool> {
            sent << Json{{"call", "feedback"}, {"arg", p}};
            co_await later();
            co_return feedbackReply;
        });
        testkit::FakeAuthProvider& auth = testkit::FakeAuthProvider::install();
        auth.on.logout.replies([this](int) -> QCoro::Task<bool> {
            sent << Json{{"call", "logout"}};
            // Asked before the wait, so it catches the session as it was when the logout request
            // went out.
            if (isLogin)
                loggedInDuringLogout = isLogin();
            co_await later();
            co_return true;
        });
        auth.on.getPlatformsBindingStatus.replies([this]() -> QCoro::Task<std::optional<Json>> {
            sent << Json{{"call", "stats"}};
            co_await later();
            co_return bindingStatus;
        });
        auth.on.getUserBindList.replies(
            [this](QString platform) -> QCoro::Task<std::optional<std::vector<AuthPlatformBindingEntity>>> {
                sent << Json{{"call", "list"}, {"arg", platform}};
                co_await later();
                co_return bindList;
            });
        auth.on.bindNewPlatformAtParam.replies([this](Json params) -> QCoro::Task<bool> {
            sent << Json{{"call", "bind"}, {"arg", params}};
            co_await later();
            co_return bindReply;
        });
        auth.on.deletePlatformAtId.replies([this](QString id) -> QCoro::Task<bool> {
            sent << Json{{"call", "delete"}, {"arg", id}};
            co_await later();
            failed();
            co_return deleteReply;
        });
    }

    // Goes by the text alone, not by the reply: a request that succeeds would show the message too
    // while failureToast is set, so a test has to clear it first.
    void failed() const {
        if (!failureToast.isEmpty())
            UiHooks::toast(failureToast);
    }

    MineNavigator navigator() {
        MineNavigator n;
        n.toNamed = [this](const QString& route, const QVariant&, std::function<void()>) { opened << route; };
        n.back = [this] { ++backs; };
        n.backToMain = [this] { ++mains; };
        // Confirms nothing by itself. Title and content are joined into one entry, for example
        // dialog:解绑账号/是否确定解绑账号.
        n.confirm = [this](const QString& title, const QString& content, std::function<void()> onConfirm) {
            opened << QStringLiteral("dialog:") + title + QStringLiteral("/") + content;
            onConfirmDialog = std::move(onConfirm);
        };
        return n;
    }

    // Reads the call key of each entry, so whatever is added to sent has to carry it as a string.
    QStringList calls() const {
        QStringList out;
        for (const Json& j : sent)
            out << QString::fromStdString(j["call"].get<std::string>());
        return out;
    }
};
