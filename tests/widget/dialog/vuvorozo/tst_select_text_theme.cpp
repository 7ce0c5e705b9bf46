/*
 * Checks how the text styles of a document become recommended themes and what a pick does.
 * recommendationsOf() goes through the document's texts and keeps one of those that isEquality()
 * holds to be the same under the given mode, 0 for text area and 1 for font theme. The dialog then
 * shows a cell for each theme kept. A click on a cell hands the style to the callback and closes
 * the dialog, and in mode 0 it also changes the page state.
 */
#include "../../dynamic_box/dynamic_box_harness.h"
#include "test_kit.h"
#include "widget/dialog/vuvorozo/select_text_theme_dialog.h"
#include "widget/refresh/ui_empty_component.h"

namespace {

// Texts made here differ in content alone, so a test can change one field and see whether it makes
// a new theme. There are two unlike shadows so that reversing them gives a different list.
TextWidget themeText(const QString& content) {
    TextWidget t(content, TextAxis::horizontal, 24);
    t.fontColor = QStringLiteral("#FF0000");
    t.fontStrokeColor = QStringLiteral("#000000");
    t.fontStrokeWidth = 3;
    t.fontShadow = std::vector<FontShadow>{{"#111111", 1, 2, 3, 4}, {"#222222", 0.5, 1, 1, 0}};
    return t;
}

// The shape between the two texts has to be passed over, or the counts below would be off.
boxtest::Harness themeHarness(const TextWidget& a, const TextWidget& b) {
    std::vector<Widgets> elements;
    Widgets first = boxtest::element(1, WidgetType::text, 0, 0, 200, 50);
    first.textWidget = a;
    Widgets shape = boxtest::element(2, WidgetType::shape, 0, 100, 50, 50);
    Widgets second = boxtest::element(3, WidgetType::text, 0, 200, 200, 50);
    second.textWidget = b;
    return boxtest::Harness(boxtest::document({first, shape, second}));
}

} // namespace

class TstSelectTextTheme : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A count of 1 means the two texts merge into one theme, 2 that the changed field keeps them
    // apart.
    void recommendationsWithoutRepeats_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("count");
        QTest::newRow("stroke widths differ") << "strokeWidth" << 1 << 1;
        QTest::newRow("content differs") << "content" << 0 << 1;
        // Sizes 24 and 48 are one theme in mode 1, which sets its own size anyway, but two in mode
        // 0, where the size is part of the style.
        QTest::newRow("sizes differ, font theme") << "size" << 1 << 1;
        QTest::newRow("sizes differ, text area") << "size" << 0 << 2;
        QTest::newRow("shadows reordered") << "shadowOrder" << 1 << 2;
        // A gradient list that is present but empty is not the same as none at all.
        QTest::newRow("absent vs empty gradient") << "emptyGradient" << 1 << 2;
        QTest::newRow("stroke gradients differ") << "strokeGradient" << 1 << 2;
        QTest::newRow("bold differs") << "bold" << 1 << 2;
        QTest::newRow("fill texture differs") << "texture" << 1 << 2;
        QTest::newRow("font url differs") << "fontUrl" << 1 << 1;
    }
    void recommendationsWithoutRepeats() {
        QFETCH(QString, change);
        QFETCH(int, mode);
        QFETCH(int, count);
        const TextWidget a = themeText("一");
        TextWidget b = themeText("二");
        // The "content" row has no branch, since the two texts already differ in content.
        if (change == "strokeWidth")
            b.fontStrokeWidth = 9;
        else if (change == "size")
            b.fontSize = 48;
        else if (change == "shadowOrder")
            std::reverse(b.fontShadow->begin(), b.fontShadow->end());
        else if (change == "emptyGradient")
            b.gradient = std::vector<QString>{};
        else if (change == "strokeGradient")
            b.fontStrokeGradient = std::vector<QString>{"#FF0000", "#0000FF"};
        else if (change == "bold")
            b.fontBold = true;
        else if (change == "texture")
            b.imgLocalFile = QStringLiteral("/tmp/t.png");
        else if (change == "fontUrl")
            b.fontUrl = QStringLiteral("font/x.ttf");
        // The pairwise rule and the gathered list are checked against the same count, so they
        // cannot drift apart.
        QCOMPARE(SelectTextThemeLogic::isEquality(a, b, mode), count == 1);
        boxtest::Harness h = themeHarness(a, b);
        const std::vector<TextWidget> r = SelectTextThemeLogic::recommendationsOf(*h.logic, mode);
        // The size is compared first because a mismatch leaves the test before r[0] or r[1] is
        // read.
        QCOMPARE(int(r.size()), count);
        // the first met gives the style; the preview text and spacing are the dialog's own
        QCOMPARE(r[0].fontStrokeWidth, a.fontStrokeWidth);
        QCOMPARE(r[0].content.value_or(QString()), QString("推荐主题"));
        QCOMPARE(r[0].letterSpacing, 0.0);
        // Mode 1 shows each theme at size 30; mode 0 keeps the text's own size, 24 here.
        QCOMPARE(r[0].fontSize, mode == 1 ? 30.0 : a.fontSize);
        if (count == 2)
            QCOMPARE(r[1].fontSize, mode == 1 ? 30.0 : b.fontSize);
    }

    // Text-area mode: the pick becomes the template and the editor enters text-area mode.
    void aPickClosesWithTheStyle_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("text area") << 0;
        QTest::newRow("font theme") << 1;
    }
    void aPickClosesWithTheStyle() {
        QFETCH(int, mode);
        boxtest::Harness h = themeHarness(themeText("一"), themeText("二"));
        std::optional<TextWidget> result;
        SelectTextThemeLogic logic(h.logic.get(), mode);
        // The dialog is on the heap because it deletes itself after a pick. The callback writes to
        // result by reference, so result is declared before it and outlives it.
        auto* dialog = new SelectTextThemeDialog(&logic, [&result](const TextWidget& t) { result = t; });
        QPointer<SelectTextThemeDialog> alive(dialog);
        dialog->resize(800, 600);
        dialog->show();
        QCOMPARE(dialog->recommendedCells().size(), 1);
        QTest::mouseClick(dialog->recommendedCells()[0], Qt::LeftButton);
        // The callback has run by the time the click returns, whereas the deletion is waited for
        // further down.
        QVERIFY(result);
        QCOMPARE(result->content.value_or(QString()), QString("推荐主题"));
        QTRY_VERIFY(!alive);
        QCOMPARE(h.s().isTextAreaMode(), mode == 0);
        // The template is set in text-area mode only; a font theme reaches the caller through the
        // callback alone.
        QCOMPARE(bool(h.s().textAreaTemplate), mode == 0);
    }

    void noTextsShowTheEmptyView() {
        boxtest::Harness h(boxtest::document({boxtest::element(2, WidgetType::shape, 0, 0, 50, 50)}));
        SelectTextThemeLogic logic(h.logic.get(), 1);
        // An empty callback will do, as there is no cell to click.
        SelectTextThemeDialog dialog(&logic, {});
        QVERIFY(logic.recommended().empty());
        QVERIFY(dialog.recommendedCells().isEmpty());
        QCOMPARE(dialog.findChildren<UiEmptyComponent*>().size(), 1);
    }
};

MIVORA_TEST(TstSelectTextTheme)
#include "tst_select_text_theme.moc"
