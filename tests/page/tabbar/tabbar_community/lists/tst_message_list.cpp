// The notifications page against a fake service: the unread clear before page 1, the rows per
// type and the taps on senders, receivers and rows.
#include "common/base/get.h"
#include "fake_community_provider.h"
#include "page/tabbar/tabbar_community/message_list/message_list_page.h"
#include "page/tabbar/tabbar_community/widget/content_span_text.h"
#include "res/screen_util.h"
#include "test_kit.h"
#include "test_wait.h"

#include <QTest>

namespace {

// Built from JSON and not field by field, so that a key left out of the text stays unset in the
// entity, which several cases below depend on.
NotifiesEntity messageListNotification(const char* json) {
    return NotifiesEntity::fromJson(Json::parse(json));
}

struct MessageListFake {
    // One log for both service calls, so that their order relative to each other can be compared
    // and not just their number.
    QStringList calls;
    QStringList toasts;
    QList<MomentPostInfo> opened;
    // Ids passed to openUserPosts; an entry of 0 stands for a notification without a sender id.
    QList<qint64> users;
    // The window's side; the service side goes to a fake community provider in Get.
    MessageListActions deps() {
        // The handlers registered here capture this, so the fake has to be alive whenever the list
        // or the clear is called.
        testkit::FakeCommunityProvider& api = testkit::FakeCommunityProvider::installed();
        api.on.getMomentNotifiesList.replies([this](Json q)
                                                 -> QCoro::Task<std::optional<PagingData<NotifiesEntity>>> {
            calls << QStringLiteral("list %1").arg(q["offset"].get<qint64>());
            PagingData<NotifiesEntity> p;
            p.list = std::vector<NotifiesEntity>{};
            const char* rows[] = {
                R"({"id":1,"type":"post_like","sendUser":{"nickname":"小林"},"postContent":"周末的歌单"})",
                R"({"id":2,"type":"post_comment","commentContent":"配色好看","sendUser":{"nickname":"阿青"},"postContent":"新卡片"})",
                R"({"id":3,"type":"comment_reply","commentContent":"谢谢","sendUserAnonymous":1,"receiveUser":{"nickname":"小白"},"postContent":"海报"})"};
            // Cycles through the three kinds by i % 3: ten rows hold four likes, three comments
            // and three replies, and the ids 1 to 3 repeat. Each offset gets the same ten rows.
            for (int i = 0; i < 10; ++i)
                p.list->push_back(messageListNotification(rows[i % 3]));
            // Twice the page size, so exactly one more page remains after the first.
            p.total = 20;
            co_return p;
        });
        // Writes to the same log as the list handler and reports success.
        api.on.momentNotifiesUnreadClear.replies([this]() -> QCoro::Task<bool> {
            calls << QStringLiteral("clear");
            co_return true;
        });
        MessageListActions d;
        d.openDetail = [this](const MomentPostInfo& p) { opened << p; };
        d.openUserPosts = [this](qint64 id) { users << id; };
        d.toast = [this](const QString& t) { toasts << t; };
        return d;
    }
};

} // namespace

class TstMessageList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once, before any row is built, so that all widgets here are laid out for the same
    // logical size.
    void initTestCase() { ScreenUtil::instance().setLogicalSize({1280, 812}); }
    void cleanup() { Get::removeAll(); }

    void unreadClearGoesBeforePageOneOnly() {
        MessageListFake fake;
        MessageListLogic logic(fake.deps());
        testkit::waitFor(logic.refreshData());
        // The whole log is compared, so a second clear or a list request sent ahead of the clear
        // would fail here.
        QCOMPARE(fake.calls, (QStringList{"clear", "list 1"}));
        testkit::waitFor(logic.loadMoreData());
        // Loading more adds a list call and no further clear.
        QCOMPARE(fake.calls, (QStringList{"clear", "list 1", "list 2"}));
        // The second page repeats the ids of the first, so 20 rows also show that rows are
        // appended without being merged by id.
        QCOMPARE(logic.state().list.value().size(), 20);
    }

    // A row holds the notification as JSON, whether the like icon is expected, the text of the
    // event line, and whether that line contains a tag. The like carries a comment text that must
    // not be shown.
    void rowPerType_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("likeIcon");
        QTest::addColumn<QString>("event");
        QTest::addColumn<bool>("tagInEvent");
        QTest::newRow("like") << R"({"type":"post_like","commentContent":"不显示"})" << true << QString()
                              << false;
        QTest::newRow("comment") << R"({"type":"post_comment","commentContent":"好看"})" << false << "好看"
                                 << false;
        // A reply is put together from the receiver's name and the comment, here 小白 and 谢谢. A
        // plain comment shows its text without such a prefix.
        QTest::newRow("reply")
            << R"({"type":"comment_reply","commentContent":"谢谢","receiveUser":{"id":3,"nickname":"小白"}})"
            << false << "回复小白: 谢谢" << false;
        // The receiver's flag replaces the name with the anonymous one and adds a tag to the line.
        QTest::newRow("reply to anonymous")
            << R"({"type":"comment_reply","commentContent":"嗯","receiveUserAnonymous":1,"receiveUser":{"id":3}})"
            << false << "回复匿名用户: 嗯" << true;
        // With no type at all the row takes the form of a reply. The name falls back to the
        // anonymous one, but without the flag there is no tag, and the comment part is empty.
        QTest::newRow("no fields") << R"({})" << false << "回复匿名用户: " << false;
    }
    void rowPerType() {
        QFETCH(QString, json);
        QFETCH(bool, likeIcon);
        QFETCH(QString, event);
        QFETCH(bool, tagInEvent);
        const NotifiesEntity n = NotifiesEntity::fromJson(Json::parse(json.toStdString()));
        // No controller is passed, as this test taps nothing. The row has no parent either, so the
        // unique_ptr owns it.
        std::unique_ptr<QWidget> row(MessageListPage::buildRow(n, nullptr));
        QCOMPARE(row->findChild<QWidget*>(QStringLiteral("likeIcon")) != nullptr, likeIcon);
        auto* text = row->findChild<ContentSpanText*>(QStringLiteral("event"));
        // The icon and the event text exclude each other: a like has the icon and no text widget,
        // and the other rows have the text and no icon.
        QCOMPARE(text != nullptr, !likeIcon);
        if (text) {
            QCOMPARE(text->plainText(), event);
            // The tag is a span of its own kind among the text spans, so one match anywhere in the
            // line is enough.
            bool tag = false;
            for (const ContentSpan& s : text->spans())
                tag = tag || s.kind == ContentSpan::Kind::tag;
            QCOMPARE(tag, tagInEvent);
        }
        // without a picture the box shows the post's text
        QVERIFY(row->findChild<ContentSpanText*>(QStringLiteral("postText")));
        QVERIFY(!row->findChild<QWidget*>(QStringLiteral("postPicture")));
    }

    void pageShowsTheRowsOfItsController() {
        MessageListFake fake;
        // Registered before the page is built, so that the page works on the fake's actions
        // instead of making a controller of its own.
        Get::put<MessageListLogic>(std::make_unique<MessageListLogic>(fake.deps()));
        MessageListPage page;
        page.resize(400, 600);
        page.show();
        // The test does not ask for a refresh; showing the page has to bring page 1 by itself.
        QTRY_COMPARE(page.listLogic()->state().list.value().size(), 10);
        QTRY_VERIFY(page.findChildren<QWidget*>(QStringLiteral("notification")).size() >= 3);
        QCOMPARE(fake.calls.first(), QStringLiteral("clear"));
        page.grab().save(testkit::outputDir() + QStringLiteral("/message_list.png"));
    }

    void anonymousSenderShowsTheMaskAndCannotBeOpened() {
        MessageListFake fake;
        // Get owns the controller and the test keeps just its address, which stays valid until
        // cleanup.
        auto* logic = &Get::put<MessageListLogic>(std::make_unique<MessageListLogic>(fake.deps()));
        // The sender id 4 is present although the sender is anonymous, so the test can show that
        // the flag wins over the id. The media entry makes the row show a picture in place of the
        // post's text.
        const NotifiesEntity n = messageListNotification(
            R"({"type":"post_like","sendUserAnonymous":1,"sendUserId":4,"media":{"url":"m/1.png"}})");
        std::unique_ptr<QWidget> row(MessageListPage::buildRow(n, logic));
        QVERIFY(row->findChild<QWidget*>(QStringLiteral("anonymousAvatar")));
        QVERIFY(row->findChild<QWidget*>(QStringLiteral("anonymousTag")));
        QCOMPARE(row->findChild<QWidget*>(QStringLiteral("senderName"))->property("text").toString(),
                 QStringLiteral("匿名用户"));
        QVERIFY(row->findChild<QWidget*>(QStringLiteral("postPicture")));
        // The avatar and the name line are separate tap targets, and each must refuse, which gives
        // two toasts.
        for (const char* target : {"senderAvatar", "nameLine"}) {
            // The click goes straight to the widget found by name, at its own centre, so the row
            // need not be laid out inside a page.
            auto* w = row->findChild<QWidget*>(QLatin1String(target));
            QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        }
        QCOMPARE(fake.toasts, (QStringList{"匿名用户不可查看", "匿名用户不可查看"}));
        QVERIFY(fake.users.isEmpty());

        // Without the flag the sender is opened. A missing id does not stop the call but is passed
        // on as 0.
        logic->senderAction(messageListNotification(R"({"sendUserId":4})"));
        logic->senderAction(messageListNotification(R"({})"));
        QCOMPARE(fake.users, (QList<qint64>{4, 0}));
    }

    // A row holds the notification, the kind of the tapped text piece, the expected toast (empty
    // for none) and the users opened.
    void receiverTap_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QList<qint64>>("users");
        QTest::newRow("receiver") << R"({"receiveUser":{"id":3}})"
                                  << "receive" << QString() << QList<qint64>{3};
        QTest::newRow("anonymous receiver") << R"({"receiveUserAnonymous":1,"receiveUser":{"id":3}})"
                                            << "receive"
                                            << "匿名用户不可查看" << QList<qint64>{};
        // The id is taken from the receiver's record. The bare receiveUserId is not enough:
        // nothing opens and no toast appears.
        QTest::newRow("receiver record absent") << R"({"receiveUserId":3})"
                                                << "receive" << QString() << QList<qint64>{};
        // The event line reports taps with the kind of the piece, and a kind other than "receive"
        // must do nothing, even with a complete receiver.
        QTest::newRow("other piece") << R"({"receiveUser":{"id":3}})"
                                     << "send" << QString() << QList<qint64>{};
    }
    void receiverTap() {
        QFETCH(QString, json);
        QFETCH(QString, type);
        QFETCH(QString, toast);
        QFETCH(QList<qint64>, users);
        MessageListFake fake;
        MessageListLogic logic(fake.deps());
        logic.receiverAction(NotifiesEntity::fromJson(Json::parse(json.toStdString())), type);
        // An empty column becomes an empty list here, because a list holding one empty string
        // would not be equal to it.
        QCOMPARE(fake.toasts, toast.isEmpty() ? QStringList{} : QStringList{toast});
        QCOMPARE(fake.users, users);
    }

    void rowOpensTheStubPost() {
        MessageListFake fake;
        MessageListLogic logic(fake.deps());
        // The notification has no full post, so one is filled from its fields. The post's
        // anonymous flag comes from the receiver's side, which is why the JSON sets it there and
        // gives the sender no flag.
        logic.toCommentDetail(messageListNotification(
            R"({"postId":12,"postContent":"原文","receiveUserAnonymous":1,"sendUserId":2})"));
        // A notification without a post id is still opened, with id 0.
        logic.toCommentDetail(messageListNotification(R"({"type":"post_like"})"));
        QCOMPARE(fake.opened.size(), 2);
        QCOMPARE(fake.opened[0].id, 12);
        QCOMPARE(fake.opened[0].content, QStringLiteral("原文"));
        QCOMPARE(fake.opened[0].userAnonymous, 1);
        QVERIFY(!fake.opened[0].isExpanded);
        QCOMPARE(fake.opened[1].id, 0);
    }
};
MIVORA_TEST(TstMessageList)
#include "tst_message_list.moc"
