/*
 * Tests text laid out in vertical columns or along an arc, then draws cards built from odd or
 * incomplete JSON. The layout tests prepare a text, take its glyph outlines, cut them with
 * rectangles and compare bounding boxes, so they need no pixels; one fixture is rendered and
 * compared with a stored image. Simple strokes such as "一" and "丨" are used because the shape of
 * their bounds shows where a character landed and whether it was turned. The JSON cases go through
 * the document reader and the card renderer, and check only the image size and whether anything
 * was drawn.
 */
#include "render_test_util.h"
#include "test_kit.h"
#include "widget/dynamic_box/render/widget_text_util.h"

using namespace rendertest;

namespace {
const QString kFamily = QStringLiteral("Noto Sans CJK SC");

// Vertical text takes lineHeight as the factor itself, so columns are 1.5 x 20 = 30 units apart.
// The rectangles that cut out columns below depend on this font size and factor.
TextWidget verticalText(const QString& content) {
    TextWidget t(content, TextAxis::vertical, 20);
    t.fontFamily = kFamily;
    t.lineHeight = 1.5;
    return t;
}

} // namespace

class TstVerticalCurvedText : public QObject {
    Q_OBJECT
private slots:
    void fixtureMatchesReference() {
        checkReference(renderCard(loadCard("text_vertical_curved.json"), RenderContext{.scale = 2}),
                       "text_vertical_curved.png");
    }

    // Paragraphs become columns from left to right; a column runs top to bottom and wraps into
    // the next when the box is full.
    void verticalColumnOrder() {
        const RenderContext ctx;
        // One character per paragraph: "一" is short, "三" tall; their columns keep text order.
        const auto a = WidgetTextUtil::prepare(verticalText("一\n丨"), QSizeF(100, 100), ctx);
        const QRectF ink = a.flat().glyphs().boundingRect();
        QVERIFY(ink.width() > 30); // two columns, 1.5 x 20 apart
        // Split the glyph outlines by column: the left one is the flat stroke "一".
        QPainterPath left, right;
        // The first column covers x from 0 to 30 and the second 30 to 60, so each rectangle
        // isolates one character.
        left.addRect(QRectF(0, 0, 30, 100));
        right.addRect(QRectF(30, 0, 30, 100));
        const QRectF l = a.flat().glyphs().intersected(left).boundingRect();
        const QRectF r = a.flat().glyphs().intersected(right).boundingRect();
        QVERIFY2(l.height() < 5 && r.height() > 12,
                 qPrintable(QStringLiteral("%1 %2").arg(l.height()).arg(r.height())));

        // Within a column: "一丨" puts the flat stroke above the tall one.
        const auto b = WidgetTextUtil::prepare(verticalText("一丨"), QSizeF(100, 100), ctx);
        QPainterPath top;
        // The top 20 units are one character cell. With the order reversed, the tall stroke would
        // fall in this cell and the height would exceed 5.
        top.addRect(QRectF(0, 0, 100, 20));
        QVERIFY(b.flat().glyphs().intersected(top).boundingRect().height() < 5);

        // A column 45 units long holds two characters: the third wraps to the right.
        const auto c = WidgetTextUtil::prepare(verticalText("一一丨"), QSizeF(100, 45), ctx);
        // Two characters take 40 of the 45 units and a third would need 60, so it wraps. The size
        // is two columns of 30 by the full box height, not the 40 units in use.
        QCOMPARE(c.flatSize(), QSizeF(60, 45));
        const QRectF third = c.flat().glyphs().intersected(right).boundingRect();
        QVERIFY(third.height() > 12);
    }

    // Latin letters turn with the column; CJK stands upright; CJK punctuation of U+3000 to
    // U+301C turns.
    void verticalTurnsNonCjk() {
        const RenderContext ctx;
        // The box is 200 units tall, so these single characters never wrap and the bounds describe
        // one glyph.
        auto ink = [&](const QString& s) {
            return WidgetTextUtil::prepare(verticalText(s), QSizeF(100, 200), ctx)
                .flat()
                .glyphs()
                .boundingRect();
        };
        // A hyphen is wide when upright, so bounds more than twice as tall as wide show that it
        // was turned.
        const QRectF hyphen = ink("-");
        QVERIFY(hyphen.height() > 2 * hyphen.width());
        const QRectF upright = ink("一");
        QVERIFY(upright.width() > 2 * upright.height());
        QVERIFY(WidgetTextUtil::isUprightInVertical(U'中'));
        QVERIFY(WidgetTextUtil::isUprightInVertical(U'한'));
        QVERIFY(WidgetTextUtil::isUprightInVertical(0x1F600));
        QVERIFY(!WidgetTextUtil::isUprightInVertical(U'。'));
        // This code point lies beyond U+301C and turns as well, so the punctuation range alone
        // does not decide what turns.
        QVERIFY(!WidgetTextUtil::isUprightInVertical(0x3255));
        QVERIFY(!WidgetTextUtil::isUprightInVertical(U'A'));
    }

    void verticalJustify() {
        // Four characters in columns of 70: three, then one; only the full column spreads.
        TextWidget t = verticalText("一一一一");
        const RenderContext ctx;
        QPainterPath first;
        // Taller than the 70-unit column, so the cut never shortens the spread text.
        first.addRect(QRectF(0, 0, 30, 200));
        const double plain = WidgetTextUtil::prepare(t, QSizeF(100, 70), ctx)
                                 .flat()
                                 .glyphs()
                                 .intersected(first)
                                 .boundingRect()
                                 .bottom();
        t.textAlign = TextAlignEnum::justify;
        const auto p = WidgetTextUtil::prepare(t, QSizeF(100, 70), ctx);
        const double spread = p.flat().glyphs().intersected(first).boundingRect().bottom();
        // Three characters fill 60 of 70 units. Justifying puts the spare 10 between them, so the
        // last one moves down by the whole 10.
        QVERIFY2(std::abs(spread - plain - 10) < 0.5,
                 qPrintable(QStringLiteral("%1 %2").arg(plain).arg(spread)));
        QPainterPath second;
        second.addRect(QRectF(30, 0, 30, 200));
        // The lone character in the last column must stay within its first 20-unit cell.
        QVERIFY(p.flat().glyphs().intersected(second).boundingRect().bottom() < 20);
    }

    void curvedBoxSize_data() {
        QTest::addColumn<double>("curvature");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<QSizeF>("expected");
        QTest::addColumn<double>("radius");
        // The radius is 1 / |curvature|, here 100. Text 100 long spans 1 radian, so the box grows
        // by the arc's rise over half of that: 100 - 100 x cos(0.5) = 12.2417, added to the height
        // of 40. The sign does not change the size.
        QTest::newRow("curvature 1") << 0.01 << true << QSizeF(100, 52.2417) << 100.0;
        QTest::newRow("curvature -1") << -0.01 << true << QSizeF(100, 52.2417) << 100.0;
        // The 40-unit height is now the length along the arc: 40 / 100 gives a half angle of 0.2,
        // and the rise widens the box instead of heightening it.
        QTest::newRow("vertical") << 0.01 << false << QSizeF(100 - 100 * std::cos(0.2) + 100, 40) << 100.0;
        // With radius 1 the half angle is 50 radians, many full turns, and the same formula still
        // applies.
        QTest::newRow("curvature 100") << 1.0 << true << QSizeF(100, 1 - std::cos(50.0) + 40) << 1.0;
        // 1 / 0.000001 would be 1000000, but the radius stops at 100000. Zero curvature gets the
        // same limit, which avoids a division by zero.
        QTest::newRow("almost straight")
            << 0.000001 << true << QSizeF(100, 100000 - 100000 * std::cos(0.0005) + 40) << 100000.0;
        QTest::newRow("zero") << 0.0 << true << QSizeF(100, 100000 - 100000 * std::cos(0.0005) + 40)
                              << 100000.0;
    }
    void curvedBoxSize() {
        QFETCH(double, curvature);
        QFETCH(bool, horizontal);
        QFETCH(QSizeF, expected);
        QFETCH(double, radius);
        CurvedText c;
        c.curvature = curvature;
        c.baseSize = horizontal ? QSizeF(100, 40) : QSizeF(100, 40);
        c.isHorizontal = horizontal;
        QCOMPARE(c.radius(), radius);
        // A tolerance is needed because 52.2417 is rounded to four decimals.
        QVERIFY(std::abs(c.boxSize().width() - expected.width()) < 0.001);
        QVERIFY2(std::abs(c.boxSize().height() - expected.height()) < 0.001,
                 qPrintable(QString::number(c.boxSize().height())));
    }

    // Clockwise text reads over the top of its circle, counter-clockwise along the bottom.
    void curvedDirection() {
        // Six characters of 20 units fill the 120-unit width in one line, and as flat strokes
        // their height follows the arc rather than the glyph's shape.
        TextWidget t(QStringLiteral("一一一一一一"), TextAxis::horizontal, 20);
        t.fontFamily = kFamily;
        t.curvature = 1; // r = 100
        const auto up = WidgetTextUtil::prepare(t, QSizeF(120, 60), RenderContext{});
        t.curvature = -1;
        const auto down = WidgetTextUtil::prepare(t, QSizeF(120, 60), RenderContext{});
        // Compares the vertical centre of a strip in the middle with one at the left end. Y grows
        // downwards, so a negative result means the middle is higher.
        auto midVsEnds = [](const QPainterPath& p) {
            const QRectF b = p.boundingRect();
            QPainterPath mid, end;
            mid.addRect(QRectF(b.center().x() - 5, b.top() - 1, 10, b.height() + 2));
            end.addRect(QRectF(b.left() - 1, b.top() - 1, 12, b.height() + 2));
            return p.intersected(mid).boundingRect().center().y() -
                   p.intersected(end).boundingRect().center().y();
        };
        QVERIFY(midVsEnds(up.curved().glyphs()) < -3);  // middle higher than the ends
        QVERIFY(midVsEnds(down.curved().glyphs()) > 3); // middle lower
        // The flat layout is kept (for measuring) but the curve is what is drawn.
        QVERIFY(!up.flat().glyphs().isEmpty());
    }
};
MIVORA_TEST(TstVerticalCurvedText)

class TstBadInput : public QObject {
    Q_OBJECT
private slots:
    // Every case draws without crashing and leaves the card's size intact.
    void drawsSensibly_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("inked");
        // extra lands after fontSize, so it must be empty or begin with a comma.
        auto text = [](const QString& extra, const QString& box = "\"width\":100,\"height\":40") {
            return QStringLiteral("{\"id\":1,\"type\":\"text\",%1,\"textWidget\":{\"content\":\"字 "
                                  "ab\",\"fontSize\":20%2}}")
                .arg(box, extra);
        };
        QTest::newRow("missing font") << text(",\"fontFamily\":\"No Such Font 123\"") << true;
        QTest::newRow("curvature 0") << text(",\"curvature\":0") << true;
        QTest::newRow("curvature 100") << text(",\"curvature\":100") << true;
        QTest::newRow("curvature -100") << text(",\"curvature\":-100") << true;
        // A zero-size box still shows its text, while the zero-size image below draws nothing.
        QTest::newRow("zero-size text box") << text("", "\"width\":0,\"height\":0") << true;
        // This adds a second "content" key after the first, so the case relies on the later one
        // winning.
        QTest::newRow("empty content") << text(",\"content\":\"\"") << false;
        QTest::newRow("one-colour gradient") << text(",\"gradient\":[\"#ff0000\"]") << true;
        QTest::newRow("bad colour") << text(",\"fontColor\":\"red\"") << true;
        QTest::newRow("huge stroke") << text(",\"fontStrokeWidth\":50,\"fontStrokeColor\":\"#00ff00\"")
                                     << true;
        // An empty path must not clip the picture away.
        QTest::newRow("empty mask path")
            << "{\"id\":2,\"type\":\"image\",\"width\":50,\"height\":50,\"clipPath\":[\"\"],"
               "\"imageWidget\":{\"width\":50,\"height\":50,\"imgLocalFile\":\"photo.png\"}}"
            << true;
        QTest::newRow("undecodable picture")
            << "{\"id\":2,\"type\":\"image\",\"width\":50,\"height\":50,"
               "\"imageWidget\":{\"width\":50,\"height\":50,\"imgLocalFile\":\"broken.png\"}}"
            << false;
        QTest::newRow("zero-size image")
            << "{\"id\":2,\"type\":\"image\",\"width\":0,\"height\":0,"
               "\"imageWidget\":{\"width\":0,\"height\":0,\"imgLocalFile\":\"photo.png\"}}"
            << false;
        QTest::newRow("one-colour shape gradient")
            << "{\"id\":3,\"type\":\"shape\",\"width\":50,\"height\":50,\"shapeWidget\":{\"gradient\":[\"#"
               "ff0000\"],"
               "\"centerSlice\":[10,10,20,20],\"width\":30,\"height\":30,\"imgLocalFile\":\"frame.png\"}}"
            << true;
        QTest::newRow("video without frames")
            << "{\"id\":4,\"type\":\"video\",\"width\":50,\"height\":50,\"videoWidget\":{}}" << true;
    }
    void drawsSensibly() {
        QFETCH(QString, json);
        QFETCH(bool, inked);
        // The cases that expect no ink hold only while the card paints no background of its own.
        const QByteArray doc =
            "{\"width\":120,\"height\":80,\"backgroundColor\":\"\",\"widgets\":[" + json.toUtf8() + "]}";
        // The value may be used only after ok() has been checked; a failed read reports its
        // detail.
        auto read = CardDocumentReader::read(doc);
        QVERIFY2(read.ok(), qPrintable(read.detail));
        const QImage img = renderCard(*read.value);
        QCOMPARE(img.size(), QSize(120, 80));
        // Any alpha above zero counts, so even a faint edge is ink; both loops stop at the first
        // such pixel.
        bool any = false;
        for (int y = 0; y < img.height() && !any; ++y)
            for (int x = 0; x < img.width() && !any; ++x)
                any = qAlpha(img.pixel(x, y)) > 0;
        QCOMPARE(any, inked);
    }
};
MIVORA_TEST(TstBadInput)
#include "tst_vertical_curved_render.moc"
