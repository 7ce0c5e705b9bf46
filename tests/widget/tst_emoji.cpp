/*
 * Checks the bracketed emoji codes from text to screen: splitting a text into runs, editing around
 * a code, the picture for each code, and the two widgets that use them. A code such as [12] stays
 * in the stored text as ordinary characters, and a picture is laid over it when shown, so
 * positions count the characters of the code and not the picture. The parsing and editing cases
 * work on plain values. The editor and picker cases need a shown window, since they read laid-out
 * positions or send mouse clicks.
 */
#include "res/screen_util.h"
#include "test_kit.h"
#include "widget/emoji_picker/emoji_picker.h"
#include "widget/emoji_picker/emoji_text_edit.h"
#include "widget/ui_assets.h"

#include <QCryptographicHash>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSet>

// Lets the type be used in test data columns. It has to stand at global scope and ahead of the
// first addColumn or QFETCH that names the type.
Q_DECLARE_METATYPE(EmojiEditValue)

namespace {
using K = EmojiSpan::Kind;
// Flattens the runs into one line, such as "txt:abc@0 pic:[12]@3", so a failed comparison prints
// kind, text and start together. No runs at all gives an empty string, which differs from one
// empty run, "txt:@0".
QString describe(const QVector<EmojiSpan>& spans) {
    QStringList out;
    for (const EmojiSpan& s : spans)
        out << (s.kind == K::emoji ? QStringLiteral("pic") : QStringLiteral("txt")) + QLatin1Char(':') +
                   s.text + QLatin1Char('@') + QString::number(s.start);
    return out.join(QLatin1Char(' '));
}
// A bare caret is a selection whose start and end are equal.
EmojiEditValue caretAt(const QString& text, int pos) {
    return {text, pos, pos};
}
} // namespace

class TstEmoji : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void codesInTextBecomePictures_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("spans");
        QTest::newRow("code between words") << "abc[12]def"
                                            << "txt:abc@0 pic:[12]@3 txt:def@7";
        // Codes run from 1 to 106; a number outside that range stays ordinary text.
        QTest::newRow("beyond the last code") << "[107]"
                                              << "txt:[107]@0";
        QTest::newRow("zero") << "[0]"
                              << "txt:[0]@0";
        QTest::newRow("unclosed") << "[12"
                                  << "txt:[12@0";
        // The first bracket opens the candidate, so the second becomes part of it and the text up
        // to "]" is no known code. Parsing does not start again at the inner bracket.
        QTest::newRow("bracket read into the code") << "[[12]"
                                                    << "txt:[[12]@0";
        // Neighbouring codes have no empty text run between them.
        QTest::newRow("two codes") << "[1][106]"
                                   << "pic:[1]@0 pic:[106]@3";
        QTest::newRow("empty") << ""
                               << "txt:@0";
    }
    void codesInTextBecomePictures() {
        QFETCH(QString, text);
        QFETCH(QString, spans);
        QCOMPARE(describe(EmojiCodes::parse(text)), spans);
    }

    // The fixed seed makes a failure repeatable. Lengths run from 0 to 23, and the alphabet is
    // mostly brackets and digits so that valid, broken and nested codes come up often. Comparing
    // each start with the length joined so far catches gaps and overlaps at the run where they
    // occur.
    void anyTextReadsBackWhole() {
        // texts from other users: whatever they hold, the runs give back the text in order
        QRandomGenerator rng(12345);
        const QString alphabet = QStringLiteral("[]0123456789a中\n");
        for (int round = 0; round < 2000; ++round) {
            QString text;
            const int len = int(rng.bounded(24));
            for (int i = 0; i < len; ++i)
                text += alphabet.at(int(rng.bounded(alphabet.size())));
            QString joined;
            for (const EmojiSpan& s : EmojiCodes::parse(text)) {
                QCOMPARE(s.start, int(joined.size()));
                if (s.kind == EmojiSpan::Kind::emoji)
                    QVERIFY(EmojiUtil::instance().isCode(s.text));
                joined += s.text;
            }
            QCOMPARE(joined, text);
        }
    }

    void backspace_data() {
        QTest::addColumn<EmojiEditValue>("before");
        QTest::addColumn<EmojiEditValue>("after");
        // All four characters of the code go at once, so the caret moves from 6 to 2.
        QTest::newRow("whole code") << caretAt("hi[12]", 6) << caretAt("hi", 2);
        QTest::newRow("unknown code: one bracket") << caretAt("[abc]", 5) << caretAt("[abc", 4);
        QTest::newRow("character after a code") << caretAt("a[12]b", 6) << caretAt("a[12]", 5);
        // The caret at 4 stands just behind "]", so the three characters of [3] go and the text
        // after them closes up at 1.
        QTest::newRow("caret inside the text") << caretAt("x[3]yz", 4) << caretAt("xyz", 1);
        // Positions of -1 mean the field has no caret. Deleting then works from the end and
        // returns a real caret, whereas insertion keeps -1.
        QTest::newRow("no caret: from the end") << EmojiEditValue{"ab[3]", -1, -1} << caretAt("ab", 2);
        QTest::newRow("selection only") << EmojiEditValue{"abcd", 1, 3} << caretAt("ad", 1);
        // The thumb and its skin tone take two UTF-16 units each. Both go in one step, from 5 back
        // to 1; removing a single unit would leave half a character.
        QTest::newRow("composed character") << caretAt(QStringLiteral("a👍🏽"), 5) << caretAt("a", 1);
        QTest::newRow("caret at the start") << caretAt("ab", 0) << caretAt("ab", 0);
        QTest::newRow("empty") << caretAt("", 0) << caretAt("", 0);
    }
    void backspace() {
        QFETCH(EmojiEditValue, before);
        QFETCH(EmojiEditValue, after);
        QCOMPARE(EmojiCodes::backspace(before), after);
    }

    void insertion() {
        QCOMPARE(EmojiCodes::insert({"ab", -1, -1}, "[3]"), (EmojiEditValue{"ab[3]", -1, -1}));
        // The code replaces the selected "bc", and the caret lands behind it: 1 + 3 = 4.
        QCOMPARE(EmojiCodes::insert({"abcd", 1, 3}, "[3]"), caretAt("a[3]d", 4));
        QCOMPARE(EmojiCodes::insert(caretAt("ab", 1), "[10]"), caretAt("a[10]b", 5));
    }

    void pictureSizeFollowsTheFont() {
        // A picture is 1.2 times the font size. With no size given, W(19) takes its place, so that
        // result follows the screen scaling.
        QCOMPARE(EmojiCodes::pictureSize(20.0), 24.0);
        QCOMPARE(EmojiCodes::pictureSize(std::nullopt), 1.2 * W(19));
        EmojiText t(QStringLiteral("abc[12]def"), 20.0, Qt::black);
        QCOMPARE(t.pictureHeight(), 24.0);
        QCOMPARE(t.spans().size(), 3);
        QVERIFY(t.heightForWidth(400) >= 24);
    }

    void everyCodeHasItsOwnPicture() {
        QCOMPARE(EmojiUtil::instance().count(), 106);
        QCOMPARE(EmojiUtil::instance().picture("[7]"), QStringLiteral("assets/images/emoji/sg7.png"));
        // Digests of the drawn pixels go into a set, so two numbers sharing a picture would leave
        // fewer than 106 entries.
        QSet<QByteArray> seen;
        for (int n = 1; n <= 106; ++n) {
            const QImage img = EmojiUtil::image(n, 32);
            seen.insert(QCryptographicHash::hash(
                QByteArray(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes()),
                QCryptographicHash::Md5));
        }
        QCOMPARE(seen.size(), 106);
        QVERIFY(!QImage::fromData(UiAssets::bytes("assets/images/emoji/sg12.png")).isNull());
        QVERIFY(UiAssets::bytes("assets/images/emoji/sg107.png").isEmpty());
    }

    void editorShowsPicturesOverTheCodes() {
        EmojiTextEdit edit;
        QFont f = edit.font();
        // Fixes the font so that the picture height is known: 1.2 * 20 = 24.
        f.setPixelSize(20);
        edit.setFont(f);
        edit.resize(400, 200);
        edit.setPlainText(QStringLiteral("hi[12]yo[107]"));
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QCOMPARE(edit.toPlainText(), QStringLiteral("hi[12]yo[107]")); // the text keeps the codes
        const auto rects = edit.pictureRects();
        // Just [12] gets a picture; [107] is not a code and stays visible as text.
        QCOMPARE(rects.size(), 1);
        QCOMPARE(rects[0].first, QStringLiteral("[12]"));
        QCOMPARE(rects[0].second.height(), 24.0);
        // the code takes about the picture's width in the line
        QTextCursor c(edit.document());
        c.setPosition(2);
        const int from = edit.cursorRect(c).left();
        // Positions 2 and 6 are the two sides of the four-character code, so the distance between
        // the carets is the room it takes. Two pixels of tolerance allow for rounding in the text
        // layout.
        c.setPosition(6);
        QVERIFY(std::abs(edit.cursorRect(c).left() - from - 24) <= 2);
    }

    void pickerWritesIntoItsField() {
        // The picker is given the target and the target the field, so they are declared in that
        // order and destroyed in reverse.
        QLineEdit field(QStringLiteral("hi"));
        EmojiTextTarget target(&field);
        QStringList selected;
        int backspaces = 0;
        EmojiPicker picker(
            &target, [&](const QString& c) { selected << c; }, [&] { ++backspaces; });
        picker.resize(350, 300);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        // A click goes to the centre of the cell, so the cell needs a size from the layout first.
        QTRY_VERIFY(picker.cell(2)->width() > 0 && picker.cell(2)->height() > 0);
        // the field never had a caret: the code goes to the end
        QTest::mouseClick(picker.cell(2), Qt::LeftButton);
        // Cells count from 0, codes from 1: cell 2 writes [3].
        QCOMPARE(field.text(), QStringLiteral("hi[3]"));
        QCOMPARE(selected, QStringList{"[3]"});
        QTest::mouseClick(picker.backspaceButton(), Qt::LeftButton);
        // One press removes the three characters of the code together.
        QCOMPARE(field.text(), QStringLiteral("hi"));
        field.setText(QString());
        QTest::mouseClick(picker.backspaceButton(), Qt::LeftButton);
        QCOMPARE(backspaces, 2); // also when there was nothing to delete
    }
};

MIVORA_TEST(TstEmoji)
#include "tst_emoji.moc"
