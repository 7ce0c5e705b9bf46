/*
 * Drives the batch text panel through its child widgets and checks what reaches the marked texts.
 * Each test builds a BatchFixture, which marks texts by list index, turns batch mode on and then
 * creates the panel over the same controller. The test types, clicks or moves a slider, then reads
 * the text entities back. takeSteps() counts the undo steps asked for since its last call, so an
 * edit over several texts has to show up as one step.
 */
#include "page/module/vuvorozo/common_widget/input_widget.h"
#include "page/module/vuvorozo/common_widget/progress_input_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order2_shadow_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_batch_edit_text_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/panel_icon_button.h"
#include "page/module/vuvorozo/desktop_order/order_test_util.h"
#include "page/module/vuvorozo/logic/desk_harness.h"
#include "test_kit.h"
#include "text_panel_fixture.h"

#include <QPlainTextEdit>

namespace {
// An editor page's controller (with its menus) in batch mode over some texts, and the panel.
struct BatchFixture {
    // Declared before the panel, so it is destroyed after it: the panel is built on *h.logic and
    // must not outlive it.
    desktest::EditHarness h;
    // Handed to the panel in place of a real timer, so a slider gesture ends when the test calls
    // fireAll() and not after a wait.
    std::shared_ptr<boxtest::ManualStepTimer> sliderEnd = std::make_shared<boxtest::ManualStepTimer>();
    std::vector<textpaneltest::OpenedColor> colors;
    std::unique_ptr<EditOrderBatchEditTextWidget> panel;

    // marked holds indices into texts, not ids or positions. The openColor callback captures this,
    // so the fixture has to stay where it was built.
    BatchFixture(std::vector<Widgets> texts, std::vector<int> marked)
        : h(desktest::spaceCard(TemplateType::song, desktest::cardWith(std::move(texts)))) {
        for (int i : marked)
            h.s().widgetList()[std::size_t(i)].edit().isBatchEditSelect = true;
        h.s().isBatchEdit.set(true);
        // Drops the steps asked for during setup, so a test's first takeSteps() counts its own
        // edits only.
        h.takeSteps();
        EditOrderPanelActions d;
        d.sliderEndTimer = sliderEnd;
        d.openColor = [this](QWidget*, DynamicBoxLogic*, const ColorSelectOptions& o,
                             EditOrderPanelActions::ColorChanged cb) {
            colors.push_back({o, std::move(cb)});
        };
        panel = std::make_unique<EditOrderBatchEditTextWidget>(*h.logic, d);
        panel->resize(240, 762);
    }
    const TextWidget& t(int i) { return *h.at(i).textWidget; }
    // Enters text as a user would and then leaves the field. The content field is a multi-line
    // editor and takes the text whole; other fields go through CommitLineEdit. field has to name
    // an InputWidget of the panel, since child() returns null for an unknown name and the result
    // is used at once.
    void type(const QString& field, const QString& text) {
        QWidget* editor = ordertest::child<InputWidget>(panel.get(), field)->editor();
        if (auto* multi = qobject_cast<QPlainTextEdit*>(editor))
            multi->setPlainText(text);
        else
            qobject_cast<CommitLineEdit*>(editor)->typeText(text);
        ordertest::leave(editor);
    }
    void click(const QString& name) { ordertest::child<QAbstractButton>(panel.get(), name)->click(); }
};

// Three one-line texts at x 300, 100 and 200 (list order), all marked.
std::vector<Widgets> batchRow(QString first = "甲", QString second = "乙", QString third = "丙") {
    // List order differs from left-to-right order on purpose: by x the indices run 1, 2, 0. A
    // spread that followed the list would put the first line into text 0 and fail.
    return {textpaneltest::text(1, 300, 80, std::move(first)),
            textpaneltest::text(2, 100, 80, std::move(second)),
            textpaneltest::text(3, 200, 80, std::move(third))};
}
} // namespace

class TstBatchTextPanel : public QObject {
    Q_OBJECT
private slots:
    // Lines go to the marked texts from left to right; each takes as many as it had.
    void contentIsSpreadByPosition_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("byPosition"); // contents at x 100, 200, 300
        QTest::addColumn<QString>("placed");
        QTest::addColumn<QString>("leftOver");
        QTest::newRow("one each") << "A\nB\nC" << QStringList{"A", "B", "C"} << "A\nB\nC"
                                  << "";
        // Two lines reach x 100 and 200; the text at x 300 gets none and keeps its old content.
        QTest::newRow("too few lines") << "A\nB" << QStringList{"A", "B", "甲"} << "A\nB"
                                       << "";
        QTest::newRow("one too many") << "A\nB\nC\nD" << QStringList{"A", "B", "C"} << "A\nB\nC"
                                      << "D";
        // Only truly empty lines are dropped. A, B, the two spaces and C remain; three texts take
        // the first three, so C is left over.
        QTest::newRow("blank lines dropped, spaces kept")
            << "A\n\n\nB\n  \nC" << QStringList{"A", "B", "  "} << "A\nB\n  "
            << "C";
    }
    void contentIsSpreadByPosition() {
        QFETCH(QString, typed);
        QFETCH(QStringList, byPosition);
        QFETCH(QString, placed);
        QFETCH(QString, leftOver);
        BatchFixture f(batchRow(), {0, 1, 2});
        f.type("contentField", typed);
        // Indices 1, 2, 0 are the texts at x 100, 200 and 300.
        QCOMPARE(f.t(1).content.value_or(""), byPosition[0]);
        QCOMPARE(f.t(2).content.value_or(""), byPosition[1]);
        QCOMPARE(f.t(0).content.value_or(""), byPosition[2]);
        QCOMPARE(f.h.fakes.importResults.size(), std::size_t(1));
        QCOMPARE(f.h.fakes.importResults[0].first, placed);
        QCOMPARE(f.h.fakes.importResults[0].second, leftOver);
        QCOMPARE(f.h.takeSteps(), 1);
        // the field shows the first marked text's own share
        auto* edit = qobject_cast<QPlainTextEdit*>(
            ordertest::child<InputWidget>(f.panel.get(), "contentField")->editor());
        // The reference is first in the list, not leftmost: after typing A, B, C the field shows
        // C, the share of the text at x 300.
        QCOMPARE(edit->toPlainText(), f.t(0).content.value_or(""));
    }

    // A text takes as many lines as it has; one without content takes one.
    void aTextTakesItsOwnNumberOfLines_data() {
        QTest::addColumn<QString>("content"); // null: no content
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("leftOver");
        // Two typed lines replace the first two of three, and the third stays.
        QTest::newRow("three lines keep the third") << "一\n二\n三"
                                                    << "A\nB\n三"
                                                    << "";
        QTest::newRow("no content") << QString() << "A"
                                    << "B";
    }
    void aTextTakesItsOwnNumberOfLines() {
        QFETCH(QString, content);
        QFETCH(QString, result);
        QFETCH(QString, leftOver);
        Widgets text = textpaneltest::text(1, 0, 80);
        // A null QString in the data row stands for an unset optional, which differs from empty
        // content.
        text.textWidget->content = content.isNull() ? std::nullopt : std::optional<QString>(content);
        BatchFixture f({text}, {0});
        f.type("contentField", "A\nB");
        QCOMPARE(f.t(0).content, std::optional<QString>(result));
        QCOMPARE(f.h.fakes.importResults.at(0).second, leftOver);
    }

    void aLongPasteIsSpreadWhole() {
        BatchFixture f(batchRow(), {0, 1, 2});
        QStringList lines;
        for (int i = 0; i < 10000; ++i)
            lines << QString::number(i);
        f.type("contentField", lines.join('\n'));
        QCOMPARE(f.t(1).content, std::optional<QString>("0"));
        // Three of the 10000 lines are placed, one per text. The other 9997 are joined by 9996
        // line breaks.
        QCOMPARE(f.h.fakes.importResults.at(0).second.count('\n'), 9996);
    }

    void sizeEqualToTheReferenceWritesNothing() {
        std::vector<Widgets> texts = batchRow();
        texts[0].textWidget->fontSize = 24.6;
        texts[1].textWidget->fontSize = 30;
        texts[2].textWidget->fontSize = 40;
        BatchFixture f(texts, {0, 1, 2});
        // The first marked text, at 24.6, is the reference. 24 matches its whole part, so nothing
        // is written, even to the texts at 30 and 40; rounding to 25 would have made it a change.
        f.type("sizeField", "24");
        QCOMPARE(f.t(1).fontSize, 30.0);
        QCOMPARE(f.h.takeSteps(), 0);
        f.type("sizeField", "18");
        for (int i = 0; i < 3; ++i)
            QCOMPARE(f.t(i).fontSize, 18.0);
        QCOMPARE(f.h.takeSteps(), 1);
    }

    void styleFollowsTheReference() {
        std::vector<Widgets> texts = batchRow();
        texts[0].textWidget->fontBold = true;
        BatchFixture f(texts, {0, 1, 2});
        QVERIFY(ordertest::child<PanelIconButton>(f.panel.get(), "style:bold")->isHighlighted());
        // The new state is the opposite of the reference's and goes to all three. Toggling each
        // text by itself would have turned texts 1 and 2 bold.
        f.click("style:bold");
        for (int i = 0; i < 3; ++i)
            QVERIFY(!f.t(i).fontBold);
        QCOMPARE(f.h.takeSteps(), 1);
    }

    void autoSpacingThroughTheMenu_data() {
        QTest::addColumn<QList<double>>("xs");
        QTest::addColumn<QList<double>>("widths");
        QTest::addColumn<QList<double>>("after");
        // The outer texts stay put. The span 0 to 500 less 250 of widths leaves 250, or 125 per
        // gap, so the middle one moves to 0 + 100 + 125 = 225.
        QTest::newRow("three") << QList<double>{0, 150, 400} << QList<double>{100, 50, 100}
                               << QList<double>{0, 225, 400};
        QTest::newRow("one") << QList<double>{70} << QList<double>{100} << QList<double>{70};
    }
    void autoSpacingThroughTheMenu() {
        QFETCH(QList<double>, xs);
        QFETCH(QList<double>, widths);
        QFETCH(QList<double>, after);
        std::vector<Widgets> texts;
        std::vector<int> marked;
        for (int i = 0; i < int(xs.size()); ++i) {
            texts.push_back(textpaneltest::text(i + 1, xs[i], widths[i], "字"));
            marked.push_back(i);
        }
        BatchFixture f(texts, marked);
        f.click("menu:autoLayout");
        for (int i = 0; i < int(after.size()); ++i)
            QCOMPARE(f.h.at(i).x, after[i]);
        // Also holds for the single text, which does not move but still asks for a step.
        QCOMPARE(f.h.takeSteps(), 1);
    }

    void coordinateAlignmentOpensItsPopover() {
        BatchFixture f(batchRow(), {0, 1});
        f.click("menu:coordinateAlignment");
        QCOMPARE(f.h.popovers.size(), std::size_t(1));
        QCOMPARE(f.h.popovers[0].first, BottomMenu::coordinateAlignment);
    }

    // The spacing track runs to 400 here; a value set here stays when the text is shown alone.
    void spacingRunsTo400() {
        BatchFixture f(batchRow(), {0, 1, 2});
        auto* row = ordertest::child<ProgressInputWidget>(f.panel.get(), "letterSpacingRow");
        // 299.2 has to be stored as 300, so the row snaps the slider's value; plain rounding would
        // give 299.
        row->slider()->onMoved(299.2);
        row->slider()->onReleased(299.2);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(f.t(i).letterSpacing, 300.0);
        // The values are already written by now; the undo step is counted once the end timer has
        // fired.
        f.sliderEnd->fireAll();
        QCOMPARE(f.h.takeSteps(), 1);
        QVERIFY(!f.panel->findChild<QWidget*>("opacityRow"));
        QVERIFY(!f.panel->findChild<QWidget*>("curvatureRow"));
    }

    void colourGoesToEveryMarkedText() {
        BatchFixture f(batchRow(), {0, 2});
        QCOMPARE(ordertest::child<ColorSwatchWidget>(f.panel.get(), "strokeSwatch")->fill().kind,
                 ColorSwatchWidget::Fill::Kind::solid); // plain white, no clear icon
        f.click("strokeSwatch");
        QVERIFY(!f.colors.at(0).options.isStroke);
        // Plays the popover's part by calling the recorded callback with a chosen colour.
        f.colors[0].onChanged(ColorResult::solid(ColorStop{QString("#ff0000"), 1}));
        QCOMPARE(f.t(0).fontStrokeColor, std::optional<QString>("#ff0000"));
        QCOMPARE(f.t(2).fontStrokeColor, std::optional<QString>("#ff0000"));
        // Text 1 is not marked, so its stroke colour stays unset.
        QCOMPARE(f.t(1).fontStrokeColor, std::nullopt);
        QCOMPARE(f.h.takeSteps(), 1);
    }

    // Undo restores every marked text and ends batch mode.
    void undoEndsBatchMode() {
        BatchFixture f(batchRow(), {0, 1, 2});
        // Saves the state before the edit, so backStepNode() has something to return to. The
        // takeSteps() after it keeps this save out of the count below.
        f.h.logic->saveStepNode();
        f.h.takeSteps();
        f.type("sizeField", "50");
        QCOMPARE(f.h.takeSteps(), 1);
        f.h.logic->backStepNode();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(f.t(i).fontSize, 24.0);
        QVERIFY(!f.h.s().isBatchEdit.value());
        QVERIFY(!f.panel->shownText());
    }

    void headerEndsBatchMode() {
        BatchFixture f(batchRow(), {0, 1});
        f.click("batchBack");
        QVERIFY(!f.h.s().isBatchEdit.value());
        // Leaving through the header clears the marks too, not just the batch flag.
        QVERIFY(!f.h.at(0).isBatchEditSelect);
    }

    void noMarkedTextShowsNothing() {
        // Batch mode is on here, but with no marked text as reference the panel builds no content
        // field.
        BatchFixture f(batchRow(), {});
        QVERIFY(!f.panel->shownText());
        QVERIFY(!f.panel->findChild<InputWidget*>("contentField"));
    }

    void grab() {
        BatchFixture f(batchRow(), {0, 1, 2});
        f.panel->show();
        // Checks only that the picture could be saved; how the panel looks is not compared with
        // anything.
        QVERIFY(f.panel->grab().save(testkit::outputDir() + "/batch_text_panel.png"));
    }
};

MIVORA_TEST(TstBatchTextPanel)
#include "tst_batch_text_panel.moc"
