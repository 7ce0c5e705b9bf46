/*
 * Exercises the text commands of the canvas controller: editing one text or a marked batch,
 * applying a theme, choosing a font, and listing a template's fonts and colours. The tests build a
 * document, hand it to a Harness, choose the target through selectIndex or the batch flags, run a
 * command and read the elements back. Commands that open a dialog or import text are answered by
 * CommandFakes, which is installed before the command runs. takeSteps() counts undo steps since
 * its previous call, so where it stands in a test matters.
 */
#include "commands_fakes.h"
#include "test_kit.h"
#include "test_wait.h"

using namespace boxtest;

namespace {
// Replaces the numbered text that element() fills in, so tests that compare content start from a
// known value, "a" unless given. Font size stays at element()'s 24 and the axis horizontal.
Widgets text(qint64 id, double x, double y, double w, double h, const QString& content = "a") {
    Widgets t = element(id, WidgetType::text, x, y, w, h);
    t.textWidget->content = content;
    return t;
}
// Sets both halves of batch state, the mode on the page and the flag on the elements. The ids have
// to be in the document, because the index found for them is used without a check.
void markBatch(Harness& h, std::vector<qint64> ids) {
    h.s().isBatchEdit = true;
    for (qint64 id : ids)
        h.edit(h.s().indexOfId(id)).isBatchEditSelect = true;
}
} // namespace

// Qt Test runs the private slots as tests, with init() before and cleanup() after each run. A slot
// ending in _data supplies the rows for the slot of the same name.
class TstCardText : public QObject {
    Q_OBJECT
private slots:
    void init() {
        Clock::setSource([] { return qint64(1'700'000'000'000); });
    }
    // Takes the pinned time away again, so that it does not leak into tests that run later in the
    // same process.
    void cleanup() { Clock::setSource({}); }

    // Width and height trade places while the top-left corner stays, then the position is
    // corrected. Box 1 at (-5, 30) sized 200 x 40 becomes 40 x 200 at (0, 30): only the negative x
    // moves. Box 2 at (1200, 1100) lies past the 1000 x 1000 canvas and lands at the origin, not
    // at the far edge.
    void axisSwapsTheBoxAndPullsItOntoTheCanvas() {
        Harness h(document({text(1, -5, 30, 200, 40), text(2, 1200, 1100, 10, 20)}));
        h.s().selectIndex = 0;
        h.logic->updateTextInfo({.textAxis = TextAxis::vertical});
        QCOMPARE(h.at(0).x, 0.0);
        QCOMPARE(h.at(0).y, 30.0);
        QCOMPARE(h.at(0).width, 40.0);
        QCOMPARE(h.at(0).height, 200.0);
        QCOMPARE(h.at(0).textWidget->textAxis, TextAxis::vertical);
        h.s().selectIndex = 1;
        h.logic->updateTextInfo({.textAxis = TextAxis::vertical});
        QCOMPARE(QPointF(h.at(1).x, h.at(1).y), QPointF(0, 0));
        QCOMPARE(h.takeSteps(), 0); // the panels take the step
    }

    // Zero curvature has to end with fixedSize true, and 1.5 with it false; the curvature itself
    // is stored in both cases.
    void curvatureUnfixesTheSizeOnlyWhenBent_data() {
        QTest::addColumn<double>("curvature");
        QTest::addColumn<bool>("fixedSize");
        QTest::newRow("flat") << 0.0 << true;
        QTest::newRow("bent") << 1.5 << false;
    }
    void curvatureUnfixesTheSizeOnlyWhenBent() {
        QFETCH(double, curvature);
        QFETCH(bool, fixedSize);
        Harness h(document({text(1, 0, 0, 100, 20)}));
        h.s().selectIndex = 0;
        h.logic->updateTextInfo({.curvature = curvature});
        QCOMPARE(h.at(0).textWidget->curvature, curvature);
        QCOMPARE(h.at(0).fixedSize, fixedSize);
    }

    void singleModeWritesOnlyTheSelectedText() {
        Harness h(document({text(1, 0, 0, 100, 20), text(2, 0, 0, 100, 20), image(3)}));
        h.s().selectIndex = 1;
        // Only the named fields carry a value, so this one call also shows that several properties
        // can be written together.
        h.logic->updateTextInfo(
            {.content = "新", .fontSize = 40, .isBold = true, .textDecoration = "underline"});
        QCOMPARE(*h.at(1).textWidget->content, QStringLiteral("新"));
        QCOMPARE(h.at(1).textWidget->fontSize, 40.0);
        QVERIFY(h.at(1).textWidget->fontBold);
        QCOMPARE(h.at(1).textWidget->textDecoration, QStringLiteral("underline"));
        // 24 is the size element() gives a new text, so the unselected text was not written.
        QCOMPARE(h.at(0).textWidget->fontSize, 24.0);
        // An image selected, or nothing: no change, no crash.
        h.s().selectIndex = 2;
        h.logic->updateTextInfo({.fontSize = 10});
        h.s().selectIndex = -1;
        h.logic->updateTextInfo({.fontSize = 10});
        QCOMPARE(h.at(1).textWidget->fontSize, 40.0);
    }

    // Text 3 is in the document but not marked, which makes it the control for the style change.
    void batchModeWritesMarkedTextsAndContentOnlyImports() {
        Harness h(
            document({text(1, 0, 0, 100, 20, "a\nb"), text(2, 300, 0, 100, 20, "c"), text(3, 0, 0, 1, 1)}));
        CommandFakes f;
        f.install(h);
        markBatch(h, {1, 2});
        h.logic->updateTextInfo({.isItalic = true, .letterSpacing = 3});
        QVERIFY(h.byId(1).textWidget->fontItalic && h.byId(2).textWidget->fontItalic);
        QCOMPARE(h.byId(2).textWidget->letterSpacing, 3.0);
        QVERIFY(!h.byId(3).textWidget->fontItalic);

        // New content in batch mode is dealt out by line, each text taking as many lines as it
        // already had. Text 1 held two lines ("a\nb") and gets "x\ny"; text 2 held one and gets
        // "z". The font size sent in the same call is dropped, so it still reads 24 below.
        h.logic->updateTextInfo({.content = "x\ny\nz", .fontSize = 99});
        QCOMPARE(*h.byId(1).textWidget->content, QStringLiteral("x\ny"));
        QCOMPARE(*h.byId(2).textWidget->content, QStringLiteral("z"));
        QCOMPARE(h.byId(1).textWidget->fontSize, 24.0);
        QCOMPARE(f.importResults.size(), std::size_t(1));
    }

    void themeCopiesItsStyleAndKeepsTheLayout() {
        Widgets t = text(1, 0, 0, 100, 20);
        // The element starts with a gradient and the theme has none, so the test can tell a
        // cleared gradient from one that was never there.
        t.textWidget->gradient = std::vector<QString>{"#ff0000", "#00ff00"};
        t.textWidget->fontSize = 18;
        t.textWidget->letterSpacing = 2;
        t.textWidget->fontFileName = "old.ttf";
        Harness h(document({t, text(2, 0, 0, 10, 10)}));
        CommandFakes f;
        // Content, axis and size all differ from the element's "a", horizontal and 18, so copying
        // any of these layout values by mistake would show.
        TextWidget style(QStringLiteral("主题"), TextAxis::vertical, 30);
        style.fontColor = "#123456";
        style.fontFamily = "Theme";
        style.fontUrl = "font/theme.zip";
        style.fontFileName = "theme.ttf";
        style.fontBold = true;
        style.fontStrokeWidth = 4;
        style.fontStrokeColor = "#ffffff";
        style.fontShader = "tex/key";
        style.imgLocalFile = "/ok/tex.png";
        style.fontShadow = std::vector<FontShadow>{FontShadow{}};
        style.textDecoration = "lineThrough";
        f.themeChoice = style;
        f.install(h);
        h.s().selectIndex = 0;
        testkit::waitFor(h.logic->settingFontTheme());
        // Bound after the wait, so it reads the element as the finished command left it.
        const TextWidget& got = *h.at(0).textWidget;
        QCOMPARE(*got.fontColor, QStringLiteral("#123456"));
        QCOMPARE(*got.fontFamily, QStringLiteral("Theme"));
        QCOMPARE(*got.fontUrl, QStringLiteral("font/theme.zip"));
        QCOMPARE(*got.fontFileName, QStringLiteral("theme.ttf"));
        QVERIFY(got.fontBold);
        QCOMPARE(got.fontStrokeWidth, 4.0);
        QCOMPARE(*got.fontShader, QStringLiteral("tex/key"));
        QCOMPARE(*got.imgLocalFile, QStringLiteral("/ok/tex.png"));
        QCOMPARE(got.fontShadow->size(), std::size_t(1));
        QCOMPARE(got.textDecoration, QStringLiteral("lineThrough"));
        QVERIFY(!got.gradient); // the theme's colour shows
        // Layout stays.
        QCOMPARE(got.fontSize, 18.0);
        QCOMPARE(got.letterSpacing, 2.0);
        QCOMPARE(*got.content, QStringLiteral("a"));
        QCOMPARE(got.textAxis, TextAxis::horizontal);
        QCOMPARE(*h.at(1).textWidget->content, QStringLiteral("a"));
        QCOMPARE(h.takeSteps(), 1);
        QCOMPARE(f.delayed.size(), std::size_t(1));

        // Closed without a choice: nothing, no step.
        f.themeChoice.reset();
        f.install(h);
        testkit::waitFor(h.logic->settingFontTheme());
        QCOMPARE(h.takeSteps(), 0);
    }

    void fontPicksGoToTheTextsTheDialogWasOpenedFor() {
        Widgets t = text(1, 0, 0, 100, 20);
        t.textWidget->fontFamily = "Old";
        Harness h(document({t, text(2, 0, 0, 10, 10)}));
        CommandFakes f;
        FontEntity shown;
        std::function<void(std::optional<FontEntity>)> pick;
        // Keeps the dialog's callback instead of answering at once, which lets the test change the
        // selection before a font is picked. Both variables are captured by reference and must
        // outlive the dialog.
        f.fontDialog = [&](const FontEntity& cur, const std::vector<FontEntity>&, auto p) {
            shown = cur;
            pick = std::move(p);
        };
        f.install(h);
        h.s().selectIndex = 0;
        h.logic->settingFontFamily();
        QCOMPARE(*shown.title, QStringLiteral("Old"));
        h.s().selectIndex = 1; // the selection moves while the dialog is open
        FontEntity font;
        font.title = "New";
        font.fileUrl = "font/new.zip";
        font.fileName = "new.ttf";
        // The choice belongs to the element selected when the dialog opened: index 0 gets the font
        // although index 1 is selected now, and one undo step is taken.
        pick(font);
        QCOMPARE(*h.at(0).textWidget->fontFamily, QStringLiteral("New"));
        QCOMPARE(*h.at(0).textWidget->fontFileName, QStringLiteral("new.ttf"));
        QVERIFY(!h.at(1).textWidget->fontFamily);
        QCOMPARE(h.takeSteps(), 1);
        // Closing without a font may arrive through the same callback and must not add an undo
        // step.
        pick(std::nullopt);
        QCOMPARE(h.takeSteps(), 0);
    }

    void templateFontsAndColours() {
        auto coloured = [](qint64 id, std::optional<QString> family, std::optional<QString> color,
                           std::optional<std::vector<QString>> gradient) {
            Widgets t = text(id, 0, 0, 10, 10);
            t.textWidget->fontFamily = family;
            t.textWidget->fontColor = color;
            t.textWidget->gradient = gradient;
            return t;
        };
        TemplateDetailEntity detail;
        // Duplicates are dropped in order of first appearance, ignoring letter case in colours.
        // Text 2 repeats the red of text 1 and text 5 the red-green of text 3, which leaves four
        // entries from six texts. A text without a family counts as the system font.
        detail.structureData = document({coloured(1, "A", "#ff0000", {}), coloured(2, {}, "#FF0000", {}),
                                         coloured(3, "A", {}, std::vector<QString>{"#ff0000", "#00ff00"}),
                                         coloured(4, "B", {}, std::vector<QString>{"#FF0000", "#0000ff"}),
                                         coloured(5, "B", {}, std::vector<QString>{"#ff0000", "#00FF00"}),
                                         coloured(6, "B", {}, std::vector<QString>{"#abcdef"})});
        // The canvas document is empty, so whatever the two lists return must come from
        // templateDetail.
        Harness h(document({}), 1);
        h.s().templateDetail = detail;
        QStringList fonts;
        for (const FontEntity& f : h.logic->getTemplateTextFonts())
            fonts << *f.title;
        QCOMPARE(fonts, (QStringList{"A", "系统字体", "B"}));
        const auto colours = h.logic->getTemplateTextColors();
        QCOMPARE(colours.size(), std::size_t(4)); // red, red-green, red-blue, the one-colour gradient
        QCOMPARE(colours[0], std::vector<QString>{"#ff0000"});
        QCOMPARE(colours[1].size(), std::size_t(2));
        QCOMPARE(colours[2][1], QStringLiteral("#0000ff"));

        // The template detail is still set here; the page type alone empties both lists.
        h.s().pageType = 0;
        QVERIFY(h.logic->getTemplateTextFonts().empty());
        QVERIFY(h.logic->getTemplateTextColors().empty());
    }
};

MIVORA_TEST(TstCardText)
#include "tst_card_text.moc"
