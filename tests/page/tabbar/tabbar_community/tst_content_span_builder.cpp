/*
 * Checks how a text with inline markers is cut into typed pieces, and how taps on those pieces are
 * reported. Each table row goes through its own ContentSpanBuilder, and describeSpans flattens the
 * result into one string, so kind, text, order and start position are compared together. The
 * remaining tests cover what that string leaves out: the length of a name's source, a very long
 * text, and the way from an item given to the builder to the tap callback. The tests share no
 * state.
 */
#include "page/tabbar/tabbar_community/widget/content_span_builder.h"
#include "test_kit.h"

#include <QTest>

using Kind = ContentSpan::Kind;

namespace {
// "kind:text@start" per piece, joined by "|", so a table row reads as the expected drawing.
QString describeSpans(const QVector<ContentSpan>& spans) {
    QStringList parts;
    for (const auto& s : spans) {
        // Indexed by the numeric value of Kind, so this order has to follow the enumerators; a
        // kind inserted among them would shift the labels.
        static const char* names[] = {"text", "emoji", "tag", "send", "receive", "highlight"};
        QString p = QLatin1String(names[static_cast<int>(s.kind)]) + QLatin1Char(':') + s.text;
        // A negative start means the piece carries no position. In the table below text and tag
        // pieces show none.
        if (s.start >= 0)
            p += QLatin1Char('@') + QString::number(s.start);
        // The "!" makes an emoji piece without a known picture visible: 999, 0 and 107 keep their
        // piece and position but have emoji 0.
        if (s.kind == Kind::emoji && s.emoji == 0)
            p += QStringLiteral("!");
        parts << p;
    }
    return parts.join(QLatin1Char('|'));
}
} // namespace

class TstContentSpanBuilder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scansMarkers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Even an empty text gives one empty text piece, not an empty list.
        QTest::newRow("empty") << ""
                               << "text:";
        QTest::newRow("plain") << "abc"
                               << "text:abc";
        QTest::newRow("emoji then text") << "[12]x"
                                         << "emoji:[12]@0|text:x";
        QTest::newRow("unknown code") << "[999]"
                                      << "emoji:[999]@0!";
        QTest::newRow("code 0") << "a[0]"
                                << "text:a|emoji:[0]@1!";
        QTest::newRow("code 107") << "[107]"
                                  << "emoji:[107]@0!";
        // An opening marker without its end stays plain text, but as a piece of its own: "a" and
        // "[12" are not joined.
        QTest::newRow("unclosed bracket") << "a[12"
                                          << "text:a|text:[12";
        QTest::newRow("sender then text") << "&sA: s^b"
                                          << "send:A: @0|text:b";
        QTest::newRow("first end closes") << "&sAs^Bs^c"
                                          << "send:A@0|text:Bs^c";
        QTest::newRow("no nesting") << "x&s[1]s^"
                                    << "text:x|send:[1]@1";
        // Positions count QChars of the source: "&s甲s^" takes 0 to 4, "回复" 5 and 6, "&r乙: r^" 7 to
        // 13, "好" 14, so "[3]" starts at 15.
        QTest::newRow("card reply") << QString::fromUtf8("&s甲s^回复&r乙: r^好[3]")
                                    << QString::fromUtf8(
                                           "send:甲@0|text:回复|receive:乙: @7|text:好|emoji:[3]@15");
        QTest::newRow("detail reply, anonymous")
            << QString::fromUtf8("回复&r乙r^^tag匿名^&@: ^^内容")
            << QString::fromUtf8("text:回复|receive:乙@2|tag:匿名|highlight:: @14|text:内容");
        QTest::newRow("tag unclosed") << "a^tagb"
                                      << "text:a|text:^tagb";
        QTest::newRow("end marker alone") << "s^ r^ ^^ ]"
                                          << "text:s^ r^ ^^ ]";
    }
    void scansMarkers() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(describeSpans(ContentSpanBuilder().build(text)), expected);
    }

    // A name piece covers its whole marker text in the source, so a field can delete it at once.
    void namePieceCoversItsMarkerText() {
        const QString text = QStringLiteral("ab&rName r^c");
        const auto spans = ContentSpanBuilder().build(text);
        QCOMPARE(spans.size(), 3);
        const ContentSpan& r = spans[1];
        QCOMPARE(text.mid(r.start, r.source.size()), QStringLiteral("&rName r^"));
    }

    void longTextScansWithoutMarkers() {
        const QString text(100000, QLatin1Char('a'));
        const auto spans = ContentSpanBuilder().build(text);
        QCOMPARE(spans.size(), 1);
        QCOMPARE(spans[0].text.size(), 100000);
    }

    void namesReportTapsOnlyWithAnItem() {
        CommentEntity c;
        c.id = 42;
        // Four kinds of piece in one text, but just the sender and the receiver report a tap; the
        // highlight and the emoji stay silent.
        const QString text = QStringLiteral("&sAs^&rBr^&@C^^[1]");
        QList<ContentSpanTap> reports;
        const ContentSpanTapCallback record = [&](const ContentSpanTap& t) { reports << t; };

        for (const auto& s : ContentSpanBuilder(ContentSpanItem{c}).build(text))
            ContentSpanBuilder::tap(s, record);
        QCOMPARE(reports.size(), 2);
        QCOMPARE(reports[0].type, QStringLiteral("send"));
        QCOMPARE(reports[1].type, QStringLiteral("receive"));
        QCOMPARE(std::get<CommentEntity>(reports[1].item).id, std::optional<qint64>(42));

        reports.clear();
        // The same text without an item: there is nothing to hand to the callback, so even the
        // names report nothing.
        for (const auto& s : ContentSpanBuilder().build(text))
            ContentSpanBuilder::tap(s, record);
        QVERIFY(reports.isEmpty());
        for (const auto& s : ContentSpanBuilder(ContentSpanItem{c}).build(text))
            ContentSpanBuilder::tap(s, {}); // no callback: nothing happens
    }
};

MIVORA_TEST(TstContentSpanBuilder)
#include "tst_content_span_builder.moc"
