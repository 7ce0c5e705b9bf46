/*
 * Checks how pasted text becomes columns on a card, and how marked texts are filled or spread out.
 * The first tests call the CardCommands functions directly with a fake or real measurer, covering
 * lines per area, distribution over places, gaps, ids and line splitting. The later ones build a
 * Harness around a document, install CommandFakes in its logic where services are needed, run a
 * command and read back the elements, reported texts, toasts and steps. Reading the steps also
 * resets their count, so each reading covers only what happened since the one before.
 */
#include "commands_fakes.h"
#include "test_kit.h"

using namespace boxtest;
using CardCommands::ImportPlace;

namespace {
// Sets only the style; columns and widths start out empty and are filled by distributeLines or by
// the test itself. The arguments are lines per column, width of the place and gap between columns.
ImportPlace place(int editLines, double editWidth, double editInterval, bool fill = false) {
    ImportPlace p;
    p.style.editLines = editLines;
    p.style.editWidth = editWidth;
    p.style.editInterval = editInterval;
    p.style.enableFill = fill;
    return p;
}
// Counts from 1, so the number in a line is also its position in the pasted text.
QStringList numbered(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("歌%1").arg(i);
    return lines;
}
// A template text that marks an import place. The gap is fixed at 20 and filling is off, so a test
// that wants columns spread over the width has to switch it on. With editRect false the text still
// counts as imported but is no place.
Widgets importText(qint64 id, double x, double y, int editNo, int editLines, double editWidth,
                   bool editRect = true) {
    Widgets t = element(id, WidgetType::text, x, y, 100, 30);
    t.textWidget->enableImport = true;
    t.textWidget->enableEditRect = editRect;
    t.textWidget->editNo = editNo;
    t.textWidget->editLines = editLines;
    t.textWidget->editWidth = editWidth;
    t.textWidget->editInterval = 20;
    t.textWidget->enableFill = false;
    return t;
}
// Ids in list order, so comparisons check the order of the elements as well as which ones exist.
std::vector<qint64> ids(Harness& h) {
    std::vector<qint64> out;
    for (const WidgetRef& w : h.s().widgetList())
        out.push_back(w->id);
    return out;
}
} // namespace

// A slot ending in _data supplies rows for the slot of the same name, which runs once per row. The
// class has Q_OBJECT inside a source file, which is why the moc output is included at the end.
class TstCardImport : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and each data row, so the time is the same fixed value throughout.
    void init() {
        Clock::setSource([] { return qint64(1'700'000'000'000); });
    }
    // Runs after failed tests too, so the fixed time does not leak into later ones.
    void cleanup() { Clock::setSource({}); }

    // Only whole lines count: 100 / 30 gives 3, and an exact 90 / 30 still gives 3. A line height
    // of zero yields 0 lines instead of a division.
    void linesPerArea_data() {
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("lineHeight");
        QTest::addColumn<int>("lines");
        QTest::newRow("100 / 30") << 100.0 << 30.0 << 3;
        QTest::newRow("exact 90 / 30") << 90.0 << 30.0 << 3;
        QTest::newRow("too low") << 20.0 << 30.0 << 0;
        QTest::newRow("no line height") << 100.0 << 0.0 << 0;
    }
    void linesPerArea() {
        QFETCH(double, height);
        QFETCH(double, lineHeight);
        QFETCH(int, lines);
        QCOMPARE(CardCommands::linesThatFit(height, lineHeight), lines);
    }

    // The expected n is columns times editLines, not the number of lines placed: 7 lines in
    // columns of 3 need three columns, so n is 9. With columns 100 wide, a place of 300 stops
    // after two and one of 330 takes a third. The last row shows that the first column goes in
    // even when it is wider than the place.
    void distribution_data() {
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<int>("editLines");
        QTest::addColumn<double>("editWidth");
        QTest::addColumn<double>("candidateWidth");
        QTest::addColumn<QList<int>>("columnLines");
        QTest::addColumn<int>("n");
        QTest::newRow("7 into 3, wide") << 7 << 3 << 10000.0 << 100.0 << QList<int>{3, 3, 1} << 9;
        QTest::newRow("12 into 5, 300 wide") << 12 << 5 << 300.0 << 100.0 << QList<int>{5, 5} << 10;
        QTest::newRow("12 into 5, 330 wide") << 12 << 5 << 330.0 << 100.0 << QList<int>{5, 5, 2} << 15;
        QTest::newRow("first column always") << 4 << 2 << 50.0 << 100.0 << QList<int>{2} << 2;
    }
    void distribution() {
        QFETCH(int, lineCount);
        QFETCH(int, editLines);
        QFETCH(double, editWidth);
        QFETCH(double, candidateWidth);
        QFETCH(QList<int>, columnLines);
        QFETCH(int, n);
        FakeMeasurer m;
        // Makes every column equally wide, so the row's numbers alone decide how many fit.
        m.fixedWidth = candidateWidth;
        std::vector<ImportPlace> places{place(editLines, editWidth, 20)};
        QCOMPARE(CardCommands::distributeLines(numbered(lineCount), places, m), n);
        QList<int> got;
        for (const QString& c : places[0].columns)
            got << int(c.split('\n').size());
        QCOMPARE(got, columnLines);
    }

    void placesTakeLinesInTurnAndSkipEmptyOnes() {
        FakeMeasurer m;
        m.fixedWidth = 100;
        std::vector<ImportPlace> places{place(0, 1000, 20), place(2, 100, 20), place(3, 1000, 20)};
        QCOMPARE(CardCommands::distributeLines(numbered(6), places, m),
                 8); // past the end by one column's rest
        QVERIFY(places[0].columns.isEmpty());
        QCOMPARE(places[1].columns, QStringList{"歌1\n歌2"});
        QCOMPARE(places[2].columns, (QStringList{"歌3\n歌4\n歌5", "歌6"}));
    }

    // With filling on, the free width is shared between the columns: 600 - 100 - 140 leaves 360
    // for the single gap. One column has no gap to stretch, so the style's 20 is returned. Columns
    // wider than the place, 800 against 600, give 0 and not a negative gap.
    void fillSpreadsColumnsOverTheWidth() {
        ImportPlace p = place(1, 600, 20, true);
        p.columns = QStringList{"a", "b"};
        p.widths = {100, 140};
        QCOMPARE(CardCommands::columnGap(p), 360.0);
        p.columns = QStringList{"a"};
        p.widths = {100};
        QCOMPARE(CardCommands::columnGap(p), 20.0);
        p.columns = QStringList{"a", "b"};
        p.widths = {400, 400};
        QCOMPARE(CardCommands::columnGap(p), 0.0);
    }

    // Uses the real font metrics, whose values depend on the installed fonts, so only relations
    // are compared: the widest line decides the width, a lineHeight of 5 makes the pitch 1.5 times
    // the default, and letter spacing widens the text.
    void fontMetricsMeasureTheWidestLineAndTheLinePitch() {
        const FontMetricsTextMeasurer m;
        TextWidget style(QString(), TextAxis::horizontal, 30);
        const double wide = m.width("abcdefgh", style);
        QVERIFY(wide > 0);
        QCOMPARE(m.width("ab\nabcdefgh\nc", style), wide);
        const double pitch = m.lineHeight(style);
        QVERIFY(pitch > 0);
        style.lineHeight = 5;
        QCOMPARE(m.lineHeight(style), pitch * 1.5);
        style.letterSpacing = 10;
        QVERIFY(m.width("abcdefgh", style) > wide);
    }

    // The two small cases fit 100 + 10 * place + column. With 15 columns that step would clash, as
    // place 0, column 10 and place 1, column 0 would both get 110, so the counts of places and
    // columns are passed in as well.
    void columnIdsStayDistinct() {
        QCOMPARE(CardCommands::columnId(0, 2, 1, 3), qint64(102));
        QCOMPARE(CardCommands::columnId(3, 0, 4, 1), qint64(130));
        QSet<qint64> seen;
        for (int p = 0; p < 12; ++p)
            for (int k = 0; k < 15; ++k)
                seen.insert(CardCommands::columnId(p, k, 12, 15));
        QCOMPARE(seen.size(), 12 * 15);
    }

    // An entry that is empty once its carriage return is gone is dropped, but a line of blanks is
    // kept as content.
    void importLinesDropEmptyEntriesAndCarriageReturns() {
        QCOMPARE(CardCommands::importLines("a\r\n\r\nb\n\n  \nc\r"), (QStringList{"a", "b", "  ", "c"}));
        QVERIFY(CardCommands::importLines("\n\r\n").isEmpty());
    }

    void importFillsTextAreasAndReplacesEarlierImports() {
        // The corners are given end first; the area still starts at (100, 300).
        TextArea reversed(300, 400, 100, 300, TextWidget(QString(), TextAxis::horizontal, 20)); // 200 x 100
        // At 20 high it holds no line of 30, so it takes no text, and the ids below still start at
        // 100.
        TextArea tooLow(0, 0, 100, 20, TextWidget(QString(), TextAxis::horizontal, 20));
        CardTemplateEntity source = document({});
        source.textAreas = std::vector<TextArea>{tooLow, reversed};
        Widgets oldImport = importText(7, 0, 0, 1, 1, 10, false); // enableImport without a rect: removed too
        Widgets keep = element(8, WidgetType::text, 0, 0, 10, 10);
        Harness h(document({oldImport, keep}), 1);
        h.s().templateDetail = TemplateDetailEntity{};
        h.s().templateDetail->structureData = source;
        CommandFakes f;
        f.measurer->fixedWidth = 80;
        f.install(h);
        h.logic->handleTextImport("一\r\n二\n三\n四\n五\n六\n七\n八");
        // 3 lines per column, columns 80 wide with 20 apart: 80 + 100 = 180 < 200, the third reaches it.
        QCOMPARE(ids(h), (std::vector<qint64>{8, 100, 101}));
        const Widgets& first = h.byId(100);
        QCOMPARE(QPointF(first.x, first.y), QPointF(100, 300));
        QCOMPARE(*first.textWidget->content, QStringLiteral("一\n二\n三"));
        QVERIFY(first.textWidget->enableImport);
        QCOMPARE(first.textWidget->editLines, 3);
        QCOMPARE(first.width, 80.0);
        QCOMPARE(first.height, 0.0);
        QCOMPARE(h.byId(101).x, 100.0 + 80 + 40); // filled: the two columns span the 200 of the area
        // Placed and unplaced text are reported separately: two columns of 3 lines take six of the
        // eight.
        QCOMPARE(f.importResults.size(), std::size_t(1));
        QCOMPARE(f.importResults[0].first, QStringLiteral("一\n二\n三\n四\n五\n六"));
        QCOMPARE(f.importResults[0].second, QStringLiteral("七\n八"));
        QCOMPARE(h.updates, 1);
        QCOMPARE(h.takeSteps(), 1);

        // An import without a line leaves the earlier one in place.
        h.logic->handleTextImport("\r\n\n");
        QCOMPARE(ids(h), (std::vector<qint64>{8, 100, 101}));
        // Zero here means the empty import recorded nothing, because the step of the first import
        // was already taken above.
        QCOMPARE(h.takeSteps(), 0);
        QCOMPARE(h.toasts, QStringList{"没有可导入的内容"});
    }

    // The text with editNo 2 comes first in the list, yet the one with editNo 1 is filled first,
    // so places are ordered by editNo. The places are read from the space record here, where the
    // test above uses the template record.
    void importUsesTemplateTextsByEditNoAndKeepsTheirLook() {
        Widgets second = importText(1, 500, 50, 2, 2, 1000);
        second.opacity = 0.5;
        second.rotationAngle = 0.3;
        Widgets first = importText(2, 10, 20, 1, 1, 1000);
        first.textWidget->enableFill = true;
        Harness h(document({second, first}), 1);
        h.s().spaceDetail = SpaceDetailEntity{};
        h.s().spaceDetail->structureData = document({second, first});
        CommandFakes f;
        f.install(h);
        h.logic->handleTextImport("a\nbb\nccc");
        // Place editNo 1 (one line per column) takes everything: columns a, bb, ccc filled over 1000.
        QCOMPARE(ids(h), (std::vector<qint64>{100, 101, 102}));
        QCOMPARE(h.byId(100).x, 10.0);
        // Widths are 10 per character, so the columns measure 10, 20 and 30 and each gap is 470.
        // They start at 10, 490 and 980, and the last one ends at 1010, the right edge of the
        // place.
        const double gap = (1000.0 - 10 - 20 - 30) / 2;
        QCOMPARE(h.byId(101).x, 10.0 + 10 + gap);
        QCOMPARE(h.byId(102).x, 10.0 + 10 + gap + 20 + gap);
        QCOMPARE(h.byId(102).y, 20.0);
        QCOMPARE(f.importResults[0].second, QString());
    }

    // Neither a template nor a space record is set, so there are no places to read. The import
    // text already on the card is not used as one, and it is not removed either.
    void importWithoutRecordDoesNothing() {
        Harness h(document({importText(1, 0, 0, 1, 1, 100)}), 1);
        CommandFakes f;
        f.install(h);
        h.logic->handleTextImport("a\nb");
        QCOMPARE(ids(h), std::vector<qint64>{1});
        QVERIFY(f.importResults.empty());
    }

    void largeImportIntoManyPlacesKeepsIdsDistinct() {
        std::vector<Widgets> places;
        for (int i = 0; i < 12; ++i)
            places.push_back(importText(1000 + i, 0, i * 40, i, 1, 1e9));
        Harness h(document({}), 1);
        h.s().templateDetail = TemplateDetailEntity{};
        h.s().templateDetail->structureData = document(places);
        CommandFakes f;
        // With a gap of 20, ten thousand columns of 5 need about 250,000, far below the 1e9 of a
        // place, so the first place never runs out.
        f.measurer->fixedWidth = 5;
        f.install(h);
        QStringList lines = numbered(10'000);
        h.logic->handleTextImport(lines.join('\n'));
        QSet<qint64> seen;
        for (const WidgetRef& w : h.s().widgetList())
            seen.insert(w->id);
        // Equal sizes mean that no two elements share an id, even with thousands of columns in one
        // place.
        QCOMPARE(seen.size(), qsizetype(h.s().widgetList().size()));
        QCOMPARE(h.s().widgetList().size(), std::size_t(10'000)); // the first place takes every line
        QCOMPARE(f.importResults[0].second, QString());
    }

    // Marked texts are filled by their x position, not by list order, so the left one comes first
    // although it is second in the list. Each takes as many lines as it already has: 3 go left, 2
    // go right, and the right text keeps its r3 and r4. The third text is not marked and stays
    // out.
    void batchImportPoursLinesLeftToRight() {
        Widgets right = element(1, WidgetType::text, 300, 0, 10, 10);
        right.textWidget->content = "r1\nr2\nr3\nr4";
        Widgets left = element(2, WidgetType::text, 0, 0, 10, 10);
        left.textWidget->content = "l1\nl2\nl3";
        Harness h(document({right, left, element(3, WidgetType::text, 0, 0, 1, 1)}));
        CommandFakes f;
        f.install(h);
        h.s().isBatchEdit = true;
        h.edit(0).isBatchEditSelect = true;
        h.edit(1).isBatchEditSelect = true;
        h.logic->batchTextImport("1\n2\n3\n4\n5");
        QCOMPARE(*h.byId(2).textWidget->content, QStringLiteral("1\n2\n3"));
        QCOMPARE(*h.byId(1).textWidget->content, QStringLiteral("4\n5\nr3\nr4"));
        QCOMPARE(f.importResults[0], std::make_pair(QStringLiteral("1\n2\n3\n4\n5"), QString()));
        QCOMPARE(h.takeSteps(), 1);

        // The texts still have 3 + 4 = 7 lines after the first call, so the eighth line is left
        // over.
        h.logic->batchTextImport("6\n7\n8\n9\n10\n11\n12\n13");
        QCOMPARE(f.importResults[1].second, QStringLiteral("13"));
    }

    // The outer texts stay where they are and the middle one moves so that both gaps are equal.
    // The span is 0 to 600 and the widths add up to 250, leaving 350 / 2 = 175 per gap, so the
    // middle text starts at 100 + 175 = 275. Only x changes, and the unmarked fourth text is left
    // alone.
    void autoLayoutSpreadsMarkedTexts() {
        Harness h(document(
            {element(1, WidgetType::text, 0, 5, 100, 10), element(2, WidgetType::text, 500, 6, 100, 10),
             element(3, WidgetType::text, 200, 7, 50, 10), element(4, WidgetType::text, 900, 0, 10, 10)}));
        for (int i = 0; i < 3; ++i)
            h.edit(i).isBatchEditSelect = true;
        h.logic->textAutoLayout();
        QCOMPARE(h.byId(1).x, 0.0);
        QCOMPARE(h.byId(3).x, 275.0);
        QCOMPARE(h.byId(2).x, 500.0);
        QCOMPARE(h.byId(3).y, 7.0);
        QCOMPARE(h.byId(4).x, 900.0);
        QCOMPARE(h.takeSteps(), 1);
    }
};

MIVORA_TEST(TstCardImport)
#include "tst_card_import.moc"
