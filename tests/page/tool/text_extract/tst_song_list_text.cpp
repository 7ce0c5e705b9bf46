/*
 * Checks the song list text functions with tables of input and expected text, one data function
 * for each tested function. Lines are joined with line feeds on the way in and compared as one
 * string, so order, empty lines and carriage returns all count. The sort takes two optional
 * orders, and letterKey gives the key that the letter order compares. The last test uses that key
 * to check a large sorted result by its properties, without an expected text. No state passes
 * between the tests, so they can run in any order.
 */
#include "test_kit.h"

#include "page/tool/text_extract/text_extract_editor/song_list_text.h"

#include <optional>

// The editor's text operations as pure functions: sort keys, both orders and their combination,
// duplicates, line breaks and the line count.
class TstSongListText : public QObject {
    Q_OBJECT

    static QString lines(const QStringList& l) { return l.join(u'\n'); }

private Q_SLOTS:
    void sortLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length"); // -1 none, 1 long to short, 0 short to long
        QTest::addColumn<int>("letter"); // -1 none, 1 A to Z, 0 Z to A
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << "" << -1 << -1 << "";
        QTest::newRow("empty, both orders") << "" << 1 << 1 << "";
        // Even without an order the text goes through the sort and loses its empty line, while the
        // repeated "b" and the input order stay.
        QTest::newRow("no order drops empty lines only")
            << lines({"b", "", "a", "b"}) << -1 << -1 << lines({"b", "a", "b"});
        QTest::newRow("a line of spaces stays")
            << lines({"a", " ", "", "b", ""}) << -1 << -1 << lines({"a", " ", "b"});
        QTest::newRow("short to long") << lines({"xx", "y", "zzz"}) << 0 << -1 << lines({"y", "xx", "zzz"});
        QTest::newRow("long to short") << lines({"xx", "y", "zzz"}) << 1 << -1 << lines({"zzz", "xx", "y"});
        // The keys are l, d, A and a. By code unit A is 65, a is 97, d is 100 and l is 108, which
        // gives the expected order.
        QTest::newRow("A to Z") << lines({"李白", "杜甫", "AB", "ab"}) << -1 << 1
                                << lines({"AB", "ab", "杜甫", "李白"});
        QTest::newRow("Z to A") << lines({"李白", "杜甫", "AB", "ab"}) << -1 << 0
                                << lines({"李白", "杜甫", "ab", "AB"});
        // letters order inside a length run only: a four-unit line never goes before a five-unit one
        QTest::newRow("long to short, then A to Z")
            << lines({"bbbb", "zzzzz", "AAAA", "张三丰四五", "aaaaa"}) << 1 << 1
            << lines({"aaaaa", "zzzzz", "张三丰四五", "AAAA", "bbbb"});
        // The keys are a, a, A, a. Only "Apple" moves to the front; the other three tie, so the
        // sort has to be stable to leave them as they were.
        QTest::newRow("ties keep their order")
            << lines({"爱你", "abc", "Apple", "安"}) << -1 << 1 << lines({"Apple", "爱你", "abc", "安"});
        // The carriage return belongs to the line, so the lengths compared are 4, 3 and 1.
        QTest::newRow("carriage returns stay and count")
            << lines({"abc\r", "de\r", "f"}) << 0 << -1 << lines({"f", "de\r", "abc\r"});
        // Length is counted in UTF-16 units, so the emoji ties with "ab" and stays ahead of it.
        // Counted as one character it would tie with "c" and come first.
        QTest::newRow("a surrogate pair counts two")
            << lines({"😀", "ab", "c"}) << 0 << -1 << lines({"c", "😀", "ab"});
        // space < digits < upper case < lower case and pinyin < other scripts and full-width marks
        QTest::newRow("key order by code unit")
            << lines({"。。", "中国", "Zoo", "1st", " lead", ",,", "😀"}) << -1 << 1
            << lines({" lead", ",,", "1st", "Zoo", "中国", "。。", "😀"});
    }
    void sortLines() {
        QFETCH(QString, text);
        QFETCH(int, length);
        QFETCH(int, letter);
        QFETCH(QString, expected);
        // Turns a table cell into the optional the sort takes: -1 gives no order, 1 gives true and
        // 0 gives false. True means long to short for the length but A to Z for the letter.
        auto order = [](int v) { return v < 0 ? std::nullopt : std::optional<bool>(v == 1); };
        QCOMPARE(SongListText::sortLines(text, order(length), order(letter)), expected);
    }

    void letterKey_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("key");
        QTest::newRow("simplified") << "李白"
                                    << "l";
        QTest::newRow("traditional reads as simplified") << "後來"
                                                         << "h";
        // The first character is read together with what follows: 重 gives c in this line but z in
        // the next row, so a lookup by single character would fail one of the two.
        QTest::newRow("a word of the phrase list") << "重庆森林"
                                                   << "c";
        QTest::newRow("the character alone") << "重"
                                             << "z";
        QTest::newRow("长安 is chang") << "长安"
                                       << "c";
        // This line also has a second character, yet 长大 gives z where 长安 above gives c; the
        // following text decides the reading.
        QTest::newRow("长 alone is zhang") << "长大"
                                           << "z";
        QTest::newRow("ü written v, first letter l") << "绿色"
                                                     << "l";
        // Case is kept in the key. Pinyin keys are lower case, so a Latin capital sorts ahead of
        // them.
        QTest::newRow("Latin upper case stands for itself") << "Apple"
                                                            << "A";
        QTest::newRow("a leading comma keys on itself") << ",abc"
                                                        << ",";
        // The full-width comma is not folded into the ASCII one of the row above, so the two sort
        // to different places.
        QTest::newRow("a full-width mark keys on itself") << "，你好"
                                                          << "，";
        QTest::newRow("a digit") << "7里香"
                                 << "7";
    }
    void letterKey() {
        QFETCH(QString, line);
        QFETCH(QString, key);
        QCOMPARE(QString(QChar(SongListText::letterKey(line))), key);
    }

    // The key is a single char16_t, so a surrogate pair is represented by its high half: U+1F600
    // is stored as D83D DE00 and gives D83D. An empty line gives 0, so callers need no check
    // before asking for its key.
    void emojiKeysOnItsFirstUnit() {
        QCOMPARE(SongListText::letterKey(QStringLiteral("😀歌")), char16_t(0xD83D));
        QCOMPARE(SongListText::letterKey(QString()), char16_t(0));
    }

    // Unlike the sort, this operation treats an empty line as a line like the others: the first
    // one stays in place and later ones are dropped as duplicates.
    void removeDuplicateLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first empty line survives") << lines({"b", "", "a", "b"}) << lines({"b", "", "a"});
        QTest::newRow("later empty lines go") << lines({"a", "", "", "b", ""}) << lines({"a", "", "b"});
        // Lines are compared exactly, without trimming or case folding: "a " differs from "a", and
        // only the second "a" goes.
        QTest::newRow("case and spaces count") << lines({"A", "a", "a ", "a"}) << lines({"A", "a", "a "});
        QTest::newRow("carriage return counts") << lines({"a\r", "a", "a\r"}) << lines({"a\r", "a"});
    }
    void removeDuplicateLines() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(SongListText::removeDuplicateLines(text), expected);
    }

    void breakLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("full-width comma and space") << "甲，乙 丙" << lines({"甲", "乙", "丙"});
        // Each mark becomes a break of its own and runs are not merged, so the comma and the space
        // give two breaks with an empty line between them.
        QTest::newRow("comma then space leaves an empty line") << "a, b" << lines({"a", "", "b"});
        QTest::newRow("every mark") << "1,2，3。4!5！6?7？8;9；0"
                                    << lines({"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"});
        QTest::newRow("other marks stay") << "a、b·c"
                                          << "a、b·c";
    }
    void breakLines() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(SongListText::breakLines(text), expected);
    }

    // The count is the number of line feeds plus one, except that empty text counts 0. "a\n"
    // therefore counts 2, as the empty line after the break is included.
    void lineCount_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("one line") << "a" << 1;
        QTest::newRow("trailing line feed") << "a\n" << 2;
        QTest::newRow("only a line feed") << "\n" << 2;
        // One line feed gives 2; neither the carriage return before it nor the lone one adds a
        // line.
        QTest::newRow("carriage returns are no breaks") << "a\r\nb\rc" << 2;
    }
    void lineCount() {
        QFETCH(QString, text);
        QFETCH(int, count);
        QCOMPARE(SongListText::lineCount(text), count);
    }

    void tenThousandLinesSortAndComeBack() {
        QStringList in;
        const QStringList seeds = {"月亮代表我的心", "Apple", "后来",    "小苹果", "zz", "",
                                   "，，",           "😀歌",   "同桌的你"};
        // Nine seeds and 97 numbers share no factor, so the lines repeat after 9 * 97 = 873. The
        // input is therefore full of duplicates, and the size check below proves that the sort
        // drops none of them.
        for (int i = 0; i < 10000; ++i)
            in << seeds[i % seeds.size()] + QString::number(i % 97);
        const QString out = SongListText::sortLines(in.join('\n'), true, true);
        const QStringList got = out.split('\n');
        QCOMPARE(got.size(), 10000); // no seed is empty once numbered
        // Comparing neighbours is enough for the whole list, since both relations are transitive:
        // length never grows, and inside a run of equal length the letter key never falls.
        for (int i = 1; i < got.size(); ++i) {
            QVERIFY(got[i - 1].size() >= got[i].size());
            if (got[i - 1].size() == got[i].size())
                QVERIFY(SongListText::letterKey(got[i - 1]) <= SongListText::letterKey(got[i]));
        }
    }
};

MIVORA_TEST(TstSongListText)
#include "tst_song_list_text.moc"
