/*
 * Checks the functions that turn a post record into what its card shows: names, buttons, folding,
 * picture layout, the likes line and comment markup. No widget or service is involved; a test
 * fills in only the fields it needs and compares the returned value. Fields left unset are cases
 * in their own right, since much of a post record is optional.
 */
#include "page/tabbar/tabbar_community/widget/content_item_model.h"
#include "test_kit.h"

#include <QFontMetricsF>
#include <QTest>

using namespace ContentItemModel;

class TstContentItemModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The two answers differ on purpose. Among these rows the avatar is shown as anonymous unless
    // the flag is exactly 0, while the mark needs exactly 1. An absent flag or a 2 therefore hides
    // the avatar but adds no mark.
    void anonymity_data() {
        QTest::addColumn<std::optional<qint64>>("flag");
        QTest::addColumn<bool>("avatar");
        QTest::addColumn<bool>("mark");
        QTest::newRow("1") << std::optional<qint64>(1) << true << true;
        QTest::newRow("0") << std::optional<qint64>(0) << false << false;
        QTest::newRow("absent") << std::optional<qint64>() << true << false;
        QTest::newRow("2") << std::optional<qint64>(2) << true << false;
    }
    void anonymity() {
        QFETCH(std::optional<qint64>, flag);
        QFETCH(bool, avatar);
        QFETCH(bool, mark);
        MomentPostInfo p;
        p.userAnonymous = flag;
        QCOMPARE(anonymousAvatar(p), avatar);
        QCOMPARE(anonymousMark(p), mark);
        QCOMPARE(authorName(p), QString()); // no author record
    }

    void ownPostButtons() {
        MomentPostInfo p;
        p.userId = 7;
        p.user = User{};
        p.user->id = 7;
        QVERIFY(!showsReport(p, 7));
        QVERIFY(showsDelete(p, 7));
        QVERIFY(showsReport(p, 8));
        QVERIFY(!showsDelete(p, 8));
        QVERIFY(showsReport(p, std::nullopt)); // logged out
        QVERIFY(!showsDelete(p, std::nullopt));
        // The post's own userId is still 7 here, yet the delete button goes away: ownership for
        // deleting is taken from the author record, and a missing id there counts as not the
        // owner.
        p.user->id.reset();
        QVERIFY(!showsDelete(p, 7));
    }

    // Five lines fit; a sixth makes the text foldable. Lines are forced by newlines so the test
    // does not depend on the font's widths.
    void foldTest_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("foldable");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("five lines") << QStringLiteral("1\n2\n3\n4\n5") << false;
        QTest::newRow("six lines") << QStringLiteral("1\n2\n3\n4\n5\n6") << true;
        // This text has no breaks at all, so it can become foldable only by wrapping at the given
        // width. It also exercises a very long input.
        QTest::newRow("100000 characters") << QString(100000, QChar(0x4E00)) << true;
    }
    void foldTest() {
        QFETCH(QString, text);
        QFETCH(bool, foldable);
        // A QTextLayout does not start a new line at '\n' but does at the line separator
        // character, so the breaks are converted before measuring.
        QString laid = text;
        laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
        QCOMPARE(isExpansion(laid, 301, foldFont(14)), foldable);
    }

    // The longer side is set to the limit of 215 and the other keeps the proportion: 1000 by 500
    // gives 215 by 215 * 500 / 1000 = 107.5. With a missing or zero side no ratio can be formed,
    // so the box becomes a square.
    void singlePicture_data() {
        QTest::addColumn<std::optional<qint64>>("w");
        QTest::addColumn<std::optional<qint64>>("h");
        QTest::addColumn<QSizeF>("box");
        QTest::newRow("wide") << std::optional<qint64>(1000) << std::optional<qint64>(500)
                              << QSizeF(215, 107.5);
        QTest::newRow("tall") << std::optional<qint64>(500) << std::optional<qint64>(1000)
                              << QSizeF(107.5, 215);
        QTest::newRow("no height") << std::optional<qint64>(500) << std::optional<qint64>()
                                   << QSizeF(215, 215);
        QTest::newRow("zero width") << std::optional<qint64>(0) << std::optional<qint64>(300)
                                    << QSizeF(215, 215);
    }
    void singlePicture() {
        QFETCH(std::optional<qint64>, w);
        QFETCH(std::optional<qint64>, h);
        QFETCH(QSizeF, box);
        QCOMPARE(singlePictureBox(w, h, 215), box);
    }

    // A single picture uses no grid, hence 0 columns. Four form two by two without taking the full
    // width, and five go into three columns. At most nine cells are drawn, so twelve pictures need
    // the badge while exactly nine do not.
    void pictureGrids() {
        QCOMPARE(pictureGrid(1).columns, 0);
        const auto four = pictureGrid(4);
        QCOMPARE(four.columns, 2);
        QVERIFY(!four.fullWidth);
        const auto five = pictureGrid(5);
        QCOMPARE(five.columns, 3);
        QCOMPARE(five.cells, 5);
        const auto twelve = pictureGrid(12);
        QCOMPARE(twelve.cells, 9);
        QVERIFY(twelve.badge);
        QVERIFY(!pictureGrid(9).badge);
    }

    // With 5 likes but only 2 likers listed, the suffix states the full count of 5, not the 3 left
    // out, and the line leads to the likes page. Once the count equals the listed names, the
    // suffix goes and the names themselves become tappable. The second liker has no user record,
    // so the placeholder name is used.
    void likesLineAndBox() {
        MomentPostInfo p;
        QVERIFY(!showsBox(p));
        p.likeCount = 5;
        p.likes = std::vector<CommentLike>(2);
        p.likes->at(0).user = User{};
        p.likes->at(0).user->nickname = QStringLiteral("甲");
        auto line = likesLine(p);
        QCOMPARE(line.names, (QStringList{QStringLiteral("甲"), QStringLiteral("匿名用户")}));
        QCOMPARE(line.suffix, QStringLiteral("等5人觉得赞"));
        QVERIFY(line.opensLikesPage);
        QVERIFY(!line.namesTappable);
        p.likeCount = 2;
        line = likesLine(p);
        QVERIFY(line.suffix.isEmpty());
        QVERIFY(line.namesTappable);

        // The same idea for comments: 3 exist and 2 are listed, so the total is shown.
        p.commentCount = 3;
        p.comments = std::vector<CommentEntity>(2);
        QVERIFY(showsCommentTotal(p));
        QCOMPARE(commentTotalText(p), QStringLiteral("共3条评论"));
    }

    // In the markup &s and s^ enclose the sender, &r and r^ the receiver. Only a replyUserId of
    // exactly 0 makes a top-level comment; an absent one is treated as a reply. No reply user is
    // filled in, so the receiver gets the placeholder name.
    void commentRows_data() {
        QTest::addColumn<std::optional<qint64>>("replyUserId");
        QTest::addColumn<QString>("markup");
        QTest::newRow("top level") << std::optional<qint64>(0) << QStringLiteral("&s甲: s^好");
        QTest::newRow("reply") << std::optional<qint64>(4) << QStringLiteral("&s甲s^回复&r匿名用户: r^好");
        QTest::newRow("reply id absent")
            << std::optional<qint64>() << QStringLiteral("&s甲s^回复&r匿名用户: r^好");
    }
    void commentRows() {
        QFETCH(std::optional<qint64>, replyUserId);
        QFETCH(QString, markup);
        CommentEntity c;
        c.user = User{};
        c.user->nickname = QStringLiteral("甲");
        c.replyUserId = replyUserId;
        c.content = QStringLiteral("好");
        QCOMPARE(commentMarkup(c), markup);
    }
};

MIVORA_TEST(TstContentItemModel)
#include "tst_content_item_model.moc"
