/*
 * Drives the comment detail controller against DetailService and compares its state, its signals,
 * the requests it sends and the window actions it asks for. A test sets the answers that matter
 * for loading, opens the rig, acts on the controller and then reads both sides. Effects that come
 * after a delay or a gate are polled with QTRY macros, the others are checked at once. The second
 * class tests the model's pure functions for text, likes and columns, and needs no rig.
 */
#include "detail_fakes.h"
#include "page/tabbar/tabbar_community/comment_detail/comment_detail_model.h"
#include "test_kit.h"
#include "test_wait.h"

#include <QSignalSpy>
#include <QTest>

using namespace detailfake;

namespace {

// A controller over the fake service, its first page loaded.
struct DetailRig {
    // Declared before the controller so that it is destroyed after it; the controller's actions
    // point into this object.
    DetailService service;
    std::unique_ptr<CommentDetailLogic> logic;

    // Wraps the post in a QVariant, so a typed post takes the same path as the raw arguments other
    // tests pass.
    void open(const MomentPostInfo& p, bool load = true) { open(QVariant::fromValue(p), load); }
    // Each call installs the provider answers anew and replaces the controller. With load false
    // just onInit() runs, which lets a test look at the state before any page is requested. With
    // load true the wait covers the comments, not a post or likes answer held at a gate.
    void open(const QVariant& argument, bool load = true) {
        logic = std::make_unique<CommentDetailLogic>(argument, service.deps());
        logic->onInit();
        if (load)
            testkit::waitFor(logic->refreshData());
    }
    CommentDetailState& s() { return logic->state(); }
};

// A comment without an id appears as 0, so it still takes a place in the compared list.
QList<qint64> detailCommentIds(const CommentDetailState& s) {
    QList<qint64> ids;
    for (const auto& c : s.list.value())
        ids << c.id.value_or(0);
    return ids;
}

} // namespace

class TstCommentDetailLogic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // the fake provider goes with its test
    void cleanup() { Get::removeAll(); }

    // The first row alone meets all three conditions: the author is user 7, the post is anonymous
    // and someone is logged in. Each other row breaks exactly one of them.
    void anonymityPresetOnlyForTheAnonymousAuthor_data() {
        QTest::addColumn<qint64>("author");
        QTest::addColumn<qint64>("anonymous");
        QTest::addColumn<bool>("login");
        QTest::addColumn<bool>("preset");
        QTest::newRow("own anonymous post") << qint64(7) << qint64(1) << true << true;
        QTest::newRow("own public post") << qint64(7) << qint64(0) << true << false;
        QTest::newRow("another's anonymous post") << qint64(8) << qint64(1) << true << false;
        QTest::newRow("logged out") << qint64(7) << qint64(1) << false << false;
    }
    void anonymityPresetOnlyForTheAnonymousAuthor() {
        QFETCH(qint64, author);
        QFETCH(qint64, anonymous);
        QFETCH(bool, login);
        QFETCH(bool, preset);
        DetailRig rig;
        rig.service.login = login;
        // Nothing is loaded, so the preset can come from the opening argument alone.
        rig.open(post(5, author, anonymous), false);
        QCOMPARE(rig.s().isAnonymous, preset);
        if (!preset)
            return;
        // A preset that was merely displayed would not be enough: the comment sent must carry the
        // flag as well.
        rig.logic->setText(QStringLiteral("我自己"));
        testkit::waitFor(rig.logic->sendComment());
        QCOMPARE(rig.service.sent.size(), 1);
        QVERIFY(rig.service.sent[0].anonymous);
    }

    void argumentsThatAreNoPostLoadNothing_data() {
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<bool>("hasPost");
        QTest::newRow("record") << QVariant::fromValue(post(5, 8)) << true;
        // The same post as in the row above, serialised, so both forms must lead to the same
        // result.
        QTest::newRow("json text") << QVariant(QString::fromStdString(post(5, 8).toJson().dump())) << true;
        QTest::newRow("empty") << QVariant() << false;
        QTest::newRow("number") << QVariant(5) << false;
        QTest::newRow("not json") << QVariant(QStringLiteral("{oops")) << false;
        QTest::newRow("json array") << QVariant(QStringLiteral("[1,2]")) << false;
        // This one is valid JSON and an object, but its id is text, so it fails at reading the
        // field and not at parsing.
        QTest::newRow("wrong field type") << QVariant(QStringLiteral(R"({"id":"x"})")) << false;
    }
    void argumentsThatAreNoPostLoadNothing() {
        QFETCH(QVariant, argument);
        QFETCH(bool, hasPost);
        DetailRig rig;
        rig.open(argument, false);
        QCOMPARE(rig.s().hasPost, hasPost);
        rig.logic->onReady();
        if (hasPost) {
            QTRY_VERIFY(rig.service.calls.contains(QStringLiteral("comments")));
            QCOMPARE(rig.s().contentItem.id, std::optional<qint64>(5));
        } else {
            // That nothing happens cannot be polled for, so the test waits out the first-load
            // delay plus 50 ms. A shorter wait would pass even if a load were still pending.
            QTest::qWait(PagingController<CommentEntity>::kFirstLoadDelayMs + 50);
            QVERIFY(rig.service.calls.isEmpty());
        }
    }

    // Holding the post back fixes the order of the two answers, and the different counts, 2 from
    // the likes and 9 from the post, show which one was written last.
    void firstPageAlsoRereadsPostAndLikes() {
        DetailRig rig;
        rig.service.likes = {like(1, 30), like(2, 31)};
        MomentPostInfo fresh = post(5, 8);
        fresh.content = QStringLiteral("新内容");
        fresh.likeCount = 9;
        rig.service.detail = fresh;
        rig.service.detailGate.close();
        rig.open(post(5, 8));
        // Comparing the dumped text also fixes the order of the keys. It is not alphabetical, so
        // the Json type has to keep the order of insertion.
        QCOMPARE(rig.service.commentQueries[0].dump(),
                 std::string(R"({"offset":1,"limit":1000,"postId":5})"));
        QCOMPARE(rig.service.likeQueries[0].dump(), std::string(R"({"offset":1,"limit":1000,"postId":5})"));
        QVERIFY(rig.service.calls.contains(QStringLiteral("detail 5")));
        // the likes landed first
        QCOMPARE(rig.s().contentItem.likeCount, std::optional<qint64>(2));
        QCOMPARE(rig.s().contentItem.likes->size(), size_t(2));
        // the post read later replaces them with its own
        rig.service.detailGate.open();
        QTRY_COMPARE(rig.s().contentItem.content, std::optional<QString>(QStringLiteral("新内容")));
        QCOMPARE(rig.s().contentItem.likeCount, std::optional<qint64>(9));
        // The post read has no likes list, and it replaces the whole record instead of being
        // merged, so the two likes shown before are gone.
        QVERIFY(!rig.s().contentItem.likes);
    }

    // The reverse order of the test above: the post arrives while the likes are held. The likes
    // must then be written into the post as it is now; writing back a copy taken at the time of
    // the request would lose the new content.
    void likesLandOnTheCurrentPost() {
        DetailRig rig;
        rig.service.likes = {like(1, 30)};
        rig.service.likesGate.close();
        MomentPostInfo fresh = post(5, 8);
        fresh.content = QStringLiteral("读过的");
        rig.service.detail = fresh;
        rig.open(post(5, 8));
        QCOMPARE(rig.s().contentItem.content, std::optional<QString>(QStringLiteral("读过的")));
        rig.service.likesGate.open();
        QTRY_COMPARE(rig.s().contentItem.likeCount, std::optional<qint64>(1));
        QCOMPARE(rig.s().contentItem.content, std::optional<QString>(QStringLiteral("读过的")));
    }

    void commentsComeAThousandAtATime() {
        DetailRig rig;
        rig.service.totalComments = 1500;
        rig.open(post(5, 8));
        QCOMPARE(rig.s().list.value().size(), 1000);
        // 1000 of 1500 comments are loaded, so there is more to come.
        QVERIFY(rig.s().hasMore);
        // The test never asks for page 2 itself; assigning the scroll metrics is what brings the
        // load on.
        rig.s().scrollController = ScrollMetrics{9000, 9000};
        QTRY_COMPARE(rig.s().list.value().size(), 1500);
        QCOMPARE(rig.service.commentQueries[1].dump(),
                 std::string(R"({"offset":2,"limit":1000,"postId":5})"));
        QVERIFY(!rig.s().hasMore);
        // only page 1 reads the post and its likes again
        QCOMPARE(rig.service.likeQueries.size(), 1);
    }

    void replyTargetIsAnotherUsersComment() {
        DetailRig rig;
        rig.open(post(5, 8));
        QSignalSpy focus(rig.logic.get(), &CommentDetailLogic::focusRequested);
        rig.logic->selectReply(comment(41, 20));
        QCOMPARE(rig.s().replyComment->id, std::optional<qint64>(41));
        QCOMPARE(CommentDetailModel::inputHint(rig.s().replyComment), QStringLiteral("回复用户20"));
        rig.logic->selectReply(comment(42, 7)); // one's own: the target stays
        QCOMPARE(rig.s().replyComment->id, std::optional<qint64>(41));
        // Both taps ask for the focus, even the one on the user's own comment that left the target
        // as it was.
        QCOMPARE(focus.size(), 2);
        rig.logic->setText(QStringLiteral("同意"));
        testkit::waitFor(rig.logic->sendComment());
        QCOMPARE(rig.service.sent[0].replyId, qint64(41));
    }

    // Ends with a send because the hint alone would not prove it: the request must carry reply id
    // 0, which stands for no target.
    void closingThePanelsDropsTheReplyTarget() {
        DetailRig rig;
        rig.open(post(5, 8));
        rig.logic->selectReply(comment(41, 20));
        rig.logic->onPanelChanged(ChatPanelKind::none, std::nullopt);
        QVERIFY(!rig.s().replyComment);
        QCOMPARE(CommentDetailModel::inputHint(rig.s().replyComment), QStringLiteral("说点什么..."));
        rig.logic->setText(QStringLiteral("hi"));
        testkit::waitFor(rig.logic->sendComment());
        QCOMPARE(rig.service.sent[0].replyId, qint64(0));
    }

    void sendingTakesTheTextAsTyped_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("login");
        QTest::addColumn<int>("sends");
        QTest::addColumn<int>("overlays");
        QTest::addColumn<QStringList>("navigations");
        // Spaces are not trimmed, so three of them make a comment, while an empty text stops
        // before the overlay and the request.
        QTest::newRow("three spaces") << QStringLiteral("   ") << true << 1 << 1 << QStringList{};
        QTest::newRow("empty") << QString() << true << 0 << 0 << QStringList{};
        QTest::newRow("logged out") << QStringLiteral("hi") << false << 0 << 0 << QStringList{"/loginPage"};
    }
    void sendingTakesTheTextAsTyped() {
        QFETCH(QString, text);
        QFETCH(bool, login);
        QFETCH(int, sends);
        QFETCH(int, overlays);
        QFETCH(QStringList, navigations);
        DetailRig rig;
        rig.service.login = login;
        // Loading works without a login; it is the send that leads to the login page.
        rig.open(post(5, 8));
        rig.logic->setText(text);
        testkit::waitFor(rig.logic->sendComment());
        QCOMPARE(rig.service.sent.size(), sends);
        QCOMPARE(rig.service.loadingShown, overlays);
        // Equal counts mean that each overlay shown was also taken down.
        QCOMPARE(rig.service.loadingDismissed, overlays);
        QCOMPARE(rig.service.navigations, navigations);
        // Without a send the list is empty and must not be indexed.
        if (sends)
            QCOMPARE(rig.service.sent[0].content, text);
    }

    void aSentCommentIsAppendedAndTheInputCleared() {
        DetailRig rig;
        rig.open(post(5, 8));
        // post() sets no comment count, so this reads -1, a value that cannot be mistaken for a
        // real count of 0.
        const qint64 count = rig.s().contentItem.commentCount.value_or(-1);
        rig.logic->selectReply(comment(101, 21));
        QSignalSpy unfocus(rig.logic.get(), &CommentDetailLogic::unfocusRequested);
        QSignalSpy panel(rig.logic.get(), &CommentDetailLogic::panelRequested);
        QSignalSpy scroll(rig.logic.get(), &CommentDetailLogic::scrollToEndRequested);
        rig.logic->setText(QStringLiteral("回个话"));
        testkit::waitFor(rig.logic->sendComment());
        // The three comments of the first page, then the new one with id 901 at the end; the page
        // is not fetched again.
        QCOMPARE(detailCommentIds(rig.s()), (QList<qint64>{100, 101, 102, 901}));
        QCOMPARE(rig.s().list.value().last().content, std::optional<QString>(QStringLiteral("回个话")));
        QVERIFY(rig.s().text.isEmpty());
        QVERIFY(!rig.s().replyComment);
        QCOMPARE(unfocus.size(), 1);
        QCOMPARE(panel.size(), 1);
        QVERIFY(panel[0][0].value<PanelType>() == PanelType::none);
        // Polled, since the scroll request comes after scrollDelayMs and not together with the
        // other two signals.
        QTRY_COMPARE(scroll.size(), 1);
        // Sending leaves the post's comment count alone.
        QCOMPARE(rig.s().contentItem.commentCount.value_or(-1), count);
    }

    // The counterpart of the successful send: text and reply target stay, so the user can try
    // again without typing anew.
    void aFailedSendKeepsTheInput() {
        DetailRig rig;
        rig.service.sendOk = false;
        rig.open(post(5, 8));
        rig.logic->selectReply(comment(101, 21));
        rig.logic->setText(QStringLiteral("还在"));
        testkit::waitFor(rig.logic->sendComment());
        QCOMPARE(rig.s().list.value().size(), 3);
        QCOMPARE(rig.s().text, QStringLiteral("还在"));
        QVERIFY(rig.s().replyComment);
        QCOMPARE(rig.service.loadingDismissed, 1); // no overlay left standing
    }

    void aCreatedCommentWithoutIdIsShownButNotDeletable() {
        DetailRig rig;
        rig.service.createdHasId = false;
        rig.open(post(5, 8));
        rig.logic->setText(QStringLiteral("无编号"));
        testkit::waitFor(rig.logic->sendComment());
        const CommentEntity last = rig.s().list.value().last();
        QVERIFY(!last.id);
        // The comment is by user 7 and the user is logged in, so the missing id is the one thing
        // that rules out deleting. The next two checks use a comment with an id, once logged in
        // and once not.
        QVERIFY(!CommentDetailModel::showsCommentDelete(last, true, 7));
        QVERIFY(CommentDetailModel::showsCommentDelete(comment(3, 7), true, 7));
        QVERIFY(!CommentDetailModel::showsCommentDelete(comment(3, 7), false, 7));
    }

    void emojiButtonTogglesWithTheKeyboard() {
        DetailRig rig;
        rig.open(post(5, 8));
        QSignalSpy panel(rig.logic.get(), &CommentDetailLogic::panelRequested);
        rig.logic->switchToEmojiPanel();
        QVERIFY(rig.s().inputReadOnly.value());
        QTRY_COMPARE(panel.size(), 1); // after the current frame
        QVERIFY(panel[0][0].value<PanelType>() == PanelType::emoji);
        // No panel widget exists here, so the test reports the panel change itself; the state
        // follows these reports.
        rig.logic->onPanelChanged(ChatPanelKind::custom, PanelType::emoji);
        QVERIFY(rig.s().panelType == PanelType::emoji);
        rig.logic->switchToEmojiPanel();
        QVERIFY(!rig.s().inputReadOnly.value());
        // Checked without polling: on the way back to the keyboard the request is emitted at once.
        QVERIFY(panel.last()[0].value<PanelType>() == PanelType::keyboard);
        rig.logic->onPanelChanged(ChatPanelKind::keyboard, std::nullopt);
        QVERIFY(rig.s().panelType == PanelType::keyboard);
        rig.logic->onPanelChanged(ChatPanelKind::custom, std::nullopt); // no data: nothing changes
        QVERIFY(rig.s().panelType == PanelType::keyboard);
    }

    void deletingACommentWaitsForConfirmationAndService_data() {
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QList<qint64>>("left");
        QTest::newRow("refused") << false << QList<qint64>{100, 101, 102};
        QTest::newRow("done") << true << QList<qint64>{100, 102};
    }
    void deletingACommentWaitsForConfirmationAndService() {
        QFETCH(bool, accepted);
        QFETCH(QList<qint64>, left);
        DetailRig rig;
        rig.service.deleteOk = accepted;
        rig.open(post(5, 8));
        // Entry 1 of the default page is comment 101, the id missing from the list expected after
        // an accepted delete.
        rig.logic->deleteMomentComment(rig.s().list.value()[1], 1);
        QCOMPARE(rig.service.confirmTitle, QStringLiteral("删除评论"));
        // The confirmation is open but not yet answered, so no request may have gone out.
        QVERIFY(rig.service.calls.filter(QStringLiteral("delete")).isEmpty());
        rig.service.confirmNow();
        QTRY_VERIFY(rig.service.calls.contains(QStringLiteral("delete comment 101")));
        // Compared right after the request is seen, which works because the fake answers a delete
        // without waiting at a gate.
        QCOMPARE(detailCommentIds(rig.s()), left);
    }

    // The page closes with the result "delete" when the service accepts. When it refuses there is
    // no close at all, although the user had confirmed.
    void deletingThePostClosesOnlyWhenConfirmed_data() {
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QList<QVariant>>("closes");
        QTest::newRow("refused") << false << QList<QVariant>{};
        QTest::newRow("done") << true << QList<QVariant>{QStringLiteral("delete")};
    }
    void deletingThePostClosesOnlyWhenConfirmed() {
        QFETCH(bool, accepted);
        QFETCH(QList<QVariant>, closes);
        DetailRig rig;
        rig.service.deleteOk = accepted;
        rig.open(post(5, 7));
        rig.logic->deleteComment();
        QCOMPARE(rig.service.confirmTitle, QStringLiteral("删除动态"));
        rig.service.confirmNow();
        QTRY_VERIFY(rig.service.calls.contains(QStringLiteral("delete post 5")));
        QCOMPARE(rig.service.closes, closes);
    }

    void blockingClosesTheSheetThenThePage() {
        DetailRig rig;
        rig.service.blockOk = false;
        rig.open(post(5, 8));
        rig.logic->reportContent();
        rig.service.blockNow();
        QCOMPARE(rig.service.sheetCloses, 1);
        // The number is the author's id, 8, not the post's id, 5.
        QTRY_VERIFY(rig.service.calls.contains(QStringLiteral("block 8")));
        QVERIFY(rig.service.closes.isEmpty()); // refused: the page stays

        rig.service.blockOk = true;
        rig.logic->reportContent();
        rig.service.blockNow();
        QCOMPARE(rig.service.sheetCloses, 2);
        // The call list already holds "block 8" from the refused try, so the second half waits for
        // the close instead.
        QTRY_COMPARE(rig.service.closes, QList<QVariant>{QStringLiteral("updateList")});
    }

    void reportingNeedsALogin() {
        DetailRig rig;
        rig.service.login = false;
        rig.open(post(5, 8));
        rig.logic->reportContent();
        // An empty function means the report sheet was never opened, since opening it is what
        // fills blockNow.
        QVERIFY(!rig.service.blockNow);
        QCOMPARE(rig.service.navigations, QStringList{"/loginPage"});
    }

    void likeThroughTheOptionsRereadsThenCloses() {
        DetailRig rig;
        rig.open(post(5, 8));
        // Set after the page has loaded with no likes, so a count of 3 can come from a second read
        // alone.
        rig.service.likes = {like(1, 7), like(2, 30), like(3, 31)};
        rig.service.likesGate.close();
        QObject anchor;
        rig.logic->openOptions(&anchor, rig.s().contentItem);
        QVERIFY(rig.s().optionsShowing);
        QCOMPARE(rig.service.options.size(), 1);
        QCOMPARE(rig.service.options[0].anchor.data(), &anchor);
        rig.service.options[0].onLike(true); // the service accepted the like
        // The flag changes as soon as the like is accepted, while the list and the count wait for
        // the likes to be read again.
        QCOMPARE(rig.s().contentItem.isLike, std::optional<qint64>(1));
        QCOMPARE(rig.service.optionCloses, 0); // waits for the likes
        rig.service.likesGate.open();
        QTRY_COMPARE(rig.service.optionCloses, 1);
        QCOMPARE(rig.s().contentItem.likeCount, std::optional<qint64>(3));
        QVERIFY(rig.s().optionsShowing); // only the next tap clears it
    }

    // Unlike a like, a favourite changes just its flag, so the options are neither closed by their
    // own function nor by closeAll.
    void favouriteKeepsTheOptionsOpen() {
        DetailRig rig;
        rig.open(post(5, 8));
        rig.logic->openOptions(nullptr, rig.s().contentItem);
        rig.service.options[0].onFavorite(true);
        QCOMPARE(rig.s().contentItem.isFavorite, std::optional<qint64>(1));
        QCOMPARE(rig.service.optionCloses, 0);
        QCOMPARE(rig.service.closeAlls, 0);
        rig.service.options[0].onFavorite(false);
        QCOMPARE(rig.s().contentItem.isFavorite, std::optional<qint64>(0));
    }

    void theTapAfterASelfCloseOpensNothing() {
        DetailRig rig;
        rig.open(post(5, 8));
        QSignalSpy focus(rig.logic.get(), &CommentDetailLogic::focusRequested);
        rig.logic->selectReply(comment(41, 20));
        // Drops the request made by selectReply, so the count below belongs to the comment action.
        focus.clear();
        rig.logic->openOptions(nullptr, rig.s().contentItem);
        rig.service.options[0].onComment();
        QCOMPARE(rig.service.optionCloses, 1);
        // Polled because the focus request is delayed by focusDelayMs.
        QTRY_COMPARE(focus.size(), 1);
        QCOMPARE(rig.s().replyComment->id, std::optional<qint64>(41)); // a comment leaves the target
        // the dead tap: it only clears the flag and closes everything
        rig.logic->openOptions(nullptr, rig.s().contentItem);
        // Still the one request from before: the options closed themselves but left optionsShowing
        // set, and this tap used that up. The tap after it opens them again, which makes two.
        QCOMPARE(rig.service.options.size(), 1);
        QCOMPARE(rig.service.closeAlls, 1);
        QVERIFY(!rig.s().optionsShowing);
        rig.logic->openOptions(nullptr, rig.s().contentItem);
        QCOMPARE(rig.service.options.size(), 2);
    }
};

// Calls the model's static functions on records built by hand, so no controller, provider or event
// loop takes part.
class TstCommentDetailModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A receiver id of 0 gives the bare content; any other id, or none, puts the reply prefix in
    // front. Without a nickname the name falls back to 匿名用户, and the extra 匿名 tag appears when
    // replyUserAnonymous is 1, not merely because the name is missing.
    void commentText_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << R"({"replyUserId":0,"content":"好[1]"})"
                               << "好[1]";
        QTest::newRow("reply") << R"({"replyUserId":3,"replyUser":{"nickname":"阿杰"},"content":"对"})"
                               << "回复&r阿杰r^&@: ^^对";
        QTest::newRow("anonymous receiver") << R"({"replyUserId":3,"replyUserAnonymous":1,"content":"对"})"
                                            << "回复&r匿名用户r^^tag匿名^&@: ^^对";
        QTest::newRow("missing receiver id counts as a reply") << R"({"content":"x"})"
                                                               << "回复&r匿名用户r^&@: ^^x";
        QTest::newRow("missing content") << R"({"replyUserId":0})"
                                         << "";
    }
    void commentText() {
        QFETCH(QString, json);
        QFETCH(QString, text);
        // The records go through fromJson so that absent fields really stay unset, which the rows
        // with missing keys rely on.
        QCOMPARE(CommentDetailModel::commentText(CommentEntity::fromJson(Json::parse(json.toStdString()))),
                 text);
    }

    // The page opens when fewer likes are loaded than counted: 2 of 5 opens it, 5 of 5 does not.
    void likesRowOpensThePageOnlyWhenLikesAreMissing_data() {
        QTest::addColumn<int>("loaded");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<bool>("opens");
        QTest::newRow("fewer") << 2 << qint64(5) << true;
        QTest::newRow("all") << 5 << qint64(5) << false;
        QTest::newRow("none loaded") << -1 << qint64(1) << true;
    }
    void likesRowOpensThePageOnlyWhenLikesAreMissing() {
        QFETCH(int, loaded);
        QFETCH(qint64, count);
        QFETCH(bool, opens);
        MomentPostInfo p = post(1, 2);
        p.likeCount = count;
        // A loaded value of -1 leaves the likes unset, which differs from an empty list; with a
        // count of 1 the row must still open the page.
        if (loaded >= 0)
            p.likes = std::vector<CommentLike>(size_t(loaded), like(1, 2));
        QCOMPARE(CommentDetailModel::likesRowOpensPage(p), opens);
    }

    // Four pictures get two columns and so fill a square of two by two; two and nine pictures both
    // get three. A single picture yields 0, not 1, so a caller must not divide by the result
    // unchecked.
    void pictureColumns() {
        QCOMPARE(CommentDetailModel::pictureColumns(1), 0);
        QCOMPARE(CommentDetailModel::pictureColumns(4), 2);
        QCOMPARE(CommentDetailModel::pictureColumns(2), 3);
        QCOMPARE(CommentDetailModel::pictureColumns(9), 3);
    }
};

// Both classes are registered separately, while the one .moc at the end carries the meta-object
// code of both.
MIVORA_TEST(TstCommentDetailLogic)
MIVORA_TEST(TstCommentDetailModel)
#include "tst_comment_detail_logic.moc"
