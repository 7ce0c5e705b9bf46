/*
 * Exercises the text panel of the order editor: its fields, sliders, style buttons, colour
 * swatches, page-dependent sections and the shadow sub-page. Most tests build a fixture that
 * selects one of two texts and puts the panel over it, act through a named control or a panel
 * method, and compare the model, the displayed value and the undo steps taken. Several also
 * compare buildCount before and after, because many changes have to show in the existing rows
 * while a document refresh builds them again. Slider steps are counted once the gesture has been
 * ended.
 */
#include "page/module/vuvorozo/common_widget/commit_line_edit.h"
#include "page/module/vuvorozo/common_widget/input_widget.h"
#include "page/module/vuvorozo/common_widget/progress_input_widget.h"
#include "page/module/vuvorozo/common_widget/property_switch_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/color_swatch_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order2_shadow_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_text_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/panel_icon_button.h"
#include "test_kit.h"
#include "text_panel_fixture.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using textpaneltest::PanelFixture;

namespace {
// One selected text (id 1, size 24) on a 1000 × 1000 card, with the panel over it.
struct TextPanelFixture : PanelFixture {
    // Declared in the derived fixture, so it is destroyed before the base part that holds the
    // logic the panel was built on.
    std::unique_ptr<EditOrderTextWidget> panel;

    // The second text, with id 2, gives tests something else to select or edit. The template type
    // and the selection are set before the panel is created, so its first build already sees them,
    // and the steps counted during setup are drained.
    explicit TextPanelFixture(Widgets text, int pageType = 2, TemplateType type = TemplateType::card)
        : PanelFixture(boxtest::document({std::move(text), textpaneltest::text(2, 500)}), pageType) {
        h.s().templateType = type;
        h.tap(0);
        h.takeSteps();
        panel = std::make_unique<EditOrderTextWidget>(*h.logic, deps());
        panel->resize(240, 762);
    }
    // Fetches the text from the model on each call, so a check after an edit reads the current
    // state and not an earlier copy.
    const TextWidget& t() { return *h.at(0).textWidget; }
    // Looks the editor up anew each time, which keeps the helper usable after a rebuild has
    // replaced the rows.
    CommitLineEdit* sizeLine() {
        return qobject_cast<CommitLineEdit*>(
            ordertest::child<InputWidget>(panel.get(), "sizeField")->editor());
    }
    ProgressInputWidget* row(const char* name) {
        return ordertest::child<ProgressInputWidget>(panel.get(), name);
    }
    void click(const QString& name) { ordertest::child<QAbstractButton>(panel.get(), name)->click(); }
};

// The size is a parameter so that a test can start from a value the size field itself would not
// store, such as 12.5.
Widgets textPanelText(double size = 24) {
    Widgets e = textpaneltest::text(1, 100, 300, QStringLiteral("原来的内容"));
    e.textWidget->fontSize = size;
    return e;
}
} // namespace

class TstTextPanel : public QObject {
    Q_OBJECT
private slots:
    void sizeField_data() {
        QTest::addColumn<double>("initial");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("steps");
        // Typed sizes lose their fraction and are held between 1 and 400: 12.7 is stored as 12, 0
        // as 1 and 500 as 400.
        QTest::newRow("zero to the lower bound") << 24.0 << "0" << 1.0 << "1.0" << 1;
        QTest::newRow("500 to the upper bound") << 24.0 << "500" << 400.0 << "400.0" << 1;
        QTest::newRow("fraction cut") << 24.0 << "12.7" << 12.0 << "12.0" << 1;
        // 24.9 is cut to 24, which is the current size, so nothing is written and no step is
        // taken.
        QTest::newRow("same whole size") << 24.0 << "24.9" << 24.0 << "24.0" << 0;
        // Letters, a lone minus and an emptied field give no number; the old size stays and is
        // shown again.
        QTest::newRow("letters refused") << 24.0 << "abc" << 24.0 << "24.0" << 0;
        QTest::newRow("lone minus") << 24.0 << "-" << 24.0 << "24.0" << 0;
        QTest::newRow("emptied") << 24.0 << "" << 24.0 << "24.0" << 0;
        // A size of 12.5 set elsewhere is shown as 12.0. Committing 12 matches what is shown, so
        // the stored half point survives.
        QTest::newRow("set elsewhere") << 12.5 << "12" << 12.5 << "12.0" << 0;
    }
    void sizeField() {
        QFETCH(double, initial);
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(QString, shown);
        QFETCH(int, steps);
        TextPanelFixture f(textPanelText(initial));
        // Checks the starting display, which matters for the row whose stored size has a fraction.
        QCOMPARE(f.sizeLine()->text(), EditOrderTextWidget::sizeText(initial));
        f.sizeLine()->typeText(typed);
        ordertest::leave(f.sizeLine());
        QCOMPARE(f.t().fontSize, stored);
        QCOMPARE(f.sizeLine()->text(), shown);
        QCOMPARE(f.h.takeSteps(), steps);
    }

    void opacityIsARoundedUpPercent() {
        TextPanelFixture f(textPanelText());
        // 37.2 is rounded up to 38 percent, stored as 0.38. The later 37.9 also rounds to 38 and
        // so changes nothing.
        f.row("opacityRow")->slider()->onMoved(37.2);
        QCOMPARE(f.h.at(0).opacity, 0.38);
        QCOMPARE(f.row("opacityRow")->field()->text(), QString("38.0"));
        f.row("opacityRow")->slider()->onMoved(37.9); // the same percent: nothing written
        // The first move did write a value, but the step for it is held back until the gesture
        // ends.
        QCOMPARE(f.h.takeSteps(), 0);
        f.row("opacityRow")->slider()->onReleased(37.9);
        QCOMPARE(f.endGesture(), 1);
    }

    // A slider step or a colour move shows in its own row or swatch; the panel is not built again.
    void stepsShowInPlace_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<double>("moved");
        QTest::addColumn<QString>("shown");
        // The rows differ in rounding: 12.3 goes up to 13, 4.5 up to 5, while curvature keeps two
        // decimals and -1.234 becomes -1.23.
        QTest::newRow("letter spacing") << "letterSpacingRow" << 12.3 << "13.0";
        QTest::newRow("line height") << "lineHeightRow" << 40.0 << "40.0";
        QTest::newRow("opacity") << "opacityRow" << 37.2 << "38.0";
        QTest::newRow("stroke width") << "strokeWidthRow" << 4.5 << "5.0";
        QTest::newRow("curvature") << "curvatureRow" << -1.234 << "-1.23";
    }
    void stepsShowInPlace() {
        QFETCH(QString, row);
        QFETCH(double, moved);
        QFETCH(QString, shown);
        TextPanelFixture f(textPanelText());
        // Taken before the first change, so that both the slider move and the colour move have to
        // leave the build count alone.
        const int builds = f.panel->buildCount();
        // The temporary byte array lives until the end of the full expression, so the pointer
        // passed to row() is still valid during the lookup.
        f.row(row.toLatin1().constData())->slider()->onMoved(moved);
        QCOMPARE(f.row(row.toLatin1().constData())->field()->text(), shown);
        // The first false selects the fill, and the last one marks the colour as a move that is
        // not final.
        f.panel->applyColor(false, ColorResult::solid(ColorStop{QString("#12ab34"), 1}, false));
        QCOMPARE(ordertest::child<ColorSwatchWidget>(f.panel.get(), "fillSwatch")->fill().color.toLower(),
                 QString("#12ab34"));
        QCOMPARE(f.panel->buildCount(), builds);
    }

    void curvatureKeepsTwoDecimalsAndFreesTheBox() {
        TextPanelFixture f(textPanelText());
        QVERIFY(f.h.at(0).fixedSize);
        // 0.004 rounds to 0.00, the value already stored, so the box keeps its fixed size.
        f.row("curvatureRow")->slider()->onMoved(0.004);
        QCOMPARE(f.t().curvature, 0.0);
        QVERIFY(f.h.at(0).fixedSize);
        // A curvature that really changes also clears fixedSize.
        f.row("curvatureRow")->slider()->onMoved(-1.234);
        QCOMPARE(f.t().curvature, -1.23);
        QVERIFY(!f.h.at(0).fixedSize);
        // Returning to zero restores the curvature but not the fixed size, so this change is not
        // symmetrical.
        f.row("curvatureRow")->slider()->onMoved(0);
        QCOMPARE(f.t().curvature, 0.0);
        QVERIFY(!f.h.at(0).fixedSize); // not set again
    }

    void decorationsExcludeEachOther() {
        Widgets e = textPanelText();
        // Underline and line-through share this one string, so setting either replaces the other.
        e.textWidget->textDecoration = QStringLiteral("lineThrough");
        TextPanelFixture f(e);
        QVERIFY(ordertest::child<PanelIconButton>(f.panel.get(), "style:lineThrough")->isHighlighted());
        f.click("style:underline");
        QCOMPARE(f.t().textDecoration, QString("underline"));
        QVERIFY(!ordertest::child<PanelIconButton>(f.panel.get(), "style:lineThrough")->isHighlighted());
        // Clicking the active decoration again removes it. Bold is a separate flag, and the three
        // clicks make three steps.
        f.click("style:underline");
        QCOMPARE(f.t().textDecoration, QString(""));
        f.click("style:bold");
        QVERIFY(f.t().fontBold);
        QCOMPARE(f.h.takeSteps(), 3);
    }

    void verticalSwapsTheBoxAndBringsItBack() {
        Widgets e = textPanelText();
        e.x = 1200; // beyond the 1000 wide card
        e.y = 300;
        TextPanelFixture f(e);
        f.click("style:direction");
        QCOMPARE(f.t().textAxis, TextAxis::vertical);
        // Width and height have changed places, and the box that started past the right edge is
        // now at x 0, not at the 960 that would align it with that edge. The y of 300 was already
        // on the card and stays.
        QCOMPARE(f.h.at(0).width, 40.0);
        QCOMPARE(f.h.at(0).height, 300.0);
        QCOMPARE(f.h.at(0).x, 0.0);
        QCOMPARE(f.h.at(0).y, 300.0);
        QCOMPARE(f.h.takeSteps(), 1);
    }

    void highlightedAlignmentStillRedrawsAndSteps() {
        TextPanelFixture f(textPanelText());
        // The redraw count is noted because the first click picks the alignment the text already
        // has; it must still count as a full action.
        const int before = f.redraws;
        f.click("align:left");
        QCOMPARE(f.t().textAlign, TextAlignEnum::left);
        QCOMPARE(f.redraws - before, 1);
        QCOMPARE(f.h.takeSteps(), 1);
        f.click("align:justify");
        QCOMPARE(f.t().textAlign, TextAlignEnum::justify);
        QVERIFY(ordertest::child<PanelIconButton>(f.panel.get(), "align:justify")->isHighlighted());
        QCOMPARE(f.h.takeSteps(), 1);
    }

    // The switch takes no step, yet leaving asks and the draft keeps it.
    void importSwitchTakesNoStepButCounts() {
        // A song template is used because a card has no import switch.
        TextPanelFixture f(textPanelText(), 2, TemplateType::song);
        QVERIFY(!f.h.logic->isDocumentChanged());
        // Noted before the tap, so that growth of the list shows that the tap itself saved a
        // draft.
        const std::size_t drafts = f.h.drafts.size();
        auto* sw = ordertest::child<PropertySwitchWidget>(f.panel.get(), "importSwitch");
        QCOMPARE(sw->text(), QString("是否启用一键导入文本"));
        sw->tap();
        QVERIFY(f.t().enableImport);
        QCOMPARE(f.h.takeSteps(), 0);
        // The document counts as changed even though the undo history has nothing new.
        QVERIFY(f.h.logic->isDocumentChanged());
        QVERIFY(f.h.drafts.size() > drafts);
        // The switch is fetched again, so the value comes from whatever the panel shows now.
        QVERIFY(ordertest::child<PropertySwitchWidget>(f.panel.get(), "importSwitch")->value());
    }

    void sectionsFollowThePage_data() {
        QTest::addColumn<int>("pageType");
        // The template type travels as an int, which QtTest columns take without registering the
        // enum as a metatype; the test casts it back.
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("geometry");
        QTest::addColumn<bool>("importSwitch");
        // Both the page type and the template decide. A song shows geometry and switch on page
        // types 0 and 2, a card on type 2 loses the switch, and a song on type 1 has neither.
        QTest::newRow("authoring a song") << 0 << int(TemplateType::song) << true << true;
        QTest::newRow("bare song") << 2 << int(TemplateType::song) << true << true;
        QTest::newRow("bare card") << 2 << int(TemplateType::card) << true << false;
        QTest::newRow("editing a song") << 1 << int(TemplateType::song) << false << false;
    }
    void sectionsFollowThePage() {
        QFETCH(int, pageType);
        QFETCH(int, type);
        QFETCH(bool, geometry);
        QFETCH(bool, importSwitch);
        TextPanelFixture f(textPanelText(), pageType, TemplateType(type));
        f.panel->rebuild();
        // Either of the two object names counts as the geometry section being present.
        QCOMPARE(f.panel->findChild<QWidget*>("CommonOrderEditWidget") != nullptr ||
                     f.panel->findChild<QWidget*>("fieldX") != nullptr,
                 geometry);
        QCOMPARE(f.panel->findChild<PropertySwitchWidget*>("importSwitch") != nullptr, importSwitch);
    }

    void contentCommitsOnlyAChange() {
        TextPanelFixture f(textPanelText());
        auto* edit = static_cast<QPlainTextEdit*>(
            ordertest::child<InputWidget>(f.panel.get(), "contentField")->editor());
        QCOMPARE(edit->toPlainText(), QString("原来的内容"));
        // Empty content is refused: leaving the field puts the stored text back into the editor
        // and writes nothing.
        edit->setPlainText("");
        ordertest::leave(edit);
        QCOMPARE(f.t().content, std::optional<QString>("原来的内容"));
        QCOMPARE(edit->toPlainText(), QString("原来的内容"));
        // Committing the same text is no change, so together with the refused empty text the count
        // is still zero.
        edit->setPlainText("原来的内容");
        ordertest::leave(edit);
        QCOMPARE(f.h.takeSteps(), 0);
        // Line breaks are part of the content and are stored as typed.
        edit->setPlainText("第一行\n第二行");
        ordertest::leave(edit);
        QCOMPARE(f.t().content, std::optional<QString>("第一行\n第二行"));
        QCOMPARE(f.h.takeSteps(), 1);
    }

    void longContentAndBadColoursAreTaken() {
        Widgets e = textPanelText();
        // These strings are not six-digit hex colours. They are put straight into the model to
        // check that the panel and the shadow page can still be drawn with them.
        e.textWidget->fontColor = QStringLiteral("red");
        e.textWidget->fontStrokeColor = QStringLiteral("#12");
        e.textWidget->fontShadow = std::vector<FontShadow>{FontShadow{QStringLiteral("oops"), 1, 0, 0, 0}};
        TextPanelFixture f(e);
        f.panel->show();
        QVERIFY(!f.panel->grab().isNull());
        f.panel->setShowShadow(true);
        QVERIFY(!f.panel->shadowPage()->grab().isNull());
        // The character takes one UTF-16 unit, so the length of the string is exactly 100000 and
        // can be compared directly.
        const QString text = QString("歌").repeated(100000);
        f.panel->commitContent(text);
        QCOMPARE(f.t().content->size(), 100000);
        QCOMPARE(f.h.takeSteps(), 1);
    }

    // Another text selected: the rows stay (no build) and show the new text's values, the shadow
    // page's rows included, whose number may change.
    void anotherTextShowsItsValues_data() {
        QTest::addColumn<int>("shadowsA");
        QTest::addColumn<int>("shadowsB");
        // The pairs cover a list that shrinks, one that grows, one of equal length with other
        // values, and none on either side.
        QTest::newRow("shadow goes") << 1 << 0;
        QTest::newRow("shadows come") << 0 << 2;
        QTest::newRow("same number, other values") << 1 << 1;
        QTest::newRow("no shadows") << 0 << 0;
    }
    void anotherTextShowsItsValues() {
        QFETCH(int, shadowsA);
        QFETCH(int, shadowsB);
        // The blur is 4 + i, so rows of one list can be told apart. With n at 0 the optional stays
        // unset and does not become an empty list.
        const auto withShadows = [](Widgets e, int n, double opacity) {
            std::vector<FontShadow> list;
            for (int i = 0; i < n; ++i)
                list.push_back(FontShadow{QStringLiteral("#112233"), opacity, 2, 3, 4.0 + i});
            if (n > 0)
                e.textWidget->fontShadow = list;
            return e;
        };
        Widgets a = withShadows(textPanelText(24), shadowsA, 0.3);
        // Text a gets settings that b leaves at their defaults, such as bold and the font family,
        // so values left over from a would be noticed.
        a.textWidget->fontBold = true;
        a.textWidget->textAlign = TextAlignEnum::center;
        a.textWidget->fontColor = QStringLiteral("#ff0000");
        a.textWidget->fontFamily = QStringLiteral("Serif");
        a.textWidget->letterSpacing = 30;
        Widgets b = withShadows(textpaneltest::text(2, 500, 100, QStringLiteral("第二个")), shadowsB, 0.8);
        b.textWidget->fontSize = 40;
        b.textWidget->textAlign = TextAlignEnum::right;
        b.textWidget->fontColor = QStringLiteral("#00ff00");
        b.textWidget->letterSpacing = 5;
        // Uses the base fixture because the second text needs its own values, which
        // TextPanelFixture does not allow.
        PanelFixture f(boxtest::document({a, b}));
        f.h.tap(0);
        EditOrderTextWidget panel(*f.h.logic, f.deps());
        panel.resize(240, 762);
        QCOMPARE(ordertest::child<QPushButton>(&panel, "fontButton")->text(), QString("Serif"));
        // Both counters are read after the first text is shown, so that they measure the switch of
        // selection alone.
        const int builds = panel.buildCount();
        const int shadowBuilds = panel.shadowPage()->buildCount();

        f.h.tap(1);
        QCOMPARE(panel.buildCount(), builds);
        auto* size =
            qobject_cast<CommitLineEdit*>(ordertest::child<InputWidget>(&panel, "sizeField")->editor());
        QCOMPARE(size->text(), QString("40.0"));
        QVERIFY(!ordertest::child<PanelIconButton>(&panel, "style:bold")->isHighlighted());
        QVERIFY(!ordertest::child<PanelIconButton>(&panel, "align:center")->isHighlighted());
        QVERIFY(ordertest::child<PanelIconButton>(&panel, "align:right")->isHighlighted());
        QCOMPARE(ordertest::child<ColorSwatchWidget>(&panel, "fillSwatch")->fill().color, QString("#00ff00"));
        // Text b has no font family, so the button must fall back to the system font label and
        // drop Serif.
        QCOMPARE(ordertest::child<QPushButton>(&panel, "fontButton")->text(), QString("系统字体"));
        QCOMPARE(ordertest::child<ProgressInputWidget>(&panel, "letterSpacingRow")->slider()->value(), 5.0);
        auto* content =
            qobject_cast<CommitTextEdit*>(ordertest::child<InputWidget>(&panel, "contentField")->editor());
        QCOMPARE(content->toPlainText(), QString("第二个"));

        EditOrder2ShadowWidget* page = panel.shadowPage();
        // The shadow page builds again only when the number of shadows differs. Going from 1 to 0
        // or from 0 to 2 does so, while 1 to 1 refills the rows that exist.
        QCOMPARE(page->buildCount() > shadowBuilds, shadowsA != shadowsB);
        // Runs one index past the longest list of two, so leftover rows are caught as well as
        // missing ones.
        for (int i = 0; i < 3; ++i) {
            auto* opacity = page->findChild<ProgressInputWidget*>(QStringLiteral("shadowOpacity%1").arg(i));
            QCOMPARE(opacity != nullptr, i < shadowsB);
            if (opacity) {
                // The opacity of 0.8 given to text b appears as 80 on the slider; a value left
                // from text a would read 30.
                QCOMPARE(opacity->slider()->value(), 80.0);
                QCOMPARE(page->findChild<ProgressInputWidget*>(QStringLiteral("shadowBlur%1").arg(i))
                             ->slider()
                             ->value(),
                         4.0 + i);
            }
        }
        QCOMPARE(page->findChild<QWidget*>(QStringLiteral("shadowEmpty")) != nullptr, shadowsB == 0);
    }

    // A step that changed the shown text elsewhere (the canvas) refills the fields; others do not.
    void refillsWhenAStepChangedTheText() {
        TextPanelFixture f(textPanelText());
        const int builds = f.panel->buildCount();
        // Changes the text that is not selected; the panel must not build again for it.
        QVERIFY(f.h.logic->editElement(2, [](Widgets& w) { w.textWidget->fontSize = 60; }));
        f.h.logic->saveStepNode();
        f.h.takeSteps();
        QCOMPARE(f.panel->buildCount(), builds);
        // The selected text is changed behind the panel's back. The field shows 33.3 with its
        // fraction cut, as 33.0.
        QVERIFY(f.h.logic->editSelected([](Widgets& w) { w.textWidget->fontSize = 33.3; }));
        f.h.logic->saveStepNode();
        f.h.takeSteps();
        // the same rows show the new value
        QCOMPARE(f.panel->buildCount(), builds);
        QCOMPARE(f.sizeLine()->text(), QString("33.0"));
    }

    // A rebuild (here a font size set elsewhere and the card announced, as a font arriving does)
    // leaves the column where the user scrolled it.
    void aRebuildKeepsTheScrollPlace() {
        TextPanelFixture f(textPanelText());
        // Much lower than the usual 762, so the column is taller than its view and can be
        // scrolled.
        f.panel->resize(240, 300);
        f.panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.panel.get()));
        auto* scroll = f.panel->findChild<QScrollArea*>();
        QVERIFY(scroll);
        // The layout settles asynchronously, so the range is polled. It has to exceed 150, because
        // the scroll bar would limit setValue to its maximum.
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 150);
        scroll->verticalScrollBar()->setValue(150);
        const int builds = f.panel->buildCount();
        QVERIFY(f.h.logic->editSelected([](Widgets& w) { w.textWidget->fontSize = 33; }));
        f.h.logic->announce(DynamicBoxLogic::Refresh::document);
        // Confirms that a build really took place; otherwise the unchanged scroll position would
        // say nothing.
        QVERIFY(f.panel->buildCount() > builds);
        // Lets queued layout work run first, so that a late jump of the scroll bar would be seen.
        QCoreApplication::processEvents();
        QCOMPARE(scroll->verticalScrollBar()->value(), 150);
    }

    // A spacing beyond the track (set in batch mode) is shown, never written back by a rebuild.
    void outOfRangeSpacingStaysUntilMoved() {
        Widgets e = textPanelText();
        e.textWidget->letterSpacing = 300;
        TextPanelFixture f(e);
        auto* row = f.row("letterSpacingRow");
        // The slider stops at its limit of 100 while the field tells the real value, 300.0.
        QCOMPARE(row->slider()->value(), 100.0);
        QCOMPARE(row->field()->text(), QString("300.0"));
        // Neither a direct rebuild nor a document refresh may store the slider's limited 100 over
        // the 300.
        f.panel->rebuild();
        f.h.logic->announce(DynamicBoxLogic::Refresh::document);
        QCOMPARE(f.t().letterSpacing, 300.0);
        QCOMPARE(f.h.takeSteps(), 0);
        // Only a real move replaces the value, and it is rounded up as usual: 49.3 becomes 50.
        row->slider()->onMoved(49.3);
        QCOMPARE(f.t().letterSpacing, 50.0);
    }

    void swatchPreview_data() {
        QTest::addColumn<int>("setup");
        QTest::addColumn<bool>("isStroke");
        QTest::addColumn<bool>("plain");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("color");
        using K = ColorSwatchWidget::Fill::Kind;
        // The setup numbers build on each other from 0 to 3: nothing, colours, gradients,
        // textures. Number 4 starts afresh with file paths only. The order of precedence is
        // texture, then gradient, then plain colour.
        QTest::newRow("fill without colour is black") << 0 << false << false << int(K::solid) << "#000000";
        // The text has a font opacity of 0.2 here, yet the preview is expected at full opacity.
        QTest::newRow("fill colour drawn opaque") << 1 << false << false << int(K::solid) << "#ff0000";
        QTest::newRow("gradient before colour") << 2 << false << false << int(K::gradient) << "";
        QTest::newRow("texture before gradient") << 3 << false << false << int(K::texture) << "";
        QTest::newRow("texture not loaded yet") << 4 << false << false << int(K::solid) << "#000000";
        QTest::newRow("stroke without colour") << 0 << true << false << int(K::none) << "";
        // The plain flag changes the outcome for a missing stroke colour: white is shown in place
        // of an empty swatch.
        QTest::newRow("batch stroke without colour") << 0 << true << true << int(K::solid) << "#ffffff";
        QTest::newRow("stroke colour") << 1 << true << false << int(K::solid) << "#00ff00";
        QTest::newRow("stroke texture not loaded") << 4 << true << false << int(K::none) << "";
    }
    void swatchPreview() {
        QFETCH(int, setup);
        QFETCH(bool, isStroke);
        QFETCH(bool, plain);
        QFETCH(int, kind);
        QFETCH(QString, color);
        TextWidget t;
        if (setup >= 1) {
            t.fontColor = QStringLiteral("#ff0000");
            t.fontOpacity = 0.2;
            t.fontStrokeColor = QStringLiteral("#00ff00");
        }
        // Colours set by the block above are kept, so this case shows that a gradient wins over
        // them.
        if (setup >= 2) {
            t.gradient = std::vector<QString>{"#111111", "#222222"};
            t.fontStrokeGradient = t.gradient;
        }
        if (setup == 3) {
            // The pixels are left unfilled because only the kind of the preview is compared for
            // this setup.
            t.fontShaderImage = QImage(4, 4, QImage::Format_ARGB32);
            t.strokeShader = t.fontShaderImage;
        }
        if (setup == 4) { // a texture just picked: the colour kinds are cleared, the picture not loaded
            // Discards the colours and gradients set above, since setup 4 also passes both earlier
            // conditions.
            t = TextWidget();
            t.imgLocalFile = QStringLiteral("/tmp/t.png");
            t.strokeImgLocalFile = QStringLiteral("/tmp/t.png");
        }
        const ColorSwatchWidget::Fill fill = EditOrderTextWidget::colorPreview(t, isStroke, plain);
        QCOMPARE(int(fill.kind), kind);
        if (!color.isEmpty()) {
            QCOMPARE(fill.color, color);
            QCOMPARE(fill.opacity, 1.0);
        }
    }

    // Each report of the popover is written at once; only a final one takes a step.
    void colourResultsStepWhenFinal() {
        TextPanelFixture f(textPanelText());
        f.click("fillSwatch");
        QCOMPARE(f.colors.size(), std::size_t(1));
        QVERIFY(f.colors[0].options.settingImg);
        // The colour reaches the model at once, but as a move it leaves the step count at zero.
        f.colors[0].onChanged(ColorResult::solid(ColorStop{QString("#123456"), 0.5}, false));
        QCOMPARE(f.t().fontColor, std::optional<QString>("#123456"));
        QCOMPARE(f.h.takeSteps(), 0);
        // With no final flag given, the result counts as final and takes the step. The gradient's
        // colours are stored as a plain list of strings.
        f.colors[0].onChanged(
            ColorResult::gradient({ColorStop{QString("#ff0000"), 1}, ColorStop{QString("#0000ff"), 1}}, 90));
        QCOMPARE(f.t().gradient, (std::optional<std::vector<QString>>{{"#ff0000", "#0000ff"}}));
        QCOMPARE(f.h.takeSteps(), 1);
        QCOMPARE(ordertest::child<ColorSwatchWidget>(f.panel.get(), "fillSwatch")->fill().kind,
                 ColorSwatchWidget::Fill::Kind::gradient);

        f.click("strokeSwatch");
        // Every opened popover adds a record, so the stroke's request is the second entry.
        QVERIFY(f.colors[1].options.isStroke);
        QVERIFY(f.colors[1].options.showClearColor);
        f.colors[1].onChanged(ColorResult::solid(ColorStop{QString("#abcdef"), 1}));
        QCOMPARE(f.t().fontStrokeColor, std::optional<QString>("#abcdef"));
        // The solid fill colour set earlier is gone since the gradient replaced it, and the stroke
        // colour has not leaked into the fill.
        QCOMPARE(f.t().fontColor, std::nullopt);
        QCOMPARE(f.h.takeSteps(), 1);
    }

    // The sub-page stays open while another text is selected; its back arrow closes it.
    void shadowSubPageFollowsItsFlag() {
        TextPanelFixture f(textPanelText());
        f.panel->show();
        QVERIFY(!f.panel->isShowShadow());
        f.click("shadowRow");
        QVERIFY(f.panel->isShowShadow());
        // The page does not have to be in place right after the click, so its position is polled.
        QTRY_COMPARE(f.panel->shadowPage()->pos(), QPoint(0, 0));
        f.h.tap(1);
        QVERIFY(f.panel->isShowShadow());
        QVERIFY(f.panel->shadowPage()->isVisible());
        // The page has followed the selection, so the new shadow goes to the second text, not to
        // the one that was selected when the page was opened.
        ordertest::child<QAbstractButton>(f.panel->shadowPage(), "shadowAdd")->click();
        QCOMPARE(f.h.at(1).textWidget->fontShadow->size(), std::size_t(1));
        ordertest::child<QAbstractButton>(f.panel->shadowPage(), "shadowBack")->click();
        QVERIFY(!f.panel->isShowShadow());
        // The flag drops at once while hiding may take longer, hence the polling here.
        QTRY_VERIFY(!f.panel->shadowPage()->isVisible());
    }

    // How many undo steps each control takes.
    void undoStepsPerControl_data() {
        // The number selects the case in the switch of the test below, so the two lists must be
        // changed together.
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("steps");
        QTest::newRow("content commit") << 0 << 1;
        QTest::newRow("size commit") << 1 << 1;
        QTest::newRow("style click") << 2 << 1;
        QTest::newRow("alignment click") << 3 << 1;
        QTest::newRow("slider gesture") << 4 << 1;
        QTest::newRow("slider field commit") << 5 << 1;
        QTest::newRow("import switch") << 6 << 0;
        QTest::newRow("colour move") << 7 << 0;
        QTest::newRow("colour final") << 8 << 1;
        QTest::newRow("shadow row") << 9 << 0;
        QTest::newRow("shadow add") << 10 << 1;
        QTest::newRow("shadow offset commit") << 11 << 1;
        QTest::newRow("shadow blur gesture") << 12 << 1;
    }
    void undoStepsPerControl() {
        QFETCH(int, action);
        QFETCH(int, steps);
        // The song template is needed for the import switch case; the other cases do not depend on
        // it.
        TextPanelFixture f(textPanelText(), 2, TemplateType::song);
        switch (action) {
        case 0:
            f.panel->commitContent("新的");
            break;
        case 1:
            f.panel->commitSize("30");
            break;
        case 2:
            f.click("style:italic");
            break;
        case 3:
            f.click("align:center");
            break;
        case 4:
            // Two moves and a release form one gesture. Firing the pending slider timer ends it,
            // and one step is expected for the whole drag.
            f.row("lineHeightRow")->slider()->onMoved(20);
            f.row("lineHeightRow")->slider()->onMoved(30);
            f.row("lineHeightRow")->slider()->onReleased(30);
            f.sliderEnd->fireAll();
            break;
        case 5: {
            // The number field inside a slider row commits when it is left and takes its step
            // without any gesture to end.
            CommitLineEdit* field = f.row("strokeWidthRow")->field();
            field->typeText("12");
            ordertest::leave(field);
            QCOMPARE(f.t().fontStrokeWidth, 12.0);
            break;
        }
        case 6:
            f.panel->toggleImport();
            break;
        case 7:
            // The same call with a final result is case 8; the trailing false is what keeps this
            // one free of a step.
            f.panel->applyColor(false, ColorResult::solid(ColorStop{QString("#ffffff"), 1}, false));
            break;
        case 8:
            f.panel->applyColor(true, ColorResult::solid(ColorStop{QString("#ffffff"), 1}));
            break;
        case 9:
            f.panel->setShowShadow(true);
            break;
        case 10:
            f.panel->shadowPage()->add();
            break;
        case 11:
        case 12:
            // Offset and blur both need a shadow to work on. The step taken by add() is drained,
            // so that only the action under test is counted.
            f.panel->shadowPage()->add();
            f.h.takeSteps();
            if (action == 11) {
                f.panel->shadowPage()->commitOffset(0, false, 5);
            } else {
                auto* row = ordertest::child<ProgressInputWidget>(f.panel->shadowPage(), "shadowBlur0");
                row->slider()->onMoved(3);
                row->slider()->onMoved(6);
                row->slider()->onReleased(6);
                f.sliderEnd->fireAll();
            }
            break;
        }
        QCOMPARE(f.h.takeSteps(), steps);
    }

    // An undo step brings the text back and ends the selection; selected again, the panel shows it.
    void undoRestoresWhatThePanelShows() {
        TextPanelFixture f(textPanelText());
        // Records the starting state, giving the second undo below something to return to. The
        // history is then start, bold, and bold with right alignment.
        f.h.logic->saveStepNode();
        f.h.takeSteps();
        f.click("style:bold");
        QCOMPARE(f.h.takeSteps(), 1);
        f.click("align:right");
        QCOMPARE(f.h.takeSteps(), 1);
        // Goes back one entry, so the alignment returns to left while bold stays.
        f.h.logic->backStepNode();
        QCOMPARE(f.t().textAlign, TextAlignEnum::left);
        QVERIFY(f.t().fontBold);
        QVERIFY(!f.panel->shownText());
        // The undo ended the selection, so the text is selected again before its buttons are
        // checked.
        f.h.tap(0);
        QVERIFY(ordertest::child<PanelIconButton>(f.panel.get(), "style:bold")->isHighlighted());
        QVERIFY(ordertest::child<PanelIconButton>(f.panel.get(), "align:left")->isHighlighted());
        // The second undo reaches the recorded starting state, where the text is not bold.
        f.h.logic->backStepNode();
        QVERIFY(!f.t().fontBold);
    }

    // Saves three pictures: the panel, its whole column and the open shadow page. The saves have
    // to succeed, but the images are not compared.
    void grab() {
        Widgets e = textPanelText();
        e.textWidget->gradient = std::vector<QString>{"#ff5757", "#5b8cff"};
        e.textWidget->fontBold = true;
        e.textWidget->textAlign = TextAlignEnum::center;
        TextPanelFixture f(e, 2, TemplateType::song);
        f.panel->show();
        QVERIFY(f.panel->grab().save(testkit::outputDir() + "/text_panel.png"));
        auto* scroll = f.panel->findChild<QScrollArea*>();
        QVERIFY(scroll);
        // Grabs the widget inside the scroll area, so the parts scrolled out of view are in the
        // picture too.
        QVERIFY(scroll->widget()->grab().save(testkit::outputDir() + "/text_panel_column.png"));
        f.panel->setShowShadow(true);
        // Waits for the sub-page to reach its final place; a grab taken earlier could show it part
        // of the way in.
        QTRY_COMPARE(f.panel->shadowPage()->pos(), QPoint(0, 0));
        QVERIFY(f.panel->grab().save(testkit::outputDir() + "/text_panel_shadows.png"));
    }
};

MIVORA_TEST(TstTextPanel)
#include "tst_text_panel.moc"
