#pragma once
// Fake outside world of the personal pages: every request is recorded as {"call", "arg"} and
// answered a moment later with the reply the test set; navigation is recorded too.
#include "common/utils/json_util.h"
#include "page/tabbar/tabbar_mine/mine_services.h"

#include <QCoro/QCoroTimer>
#include <QList>
#include <QStringList>
#include <chrono>

struct MineFakes {
    QList<Json> sent;
    bool switchReply = true;
    std::optional<Json> userReply = Json::parse(R"({"id":7,"nickname":"新名字"})");
    bool feedbackReply = true;
    bool closeReply = true;
    QString picked;
    QString cropped;
    std::optional<QString> uploadKey = QStringLiteral("/users/avatar.png");
    QString clearMessage = QStringLiteral("清理成功");
    // what the session said while the logout request ran
    std::optional<bool> loggedInDuringLogout;
    std::function<bool()> isLogin;

    QStringList opened;
    int backs = 0;
    int mains = 0;
    std::function<void()> onConfirmDialog;

    static QCoro::Task<void> later() { co_await QCoro::sleepFor(std::chrono::milliseconds(1)); }

    MineServices services() {
        MineServices s;
        s.updateMessageSwitch = [this](QString v) -> QCoro::Task<bool> {
            sent << Json{{"call", "switch"}, {"arg", v}};
            co_await later();
            co_return switchReply;
        };
        auto profile = [this](const char* name) {
            return [this, name](QString v) -> QCoro::Task<std::optional<Json>> {
                sent << Json{{"call", name}, {"arg", v}};
                co_await later();
                co_return userReply;
            };
        };
        s.updateNickname = profile("nickname");
        s.updateSignature = profile("signature");
        s.updateWechat = profile("wechat");
        s.updateAvatar = profile("avatar");
        s.feedback = [this](Json p) -> QCoro::Task<bool> {
            sent << Json{{"call", "feedback"}, {"arg", p}};
            co_await later();
            co_return feedbackReply;
        };
        s.logoutOnServer = [this]() -> QCoro::Task<void> {
            sent << Json{{"call", "logout"}};
            if (isLogin)
                loggedInDuringLogout = isLogin();
            co_await later();
        };
        s.closeAccount = [this]() -> QCoro::Task<bool> {
            sent << Json{{"call", "close"}};
            co_await later();
            co_return closeReply;
        };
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
                          MineServices::Progress progress) -> QCoro::Task<std::optional<QString>> {
            sent << Json{{"call", "upload"}, {"arg", path}};
            if (progress)
                progress(50, 100);
            co_await later();
            co_return uploadKey;
        };
        s.cacheSize = []() -> QCoro::Task<QString> {
            co_await later();
            co_return QStringLiteral("1.5M");
        };
        s.clearCache = [this]() -> QCoro::Task<QString> {
            sent << Json{{"call", "clear"}};
            co_await later();
            co_return clearMessage;
        };
        return s;
    }

    MineNavigator navigator() {
        MineNavigator n;
        n.toNamed = [this](const QString& route, const QVariant&, std::function<void()>) { opened << route; };
        n.back = [this] { ++backs; };
        n.backToMain = [this] { ++mains; };
        n.confirm = [this](const QString& title, const QString& content, std::function<void()> onConfirm) {
            opened << QStringLiteral("dialog:") + title + QStringLiteral("/") + content;
            onConfirmDialog = std::move(onConfirm);
        };
        return n;
    }

    QStringList calls() const {
        QStringList out;
        for (const Json& j : sent)
            out << QString::fromStdString(j["call"].get<std::string>());
        return out;
    }
};
