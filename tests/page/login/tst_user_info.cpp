/*
 * Exercises the logic behind the user menu: its texts, the nickname form, the avatar upload and
 * cache clearing. A test steers the fixture's members, builds the logic on fakes(), which answers
 * the picker, the upload and the profile requests from those members, and runs the returned task
 * to its end. Results are read from the session user, the recorded toasts and the upload count.
 * init() resets the shared members before each test and each data row, so a changed answer doesn't
 * reach the next one.
 */
#include "common/global/global_bloc.h"
#include "common/http/ui_hooks.h"
#include "fake_user_provider.h"
#include "page/login/logic/user_info_logic.h"
#include "test_fixtures.h"
#include "test_kit.h"
#include "test_wait.h"

#include <QCoro/QCoroTimer>
#include <QImage>

class TstUserInfo : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    QStringList toasts;
    // Path the fake picker returns; left empty it plays a cancelled pick.
    QString picked;
    int uploads = 0;
    // Suspends the fake upload for 5 ms, so that a test can act while it is still running.
    bool uploadWaits = false;
    // Key the fake upload answers with; nullopt plays a failed upload.
    std::optional<QString> uploadKey = QStringLiteral("avatar/7/a.png");
    // User that both profile changes copy and patch; nullopt makes them answer with nothing.
    std::optional<Json> profileReply;

    GlobalState& session() { return GlobalBloc::to().state(); }

    // The picking and upload; the profile changes go to a fake user provider put in Get here.
    ProfileActions fakes() {
        testkit::FakeUserProvider& user = testkit::FakeUserProvider::install();
        user.on.updateNickname.replies([this](QString t) -> QCoro::Task<std::optional<Json>> {
            // The pause sends the reply through the event loop, so the caller is really suspended,
            // as it would be on a network request.
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            if (!profileReply)
                co_return std::nullopt;
            Json j = *profileReply;
            j["nickname"] = t.toStdString();
            co_return j;
        });
        user.on.updateAvatar.replies([this](QString key) -> QCoro::Task<std::optional<Json>> {
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            if (!profileReply)
                co_return std::nullopt;
            Json j = *profileReply;
            j["avatarUrl"] = key.toStdString();
            co_return j;
        });
        ProfileActions s;
        s.pickImage = [this]() -> QCoro::Task<QString> { co_return picked; };
        s.upload =
            [this](QString,
                   std::function<void(qint64, qint64)> progress) -> QCoro::Task<std::optional<QString>> {
            ++uploads;
            // Reported once, before the optional wait: 5 of 10 is the 0.5 that avatarPicks
            // expects.
            progress(5, 10);
            if (uploadWaits)
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
            co_return uploadKey;
        };
        return s;
    }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        testkit::registerAppState(*dir);
        // Has to be set before a logic is built, because its nickname starts from the session
        // user. There is no avatarUrl, so any avatar found later came from the test.
        session().userInfo.set(UserModelEntity::fromJson(Json::parse(R"({"id":7,"nickname":"小明"})")));
        toasts.clear();
        picked.clear();
        uploads = 0;
        uploadWaits = false;
        uploadKey = QStringLiteral("avatar/7/a.png");
        profileReply = Json::parse(R"({"id":7,"nickname":"小明","phone":"13800138000"})");
        UiHooks::showToast = [this](const QString& t) { toasts << t; };
    }
    void cleanup() {
        Get::removeAll();
        // The hook is global and captures this fixture, so it is emptied here and set again by
        // init().
        UiHooks::showToast = nullptr;
    }

    // A missing and an empty nickname both fall back to 匿名用户, while a missing phone keeps the
    // full-width brackets with nothing between them.
    void menuTexts_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::newRow("full") << R"({"nickname":"小明","phone":"13800138000"})"
                              << "小明"
                              << "（13800138000）";
        QTest::newRow("empty name, no phone") << R"({"nickname":""})"
                                              << "匿名用户"
                                              << "（）";
        QTest::newRow("nothing") << "{}"
                                 << "匿名用户"
                                 << "（）";
        QTest::newRow("markup stays text") << R"({"nickname":"<b>x</b>"})"
                                           << "<b>x</b>"
                                           << "（）";
    }
    void menuTexts() {
        QFETCH(QString, user);
        QFETCH(QString, name);
        QFETCH(QString, phone);
        const auto u = UserModelEntity::fromJson(Json::parse(user.toStdString()));
        QCOMPARE(UserInfoText::nickname(u), name);
        QCOMPARE(UserInfoText::phoneInBrackets(u), phone);
    }

    // Save shows only for a name that is not empty and differs from the session's. The comparison
    // is exact, without trimming, so "小明 " counts as a change.
    void saveButtonFollowsTheTypedName_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("shown");
        QTest::newRow("same") << "小明" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("different") << "小红" << true;
        QTest::newRow("trailing space counts") << "小明 " << true;
    }
    void saveButtonFollowsTheTypedName() {
        QFETCH(QString, typed);
        QFETCH(bool, shown);
        DesktopUserInfoSettingLogic logic(fakes());
        QCOMPARE(logic.nickname, QString("小明"));
        logic.onChanged(typed);
        QCOMPARE(logic.isShowSave, shown);
    }

    void savedNameReplacesTheUserAndHidesSave() {
        DesktopUserInfoSettingLogic logic(fakes());
        logic.onChanged("小红");
        // The fake reply comes from a timer, so the checks below must wait for the whole task.
        testkit::waitFor(logic.saveNickName());
        QCOMPARE(*session().userInfo().nickname, QString("小红"));
        QCOMPARE(toasts, QStringList{"保存成功"});
        QVERIFY(!logic.isShowSave);
        // the stored copy is not rewritten by a profile change
        QVERIFY(SpService::to().getObject(SpKeys::kUserInfo).is_null());
    }

    // uploadsMade tells apart the rows that stop before the upload from the one that fails in it.
    // A cancelled pick stays silent; an unreadable file and a failed upload both say 保存失败 and
    // leave the avatar empty.
    void avatarPicks_data() {
        QTest::addColumn<QString>("file"); // "", "picture", "text"
        QTest::addColumn<bool>("uploadOk");
        QTest::addColumn<int>("uploadsMade");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("avatar");
        QTest::newRow("cancelled") << "" << true << 0 << QStringList{} << "";
        QTest::newRow("not a picture") << "text" << true << 0 << QStringList{"保存失败"} << "";
        QTest::newRow("upload fails") << "picture" << false << 1 << QStringList{"保存失败"} << "";
        QTest::newRow("saved") << "picture" << true << 1 << QStringList{"保存成功"} << "avatar/7/a.png";
    }
    void avatarPicks() {
        QFETCH(QString, file);
        QFETCH(bool, uploadOk);
        QFETCH(int, uploadsMade);
        QFETCH(QStringList, shown);
        QFETCH(QString, avatar);
        if (file == "picture") {
            picked = dir->filePath("a.png");
            QImage img(4, 4, QImage::Format_RGB32);
            img.fill(Qt::red);
            QVERIFY(img.save(picked));
        } else if (file == "text") {
            // Same .png name as the real picture, so the content and not the suffix decides.
            picked = dir->filePath("a.png");
            // Closed at the end of this block, which puts the text on disk before the logic reads
            // it.
            QFile f(picked);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a picture");
        }
        if (!uploadOk)
            uploadKey = std::nullopt;
        DesktopUserInfoSettingLogic logic(fakes());
        QList<double> progress;
        logic.onProgress = [&](double f) { progress << f; };
        testkit::waitFor(logic.willPresentPhotos());
        QCOMPARE(uploads, uploadsMade);
        QCOMPARE(toasts, shown);
        QCOMPARE(logic.avatarUrl, avatar);
        // value_or lets a user without an avatar compare equal to the empty string of the failing
        // rows.
        QCOMPARE(session().userInfo().avatarUrl.value_or(QString()), avatar);
        if (uploadsMade)
            QCOMPARE(progress, QList<double>{0.5});
    }

    void avatarReplyAfterCloseReplacesTheUserSilently() {
        picked = dir->filePath("a.png");
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::blue);
        QVERIFY(img.save(picked));
        DesktopUserInfoSettingLogic logic(fakes());
        // A QCoro task starts at once, but the profile reply needs the event loop, which runs only
        // in waitFor. onClose() therefore comes before the reply: the session still gets the
        // avatar, and the toast is dropped.
        auto task = logic.willPresentPhotos();
        logic.onClose();
        testkit::waitFor(std::move(task));
        QCOMPARE(*session().userInfo().avatarUrl, QString("avatar/7/a.png"));
        QVERIFY(toasts.isEmpty());
    }

    // The dialog's controller may go while the picture uploads; the upload still ends in the profile.
    void avatarSavedAfterTheControllerIsDeleted() {
        picked = dir->filePath("a.png");
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::green);
        QVERIFY(img.save(picked));
        // Keeps the upload pending while the controller is closed and deleted.
        uploadWaits = true;
        auto* logic = new DesktopUserInfoSettingLogic(fakes());
        auto task = logic->willPresentPhotos();
        logic->onClose();
        delete logic;
        // The test holds the task, so it can finish without the controller; the new avatar has to
        // reach the session through something other than the deleted object.
        testkit::waitFor(std::move(task));
        QCOMPARE(uploads, 1);
        QCOMPARE(*session().userInfo().avatarUrl, QString("avatar/7/a.png"));
        QVERIFY(toasts.isEmpty());
    }

    void clearingSaysSuccessOnlyWhenEverythingWent() {
        QTemporaryDir cache;
        QDir(cache.path()).mkpath("img");
        QFile a(cache.filePath("img/a.bin"));
        QVERIFY(a.open(QIODevice::WriteOnly));
        a.write("x");
        // Closed before clearing, so the byte is written and no open handle keeps the file from
        // being removed.
        a.close();
        QDir(cache.path()).mkpath("font/app_theme_font");
        QFile font(cache.filePath("font/app_theme_font/t.ttf"));
        QVERIFY(font.open(QIODevice::WriteOnly));
        font.close();
        // The theme font folder is left out of the clearing, and a font that stays there does not
        // spoil the success text.
        QCOMPARE(testkit::waitFor(AccountMenuActions::clearCache(cache.path())), QString("清理成功"));
        QVERIFY(!QFile::exists(cache.filePath("img/a.bin")));
        QVERIFY(QFile::exists(cache.filePath("font/app_theme_font/t.ttf")));
    }
};

MIVORA_TEST(TstUserInfo)
#include "tst_user_info.moc"
