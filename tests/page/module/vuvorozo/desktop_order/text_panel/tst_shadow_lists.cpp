/*
 * Drives the text and image shadow pages over small cards and checks what reaches the model, the
 * rows and the undo history. A test typically puts shadows into a widget, builds the fixture from
 * it, selects the element with a tap and then creates the page on the fixture's logic. The page is
 * worked through child widgets found by object name, or by calling its methods directly. Steps and
 * redraws are counted by the fixture, so tests that count them drain or note the counter before
 * acting. Colour choices come back through callbacks that the fixture records in its colors list.
 */
#include "page/module/vuvorozo/common_widget/no_bg_input_widget.h"
#include "page/module/vuvorozo/common_widget/progress_input_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/color_swatch_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order2_image_shadow_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order2_shadow_widget.h"
#include "test_kit.h"
#include "text_panel_fixture.h"

#include <QLabel>

using textpaneltest::PanelFixture;

namespace {
// Fields not passed here keep the defaults of FontShadow, so an expected value built with this
// helper also stands for an untouched blur and vertical offset.
FontShadow shadowListShadow(QString color, double opacity = 1, double x = 0) {
    FontShadow s;
    s.color = std::move(color);
    s.opacity = opacity;
    s.offsetX = x;
    return s;
}

// The index counts from 0 while the title shown counts from one, so shadowTitle0 carries 阴影一.
QString shadowListTitle(QWidget* page, int i) {
    auto* l = ordertest::child<QLabel>(page, QStringLiteral("shadowTitle%1").arg(i));
    return l ? l->text() : QString();
}
} // namespace

class TstShadowLists : public QObject {
    Q_OBJECT
private slots:
    void addCreatesTheListWithTheDefaults() {
        PanelFixture f(boxtest::document({textpaneltest::text(1, 0)}));
        f.h.tap(0);
        // Drains the steps counted during setup, so that the check further down sees the click
        // alone.
        f.h.takeSteps();
        EditOrder2ShadowWidget page(
            *f.h.logic, [] {}, f.deps());
        QVERIFY(page.findChild<QWidget*>("shadowEmpty"));
        ordertest::child<QAbstractButton>(&page, "shadowAdd")->click();
        const auto& list = f.h.at(0).textWidget->fontShadow;
        // The list is optional and absent until the first add, so its presence is tested before
        // front() is used.
        QVERIFY(list && list->size() == 1);
        QCOMPARE(list->front(), shadowListShadow("#ffffff"));
        QCOMPARE(list->front().blurRadius, 0.0);
        QCOMPARE(f.h.takeSteps(), 1);
        QCOMPARE(shadowListTitle(&page, 0), QString("阴影一"));
        QVERIFY(!page.findChild<QWidget*>("shadowEmpty"));
    }

    void deleteRenumbers() {
        Widgets t = textpaneltest::text(1, 0);
        t.textWidget->fontShadow =
            std::vector<FontShadow>{shadowListShadow("#111111"), shadowListShadow("#222222")};
        PanelFixture f(boxtest::document({t}));
        f.h.tap(0);
        f.h.takeSteps();
        EditOrder2ShadowWidget page(
            *f.h.logic, [] {}, f.deps());
        // Shows that the second row exists under its old number; without this the renumbering
        // below would prove little.
        QCOMPARE(shadowListTitle(&page, 1), QString("阴影二"));
        ordertest::child<QAbstractButton>(&page, "shadowDelete0")->click();
        QCOMPARE(f.h.at(0).textWidget->fontShadow->size(), std::size_t(1));
        // The survivor is the former second entry, so the row with index 0 was removed and not the
        // last one.
        QCOMPARE(f.h.at(0).textWidget->fontShadow->front().color, QString("#222222"));
        QCOMPARE(shadowListTitle(&page, 0), QString("阴影一"));
        // Looks the label up with findChild because it is expected to be missing.
        QVERIFY(!page.findChild<QLabel*>("shadowTitle1"));
        // The remaining row must show the survivor's data as well as its new number.
        QCOMPARE(ordertest::child<ColorSwatchWidget>(&page, "shadowColor0")->fill().color,
                 QString("#222222"));
        QCOMPARE(f.h.takeSteps(), 1);
    }

    void titlesCountInChinese_data() {
        QTest::addColumn<int>("index");
        // The index is zero-based: 11 is the twelfth shadow and gives 十二, and 19 gives 二十 without
        // a digit after the ten.
        QTest::addColumn<QString>("title");
        QTest::newRow("first") << 0 << "阴影一";
        QTest::newRow("ninth") << 8 << "阴影九";
        QTest::newRow("tenth") << 9 << "阴影十";
        QTest::newRow("twelfth") << 11 << "阴影十二";
        QTest::newRow("twentieth") << 19 << "阴影二十";
    }
    void titlesCountInChinese() {
        QFETCH(int, index);
        QFETCH(QString, title);
        QCOMPARE(ShadowListPanel::titleOf(index), title);
    }

    // Every move whose rounded value differs is written; the gesture ends in one step.
    void opacityDragWritesRoundedValuesAndOneStep() {
        Widgets t = textpaneltest::text(1, 0);
        t.textWidget->fontShadow = std::vector<FontShadow>{shadowListShadow("#111111", 0.35)};
        PanelFixture f(boxtest::document({t}));
        f.h.tap(0);
        f.h.takeSteps();
        EditOrder2ShadowWidget page(
            *f.h.logic, [] {}, f.deps());
        auto* row = ordertest::child<ProgressInputWidget>(&page, "shadowOpacity0");
        // The stored fraction 0.35 is shown as a percentage with one decimal.
        QCOMPARE(row->field()->text(), QString("35.0"));
        const int before = f.redraws;
        // Percentages are rounded up to whole numbers, so 35.2, 35.5 and 35.9 all become 36. The
        // first move writes 0.36 and the other two find nothing to change, which is why a single
        // redraw is expected.
        for (const double v : {35.2, 35.5, 35.9})
            row->slider()->onMoved(v);
        QCOMPARE(f.h.at(0).textWidget->fontShadow->front().opacity, 0.36);
        QCOMPARE(f.redraws - before, 1);
        // The row is looked up again, so the test does not depend on the old pointer outliving the
        // write.
        row = ordertest::child<ProgressInputWidget>(&page, "shadowOpacity0");
        row->slider()->onMoved(35);
        QCOMPARE(f.h.at(0).textWidget->fontShadow->front().opacity, 0.35);
        // The release alone takes no step. The step appears when endGesture closes the gesture,
        // and it covers both the move to 36 and the move back to 35.
        row->slider()->onReleased(35);
        QCOMPARE(f.h.takeSteps(), 0);
        QCOMPARE(f.endGesture(), 1);
    }

    void blurIsStoredRoundedUp() {
        PanelFixture f(boxtest::document({textpaneltest::text(1, 0)}));
        f.h.tap(0);
        EditOrder2ShadowWidget page(
            *f.h.logic, [] {}, f.deps());
        page.add();
        f.h.takeSteps();
        // 7.01 separates rounding up from rounding to nearest, which would give 7.
        ordertest::child<ProgressInputWidget>(&page, "shadowBlur0")->slider()->onMoved(7.01);
        QCOMPARE(f.h.at(0).textWidget->fontShadow->front().blurRadius, 8.0);
    }

    void offsetCommitsAgainstTheShownValue_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("shown");
        // The stored offset 4.4 is shown as 4, and input is compared with that shown number.
        // Typing 4, or 3.6 which rounds to 4, therefore leaves 4.4 in place, while -12 differs and
        // is written with one step. Empty or unreadable input writes nothing, and the field keeps
        // what was typed.
        QTest::newRow("as shown") << "4" << 4.4 << 0 << "4";
        QTest::newRow("rounds to shown") << "3.6" << 4.4 << 0 << "4";
        QTest::newRow("negative") << "-12" << -12.0 << 1 << "-12";
        QTest::newRow("empty") << "" << 4.4 << 0 << "";
        QTest::newRow("not a number") << "abc" << 4.4 << 0 << "abc";
    }
    void offsetCommitsAgainstTheShownValue() {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(int, steps);
        QFETCH(QString, shown);
        Widgets t = textpaneltest::text(1, 0);
        t.textWidget->fontShadow = std::vector<FontShadow>{shadowListShadow("#111111", 1, 4.4)};
        PanelFixture f(boxtest::document({t}));
        f.h.tap(0);
        f.h.takeSteps();
        EditOrder2ShadowWidget page(
            *f.h.logic, [] {}, f.deps());
        auto* x = ordertest::child<NoBgInputWidget>(&page, "shadowOffsetX0");
        QCOMPARE(x->text(), QString("4"));
        x->clear();
        x->typeText(typed);
        // Leaving the field is what commits it; typing alone is not expected to write.
        ordertest::leave(x);
        QCOMPARE(f.h.at(0).textWidget->fontShadow->front().offsetX, stored);
        QCOMPARE(f.h.takeSteps(), steps);
        QCOMPARE(ordertest::child<NoBgInputWidget>(&page, "shadowOffsetX0")->text(), shown);
    }

    // A result without a colour changes nothing; a drag's moves are written, its final result steps.
    void textShadowColourResults() {
        Widgets t = textpaneltest::text(1, 0);
        t.textWidget->fontShadow = std::vector<FontShadow>{shadowListShadow("#111111", 0.5)};
        PanelFixture f(boxtest::document({t}));
        f.h.tap(0);
        f.h.takeSteps();
        EditOrder2ShadowWidget page(
            *f.h.logic, [] {}, f.deps());
        ordertest::child<ColorSwatchWidget>(&page, "shadowColor0")->click();
        QCOMPARE(f.colors.size(), std::size_t(1));
        // The text page asks for a plain colour and offers no clearing, unlike the image page
        // tested further down.
        QVERIFY(f.colors[0].options.onlyColor);
        QVERIFY(!f.colors[0].options.showClearColor);
        QCOMPARE(f.colors[0].options.curColor.color, std::optional<QString>("#111111"));
        const auto send = f.colors[0].onChanged;
        // Without a colour the whole result is dropped, its opacity included: 0.5 stays and 0.2 is
        // not taken.
        send(ColorResult::solid(ColorStop{std::nullopt, 0.2}));
        QCOMPARE(f.h.at(0).textWidget->fontShadow->front(), shadowListShadow("#111111", 0.5));
        // The trailing false marks the result as not final, so the model changes at once but no
        // step is taken.
        send(ColorResult::solid(ColorStop{QString("#ff0000"), 0.8}, false));
        QCOMPARE(f.h.at(0).textWidget->fontShadow->front(), shadowListShadow("#ff0000", 0.8));
        QCOMPARE(f.h.takeSteps(), 0);
        // A result that has a colour but no opacity sets the opacity to 1; the 0.8 of the previous
        // move is not carried over.
        send(ColorResult::solid(ColorStop{QString("#00ff00"), std::nullopt}));
        QCOMPARE(f.h.at(0).textWidget->fontShadow->front(), shadowListShadow("#00ff00", 1));
        QCOMPARE(f.h.takeSteps(), 1);
        QCOMPARE(ordertest::child<ColorSwatchWidget>(&page, "shadowColor0")->fill().color,
                 QString("#00ff00"));
    }

    // Batch: the first marked text's list plus the new shadow goes to every marked text, each its
    // own copy; an unmarked text keeps its shadows.
    void batchAddGivesEveryMarkedTextItsOwnList() {
        std::vector<Widgets> texts;
        for (int i = 0; i < 4; ++i) {
            Widgets t = textpaneltest::text(i + 1, 100.0 * i);
            // Gives the texts the colours #000000 to #000003, so the list a text ends up with
            // shows where it came from.
            t.textWidget->fontShadow = std::vector<FontShadow>{shadowListShadow(QString("#00000%1").arg(i))};
            texts.push_back(t);
        }
        PanelFixture f(boxtest::document(texts));
        // Marks the first three texts and leaves the fourth out as the control.
        f.batch({0, 1, 2});
        EditOrder2ShadowWidget page(
            *f.h.logic, [] {}, f.deps());
        // With several texts marked, the page shows the list of the first one.
        QCOMPARE(ordertest::child<ColorSwatchWidget>(&page, "shadowColor0")->fill().color,
                 QString("#000000"));
        page.add();
        // Three texts are changed, yet the batch counts as one undo step.
        QCOMPARE(f.h.takeSteps(), 1);
        const std::vector<FontShadow> expected{shadowListShadow("#000000"), shadowListShadow("#ffffff")};
        for (int i = 0; i < 3; ++i)
            QCOMPARE(*f.h.at(i).textWidget->fontShadow, expected);
        QCOMPARE(*f.h.at(3).textWidget->fontShadow, std::vector<FontShadow>{shadowListShadow("#000003")});

        // later, one text alone: the others keep theirs
        f.h.logic->clearFocus();
        // Editing one text after the batch reveals sharing: if the lists were one object, the
        // offset 9 would also turn up in texts 0 and 2.
        f.h.tap(1);
        page.rebuild();
        page.commitOffset(1, true, 9);
        QCOMPARE(f.h.at(1).textWidget->fontShadow->at(1).offsetX, 9.0);
        QCOMPARE(*f.h.at(0).textWidget->fontShadow, expected);
        QCOMPARE(*f.h.at(2).textWidget->fontShadow, expected);
    }

    void batchWithoutMarkedTextShowsNothing() {
        PanelFixture f(boxtest::document({textpaneltest::text(1, 0)}));
        f.h.s().isBatchEdit.set(true);
        EditOrder2ShadowWidget page(
            *f.h.logic, [] {}, f.deps());
        QVERIFY(!page.shadows());
        QVERIFY(!page.findChild<QAbstractButton*>("shadowAdd"));
        // The button is absent, so add() is called directly to check that it does nothing when
        // there is no text to write to.
        page.add();
        QVERIFY(!f.h.at(0).textWidget->fontShadow);
    }

    void backCallsOnBack() {
        PanelFixture f(boxtest::document({textpaneltest::text(1, 0)}));
        f.h.tap(0);
        int backs = 0;
        EditOrder2ShadowWidget page(
            *f.h.logic, [&backs] { ++backs; }, f.deps());
        ordertest::child<QAbstractButton>(&page, "shadowBack")->click();
        // The title is a button too and goes back just like the arrow, hence two calls in total.
        ordertest::child<QAbstractButton>(&page, "shadowTitle")->click();
        QCOMPARE(backs, 2);
    }

    // The single shadow of an older image becomes the first entry, without a redraw or a step.
    void imageLegacyShadowBecomesAnEntry() {
        Widgets img = boxtest::element(1, WidgetType::image, 0, 0, 100, 100);
        img.imageWidget->shadowColor = QString("#333333");
        img.imageWidget->shadowOffsetX = 4;
        PanelFixture f(boxtest::document({img}));
        f.h.tap(0);
        f.h.takeSteps();
        // Read before the page is created, because creating the page is what converts the old
        // shadow.
        const int before = f.redraws;
        EditOrder2ImageShadowWidget page(
            *f.h.logic, [] {}, f.deps());
        const ImageWidget& w = *f.h.at(0).imageWidget;
        QVERIFY(w.imageShadows && w.imageShadows->size() == 1);
        // Members that the old shadow left unset must come out as the ImageShadow defaults, so
        // only the two given values are filled in.
        ImageShadow expected;
        expected.color = QString("#333333");
        expected.offsetX = 4;
        QCOMPARE(w.imageShadows->front(), expected);
        QCOMPARE(f.redraws, before);
        QCOMPARE(f.h.takeSteps(), 0);
        QCOMPARE(shadowListTitle(&page, 0), QString("阴影一"));
        QCOMPARE(ordertest::child<NoBgInputWidget>(&page, "shadowOffsetX0")->text(), QString("4"));
        QCOMPARE(ordertest::child<NoBgInputWidget>(&page, "shadowOffsetY0")->text(), QString("0"));
        // The old fields are checked in the saved form as well, since a value left there would
        // describe the same shadow a second time.
        const Json saved = f.h.at(0).toJson();
        // written as null, so a reader finds no single shadow any more
        QVERIFY(saved["imageWidget"]["shadowColor"].is_null());
        QVERIFY(saved["imageWidget"]["shadowOffsetX"].is_null());
    }

    void imageColourCanBeCleared() {
        Widgets img = boxtest::element(1, WidgetType::image, 0, 0, 100, 100);
        ImageShadow s;
        s.color = QString("#123456");
        s.opacity = 0.4;
        img.imageWidget->imageShadows = std::vector<ImageShadow>{s};
        PanelFixture f(boxtest::document({img}));
        f.h.tap(0);
        f.h.takeSteps();
        EditOrder2ImageShadowWidget page(
            *f.h.logic, [] {}, f.deps());
        page.setImageShadowColor(0, &page);
        // An image shadow may have no colour, so here the popover is told to offer clearing.
        QVERIFY(f.colors.at(0).options.showClearColor);
        QVERIFY(f.colors.at(0).options.onlyColor);
        // The same kind of result that the text page ignores clears the colour here. The opacity
        // becomes 1, neither the 0.3 that was sent nor the 0.4 stored before.
        f.colors[0].onChanged(ColorResult::solid(ColorStop{std::nullopt, 0.3}));
        const ImageShadow& now = f.h.at(0).imageWidget->imageShadows->front();
        QVERIFY(!now.color);
        QCOMPARE(now.opacity, 1.0);
        QCOMPARE(f.h.takeSteps(), 1);
        QCOMPARE(ordertest::child<ColorSwatchWidget>(&page, "shadowColor0")->fill().kind,
                 ColorSwatchWidget::Fill::Kind::none);
    }

    void manyShadowsStayUsable() {
        Widgets t = textpaneltest::text(1, 0);
        // Starts from 200 entries, so the one added is at index 200 and its title must read two
        // hundred and one, with 零 filling the empty tens place.
        t.textWidget->fontShadow = std::vector<FontShadow>(200, shadowListShadow("#abcdef"));
        PanelFixture f(boxtest::document({t}));
        f.h.tap(0);
        EditOrder2ShadowWidget page(
            *f.h.logic, [] {}, f.deps());
        page.add();
        QCOMPARE(f.h.at(0).textWidget->fontShadow->size(), std::size_t(201));
        QCOMPARE(shadowListTitle(&page, 200), QString("阴影二百零一"));
    }

    // Writes pictures of both pages into the output directory. Only a successful save is checked;
    // the pixels are not compared with anything.
    void grabs() {
        Widgets t = textpaneltest::text(1, 0);
        t.textWidget->fontShadow =
            std::vector<FontShadow>{shadowListShadow("#ff5757", 0.6, 3), shadowListShadow("#5b8cff", 1, -2)};
        Widgets img = boxtest::element(2, WidgetType::image, 0, 0, 100, 100);
        img.imageWidget->imageShadows = std::vector<ImageShadow>{ImageShadow{}};
        PanelFixture f(boxtest::document({t, img}));
        f.h.tap(0);
        EditOrder2ShadowWidget text(
            *f.h.logic, [] {}, f.deps());
        text.resize(240, 762);
        text.show();
        QVERIFY(text.grab().save(testkit::outputDir() + "/shadow_list_text.png"));
        // The image page is created after its element has been selected; the text page has already
        // been grabbed by then.
        f.h.tap(1);
        EditOrder2ImageShadowWidget image(
            *f.h.logic, [] {}, f.deps());
        image.resize(240, 762);
        image.show();
        QVERIFY(image.grab().save(testkit::outputDir() + "/shadow_list_image.png"));
    }
};

MIVORA_TEST(TstShadowLists)
#include "tst_shadow_lists.moc"
