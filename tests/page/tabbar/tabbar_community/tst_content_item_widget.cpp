/*
 * Builds real post cards and one options bar, taps them and checks where the taps lead and which
 * child widgets exist. Each card gets a post and an environment whose callbacks write to a log
 * instead of opening pages; children are looked up by object name. The environment captures the
 * fake's address, so the fake is declared before the cards that use it. Tests that measure
 * positions or heights also give the card a phone's width and wait until its window is exposed,
 * because the layout is not settled before that.
 */
#include "page/tabbar/tabbar_community/widget/comment_options.h"
#include "page/tabbar/tabbar_community/widget/content_item_widget.h"
#include "page/tabbar/tabbar_community/widget/content_span_text.h"
#include "res/screen_util.h"
#include "test_kit.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QTest>

namespace {

// Records where the card went.
struct ContentItemFakeEnv {
    // One entry per action, in the order of the taps, as a word and mostly an argument, such as
    // "user 3". Comparing the whole list therefore also catches extra or missing actions.
    QStringList log;
    // A missing id means logged out. The login flag is derived from the id, so a test cannot set
    // up an environment in which the two disagree.
    ContentItemEnv env(std::optional<qint64> loggedUserId) {
        ContentItemEnv e;
        e.loggedUserId = loggedUserId;
        e.isLogin = loggedUserId.has_value();
        e.toast = [this](const QString& t) { log << QStringLiteral("toast ") + t; };
        e.toNamed = [this](const QString& r) { log << QStringLiteral("route ") + r; };
        e.closeCurrent = [this] { log << QStringLiteral("close"); };
        e.openUserPosts = [this](qint64 id) { log << QStringLiteral("user %1").arg(id); };
        e.openTopic = [this](const MomentTags& t) {
            log << QStringLiteral("topic ") + t.name.value_or(QString());
        };
        e.openLikes = [this](qint64 id) { log << QStringLiteral("likes %1").arg(id); };
        // The result callback is dropped, here and in report, so these tests end at the moment the
        // page would open. What happens after the page returns is covered by the list logic's
        // tests.
        e.openDetail = [this](const MomentPostInfo&, std::function<void(const QVariant&)>) {
            log << QStringLiteral("detail");
        };
        e.report = [this](qint64 id, std::function<void()>) { log << QStringLiteral("report %1").arg(id); };
        return e;
    }
};

// Both the post's userId and the author record carry 3, so env(3) makes this the viewer's own post
// and any other id makes it someone else's.
MomentPostInfo contentItemPost() {
    MomentPostInfo p;
    p.id = 10;
    p.userId = 3;
    p.user = User{};
    p.user->id = 3;
    p.user->nickname = QStringLiteral("作者");
    p.content = QStringLiteral("你好[1]");
    return p;
}

} // namespace

class TstContentItemWidget : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The expected log has the avatar tap first and the name tap second. With an absent flag they
    // part ways: the avatar is treated as anonymous and answers with a toast, while the name opens
    // user 3 and no tag is shown.
    void anonymityTaps_data() {
        QTest::addColumn<std::optional<qint64>>("flag");
        QTest::addColumn<bool>("tag");
        QTest::addColumn<QStringList>("log");
        const QString toast = QStringLiteral("toast 匿名用户不可查看");
        QTest::newRow("1") << std::optional<qint64>(1) << true << QStringList{toast, toast};
        QTest::newRow("0") << std::optional<qint64>(0) << false << QStringList{"user 3", "user 3"};
        QTest::newRow("absent") << std::optional<qint64>() << false << QStringList{toast, "user 3"};
    }
    void anonymityTaps() {
        QFETCH(std::optional<qint64>, flag);
        QFETCH(bool, tag);
        QFETCH(QStringList, log);
        ContentItemFakeEnv fake;
        MomentPostInfo p = contentItemPost();
        p.userAnonymous = flag;
        ContentItemWidget card(p, {}, fake.env(std::nullopt));
        QCOMPARE(card.findChild<QWidget*>(QStringLiteral("anonymousTag")) != nullptr, tag);
        card.tapAvatar();
        card.tapNameRow();
        QCOMPARE(fake.log, log);
    }

    // The three cards write to one log, and only two of them are tapped. Logged in as 4, the
    // report carries post id 10; logged out, the button is still there, but tapping it leads to
    // the login page.
    void ownAndOtherButtons() {
        ContentItemFakeEnv fake;
        ContentItemWidget own(contentItemPost(), {}, fake.env(3));
        QVERIFY(own.findChild<QWidget*>(QStringLiteral("delete")));
        QVERIFY(!own.findChild<QWidget*>(QStringLiteral("report")));
        ContentItemWidget other(contentItemPost(), {}, fake.env(4));
        QVERIFY(!other.findChild<QWidget*>(QStringLiteral("delete")));
        QVERIFY(other.findChild<QWidget*>(QStringLiteral("report")));
        other.tapReport();
        ContentItemWidget loggedOut(contentItemPost(), {}, fake.env(std::nullopt));
        QVERIFY(loggedOut.findChild<QWidget*>(QStringLiteral("report")));
        loggedOut.tapReport();
        QCOMPARE(fake.log, (QStringList{"report 10", "route /loginPage"}));
    }

    // Width and height matter only for a single picture, so the grid rows leave them at 0. Their
    // cell counts follow the grid rule, with 12 pictures cut to 9.
    void pictures_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("cells");
        QTest::newRow("wide") << 1 << 1000 << 500 << 1;
        QTest::newRow("tall") << 1 << 500 << 1000 << 1;
        QTest::newRow("four") << 4 << 0 << 0 << 4;
        QTest::newRow("five") << 5 << 0 << 0 << 5;
        QTest::newRow("twelve") << 12 << 0 << 0 << 9;
    }
    void pictures() {
        QFETCH(int, count);
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(int, cells);
        ContentItemFakeEnv fake;
        MomentPostInfo p = contentItemPost();
        p.medias = std::vector<MomentMediasInfo>(count);
        for (auto& m : *p.medias) {
            m.url = QStringLiteral("moment/a.png");
            m.width = w;
            m.height = h;
        }
        ContentItemWidget card(p, {}, fake.env(std::nullopt));
        const auto pics = card.findChildren<QWidget*>(QStringLiteral("picture"));
        QCOMPARE(pics.size(), cells);
        // The longer side is 215 design units and the shorter one 107.5. Each is scaled by W and
        // then rounded, because widget sizes are whole pixels.
        if (count == 1) {
            const QSize expected =
                w > h ? QSize(qRound(W(215)), qRound(W(107.5))) : QSize(qRound(W(107.5)), qRound(W(215)));
            QCOMPARE(pics[0]->size(), expected);
        }
        auto* badge = card.findChild<QLabel*>(QStringLiteral("pictureBadge"));
        // The badge appears only when pictures are left out, and it names the full number, 12, not
        // the 3 that are hidden.
        QCOMPARE(badge != nullptr, count > 9);
        if (badge)
            QCOMPARE(badge->text(), QStringLiteral("12"));
    }

    void likesLineOpensTheLikesPage() {
        ContentItemFakeEnv fake;
        MomentPostInfo p = contentItemPost();
        p.likeCount = 5;
        p.likes = std::vector<CommentLike>(2);
        ContentItemWidget card(p, {}, fake.env(std::nullopt));
        QCOMPARE(card.findChild<QLabel*>(QStringLiteral("likesSuffix"))->text(),
                 QStringLiteral("等5人觉得赞"));
        // the row is as tall as its names: nothing cut off at the top or bottom
        card.setFixedWidth(Wi(375));
        // Heights mean nothing until the layout has run, and for a widget that was never shown it
        // may not have. Hence the card is shown and its exposure awaited before the rows are
        // measured.
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        auto* row = card.findChild<QWidget*>(QStringLiteral("likes"));
        QVERIFY(row->height() >= row->layout()->minimumSize().height());
        for (QLabel* name : row->findChildren<QLabel*>())
            QVERIFY(name->height() >= name->minimumSizeHint().height());
        card.tapLikesLine();
        card.tapLiker(0); // names are not tappable here, but the call still reaches the user
        // Only the first entry is compared: it proves that the line itself opens the likes page of
        // post 10. What tapLiker logs afterwards is left open.
        QCOMPARE(fake.log.first(), QStringLiteral("likes 10"));
    }

    // Many likers and topics wrap onto further lines at a phone's width, none over another.
    void longRowsWrapInsteadOfOverlapping() {
        ContentItemFakeEnv fake;
        MomentPostInfo p = contentItemPost();
        // The count equals the number of listed likers, so the row holds twelve names and no
        // suffix competes for space.
        p.likeCount = 12;
        p.likes = std::vector<CommentLike>(12);
        for (int i = 0; i < 12; ++i) {
            (*p.likes)[std::size_t(i)].user = User{};
            (*p.likes)[std::size_t(i)].user->nickname = QStringLiteral("听众小鹿%1号").arg(i);
        }
        p.tags = std::vector<MomentTags>(6);
        for (int i = 0; i < 6; ++i)
            (*p.tags)[std::size_t(i)].name = QStringLiteral("很长的话题名称%1").arg(i);
        ContentItemWidget card(p, {}, fake.env(std::nullopt));
        card.setFixedWidth(Wi(375));
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        // Checks each pair of items, after mapping them to the card's coordinates so that
        // differing parents do not matter. QRect::right() is left + width - 1, so an item from 0
        // that fills a card 375 wide has a right edge of 374 and still fits, while 375 is already
        // outside.
        const auto noOverlap = [&card](const QList<QWidget*>& items) {
            for (int i = 0; i < items.size(); ++i) {
                const QRect a(items[i]->mapTo(&card, QPoint(0, 0)), items[i]->size());
                if (a.right() >= card.width())
                    return false;
                for (int j = i + 1; j < items.size(); ++j)
                    if (a.intersects(QRect(items[j]->mapTo(&card, QPoint(0, 0)), items[j]->size())))
                        return false;
            }
            return true;
        };
        QList<QWidget*> likers;
        for (QLabel* l : card.findChildren<QLabel*>(QStringLiteral("liker")))
            likers << l;
        QCOMPARE(likers.size(), 12);
        QVERIFY(noOverlap(likers));
        QVERIFY(likers.last()->y() > likers.first()->y()); // wrapped
        // A row could also avoid overlap by squeezing its labels. Asking for at least the hinted
        // width rules out names that are cut short.
        for (QWidget* l : likers)
            QVERIFY(l->width() >= l->sizeHint().width());
        const auto chips = card.findChildren<QWidget*>(QStringLiteral("topic"));
        QCOMPARE(chips.size(), 6);
        QVERIFY(noOverlap(chips));
        // The last topic must lie lower than the first, which shows that the chips wrapped. Both
        // are mapped to the card, since y() alone is relative to the direct parent.
        QVERIFY(chips.last()->mapTo(&card, QPoint(0, 0)).y() > chips.first()->mapTo(&card, QPoint(0, 0)).y());
    }

    void namesKeepTheirColourInAScrollView() {
        // a label in a scroll view draws with the Text role: the colour must hold there too
        ContentItemFakeEnv fake;
        MomentPostInfo p = contentItemPost();
        p.likeCount = 1;
        p.likes = std::vector<CommentLike>(1);
        QAbstractScrollArea area; // its viewport has the Base background, like the lists'
        // The viewport is the parent and deletes the card when the area goes out of scope, so the
        // card must be created with new and not be deleted here.
        auto* card = new ContentItemWidget(p, {}, fake.env(std::nullopt), area.viewport());
        const QColor blue = QColor::fromRgb(0x576B95);
        for (const char* name : {"name", "liker"}) {
            auto* l = card->findChild<QLabel*>(QLatin1String(name));
            QVERIFY2(l, name);
            // The role is asked from the label instead of assuming WindowText. A widget without
            // its own role takes it from its surroundings, and on a Base background that gives
            // Text, so a colour set for WindowText alone would be lost.
            QCOMPARE(l->palette().color(l->foregroundRole()), blue);
        }
    }

    // toggleText is judged by the record it hands to onChanged, not by the card it was called on.
    // The owner is expected to store that record and build the card again: the second card, made
    // from the stored copy, offers to fold where the first offered to unfold.
    void foldToggleGoesThroughTheRecord() {
        ContentItemFakeEnv fake;
        MomentPostInfo p = contentItemPost();
        p.content = QStringLiteral("1\n2\n3\n4\n5\n6").replace(QLatin1Char('\n'), QChar::LineSeparator);
        std::optional<MomentPostInfo> stored;
        ContentItemCallbacks cb;
        cb.onChanged = [&](const MomentPostInfo& changed) { stored = changed; };
        ContentItemWidget card(p, cb, fake.env(std::nullopt));
        QCOMPARE(card.findChild<QLabel*>(QStringLiteral("textToggle"))->text(), QStringLiteral("全文"));
        card.toggleText();
        QVERIFY(stored && stored->isExpanded);
        ContentItemWidget unfolded(*stored, cb, fake.env(std::nullopt));
        QCOMPARE(unfolded.findChild<QLabel*>(QStringLiteral("textToggle"))->text(), QStringLiteral("收起"));

        // Five lines still fit, so no toggle may be created. This is the same limit that the
        // model's fold test checks.
        p.content = QStringLiteral("1\n2\n3\n4\n5").replace(QLatin1Char('\n'), QChar::LineSeparator);
        ContentItemWidget five(p, cb, fake.env(std::nullopt));
        QVERIFY(!five.findChild<QLabel*>(QStringLiteral("textToggle")));
    }

    // The sender is marked anonymous, so tapping that name only gives a toast. The receiver also
    // shows the placeholder name, but for lack of a user record, and the tap still opens user 9.
    // The spans are numbered from 0: sender, the reply word, receiver.
    void commentNamesAndDetail() {
        ContentItemFakeEnv fake;
        MomentPostInfo p = contentItemPost();
        p.commentCount = 3;
        p.comments = std::vector<CommentEntity>(1);
        CommentEntity& c = p.comments->at(0);
        c.userId = 8;
        c.userAnonymous = 1;
        c.replyUserId = 9;
        ContentItemWidget card(p, {}, fake.env(std::nullopt));
        auto* text = card.findChild<ContentSpanText*>(QStringLiteral("comment"));
        // The comment has no content, so the text stops right after the colon and space.
        QCOMPARE(text->plainText(), QStringLiteral("匿名用户回复匿名用户: "));
        text->tapSpan(0); // sender, anonymous
        text->tapSpan(2); // receiver
        // The expected text is five characters long and only that much is compared, so whatever
        // the label adds behind it does not matter.
        QCOMPARE(card.findChild<QLabel*>(QStringLiteral("commentTotal"))->text().left(5),
                 QStringLiteral("共3条评论"));
        card.toCommentDetail();
        QCOMPARE(fake.log, (QStringList{"toast 匿名用户不可查看", "user 9", "detail"}));
    }

    // The bar gets no service fake because the viewer is logged out: like and favourite then only
    // ask for the login page, while the comment action runs regardless. Three clicks must thus
    // give two routes and one comment.
    void optionsBarParts() {
        CommentOptionsActions d;
        d.isLogin = [] { return false; };
        QStringList routes;
        d.toNamed = [&](const QString& r) { routes << r; };
        int comments = 0;
        CommentOptions bar(
            MomentPostInfo{}, [&] { ++comments; }, {}, {}, d);
        QCOMPARE(bar.size(), QSize(qRound(W(234)), qRound(W(36))));
        // The three clicks land in the left, middle and right third of the bar. The last one sits
        // 2 pixels from the edge, so it also shows that the right part reaches nearly to the end.
        QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(bar.width() / 6, bar.height() / 2));
        QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(bar.width() / 2, bar.height() / 2));
        QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(bar.width() - 2, bar.height() / 2));
        QCOMPARE(routes.size(), 2);
        QCOMPARE(comments, 1);
        bar.grab(); // paints without assets
    }
};

MIVORA_TEST(TstContentItemWidget)
#include "tst_content_item_widget.moc"
