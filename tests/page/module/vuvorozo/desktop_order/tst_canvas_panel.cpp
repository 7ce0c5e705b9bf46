/*
 * Checks the canvas panel, where size, template tags, description and background are edited, and
 * the colour swatch it shows. A test usually sets the state first, builds the panel on it, acts on
 * children found by object name, then compares the document, the step count and what the panel
 * displays. Dialogs and pickers are passed in as EditOrderPanelActions, so lambdas stand in for
 * them and either answer at once or keep the callback for the test to call. Children are mostly
 * looked up again after a change, because a row may have been rebuilt.
 */
#include "order_test_util.h"
#include "page/module/vuvorozo/common_widget/input_widget.h"
#include "page/module/vuvorozo/common_widget/suffix_input_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/color_swatch_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_canvas_widget.h"
#include "test_kit.h"
#include "test_wait.h"
#include "widget/dynamic_box/dynamic_box_harness.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// An empty value is left unassigned, so a plain tag keeps the default of t.value instead of
// carrying an empty colour.
TagEntity canvasTag(qint64 id, QString name, QString value = {}) {
    TagEntity t;
    t.id = id;
    t.name = std::move(name);
    if (!value.isEmpty())
        t.value = std::move(value);
    return t;
}

// A missing id list and an empty one are different inputs, and the tests use both. The last
// argument is the single-choice id, separate from the list.
FilterEntity canvasGroup(QList<TagEntity> tags, std::optional<QList<qint64>> ids,
                         std::optional<qint64> id = {}) {
    FilterEntity g;
    g.child = std::move(tags);
    g.selectIds = std::move(ids);
    g.selectId = id;
    return g;
}
} // namespace

class TstCanvasPanel : public QObject {
    Q_OBJECT
private slots:
    // Every row types into the width of a 1000 by 800 canvas. A step is expected only where the
    // stored width really changes, and the field must end up showing the stored value, not the
    // typed text.
    void sizeCommitTakesOneStep_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("shown");
        // Fractions go up to the next whole number, not to the nearest: 1200.4 gives 1201.
        QTest::newRow("raised") << "1200.4" << 1201.0 << 1 << "1201";
        QTest::newRow("as shown") << "1000" << 1000.0 << 0 << "1000";
        QTest::newRow("zero refused") << "0" << 1000.0 << 0 << "1000";
        // Rounding up happens before the lower limit matters: 0.5 becomes 1 and is accepted, while
        // a typed 0 is refused.
        QTest::newRow("raised to one") << "0.5" << 1.0 << 1 << "1";
        QTest::newRow("negative refused") << "-3" << 1000.0 << 0 << "1000";
        QTest::newRow("lone minus") << "-" << 1000.0 << 0 << "1000";
        // Too large a value is cut to 10000 rather than refused, so it still counts as a change.
        QTest::newRow("bounded") << "20000" << 10000.0 << 1 << "10000";
        // 999.5 rounds up to 1000, the width already set, so no step is taken.
        QTest::newRow("same side") << "999.5" << 1000.0 << 0 << "1000";
    }
    void sizeCommitTakesOneStep() {
        QFETCH(QString, typed);
        QFETCH(double, width);
        QFETCH(int, steps);
        QFETCH(QString, shown);
        boxtest::Harness h(boxtest::document({}, 1000, 800));
        EditOrderCanvasWidget panel(*h.logic);
        auto* w = ordertest::child<SuffixInputWidget>(&panel, "canvasW");
        w->typeText(typed);
        // Typing alone is not the commit; the value is checked after the field has been left.
        ordertest::leave(w);
        QCOMPARE(h.s().templateInfo.width, width);
        // The height must stay as it was, since the sides are not tied together.
        QCOMPARE(h.s().templateInfo.height, 800.0);
        QCOMPARE(h.takeSteps(), steps);
        QCOMPARE(ordertest::child<SuffixInputWidget>(&panel, "canvasW")->text(), shown);
    }

    void templateSectionOnlyWhenAuthoring() {
        for (const int pageType : {0, 1, 2}) {
            boxtest::Harness h(boxtest::document({}), pageType);
            // The groups are filled in for every page type, so a missing filter row can only come
            // from the page type and not from an empty list.
            h.s().filterList = {canvasGroup({}, {}), canvasGroup({}, {}), canvasGroup({}, {}),
                                canvasGroup({}, {})};
            EditOrderCanvasWidget panel(*h.logic);
            QCOMPARE(panel.findChild<QPushButton*>("filter0") != nullptr, pageType == 0);
            QCOMPARE(panel.findChild<InputWidget*>("description") != nullptr, pageType == 0);
        }
    }

    void tagRowsShowTheChoice() {
        const QList<TagEntity> colours{canvasTag(1, "红", "#ff0000"), canvasTag(2, "绿", "#00ff00"),
                                       canvasTag(3, "蓝", "#0000ff"), canvasTag(4, "黑", "#000000")};
        QCOMPARE(
            EditOrderCanvasWidget::selectedColorTags(canvasGroup(colours, QList<qint64>{3, 1, 2})).size(),
            std::size_t(3));
        // The result follows the order of the tags, not of the chosen ids: 3, 1, 2 comes back
        // starting with 1.
        QCOMPARE(EditOrderCanvasWidget::selectedColorTags(canvasGroup(colours, QList<qint64>{3, 1, 2}))[0].id,
                 std::optional<qint64>(1));
        const QList<TagEntity> styles{canvasTag(0, "全部"), canvasTag(5, "清新"), canvasTag(6, "复古")};
        // Id 0 chosen alone counts as no choice, just like an empty or missing list, and the
        // placeholder is shown.
        QCOMPARE(EditOrderCanvasWidget::tagNames(canvasGroup(styles, QList<qint64>{0}), "选择风格"),
                 QString("选择风格"));
        QCOMPARE(EditOrderCanvasWidget::tagNames(canvasGroup(styles, QList<qint64>{}), "选择风格"),
                 QString("选择风格"));
        QCOMPARE(EditOrderCanvasWidget::tagNames(canvasGroup(styles, std::nullopt), "选择标签"),
                 QString("选择标签"));
        // Next to another id, 0 is named like any tag, and the names again come in tag order.
        QCOMPARE(EditOrderCanvasWidget::tagNames(canvasGroup(styles, QList<qint64>{5, 0}), "选择风格"),
                 QString("全部,清新"));
        // The text reads as width_height, so 3_4 has to give an upright box and 16_9 a lying one.
        QVERIFY(EditOrderCanvasWidget::formatBox("3_4").height() >
                EditOrderCanvasWidget::formatBox("3_4").width());
        QVERIFY(EditOrderCanvasWidget::formatBox("16_9").width() >
                EditOrderCanvasWidget::formatBox("16_9").height());
        QCOMPARE(EditOrderCanvasWidget::formatBox("1_1"), QSizeF(12, 12));

        boxtest::Harness h(boxtest::document({}), 0);
        // The position in this list decides the row: group 0 feeds the colour tags, group 1 is
        // filter1, and so on. Group 1 has the single id 0 and no tags, so its row falls back to
        // the placeholder.
        h.s().filterList = {canvasGroup(colours, QList<qint64>{1, 2, 3}), canvasGroup({}, {}, 0),
                            canvasGroup(styles, QList<qint64>{0}), canvasGroup(styles, QList<qint64>{6})};
        EditOrderCanvasWidget panel(*h.logic);
        QCOMPARE(ordertest::child<QWidget>(&panel, "colorTags")->width(), 90);
        QCOMPARE(ordertest::child<QPushButton>(&panel, "filter1")->findChild<QLabel*>("shown")->text(),
                 QString("选择版式"));
        QCOMPARE(ordertest::child<QPushButton>(&panel, "filter3")->findChild<QLabel*>("shown")->text(),
                 QString("复古"));
    }

    void tagDialogClosingRebuildsTheRow() {
        boxtest::Harness h(boxtest::document({}), 0);
        const QList<TagEntity> styles{canvasTag(5, "清新"), canvasTag(6, "复古")};
        h.s().filterList = {canvasGroup({}, {}), canvasGroup({}, {}), canvasGroup(styles, std::nullopt),
                            canvasGroup({}, {})};
        EditOrderPanelActions deps;
        // Starts at -1, which is no row, so a click that never reaches the callback cannot pass as
        // row 0.
        int opened = -1;
        std::function<void()> closed;
        // Plays the dialog: it notes which row was clicked and keeps the closing callback, so the
        // test decides when the dialog ends.
        deps.selectFilter = [&](DynamicBoxLogic* box, int index, std::function<void()> onClosed) {
            QCOMPARE(box, static_cast<DynamicBoxLogic*>(h.logic.get()));
            opened = index;
            closed = std::move(onClosed);
        };
        EditOrderCanvasWidget panel(*h.logic, deps);
        ordertest::child<QPushButton>(&panel, "filter2")->click();
        QCOMPARE(opened, 2);
        // Changes the choice the way an open dialog would, behind the panel's back. The row is
        // expected to read it again when closed() runs, and to show 5 before 6 although the ids
        // are given as 6, 5.
        h.s().filterList[2].selectIds = QList<qint64>{6, 5};
        closed();
        QCOMPARE(ordertest::child<QPushButton>(&panel, "filter2")->findChild<QLabel*>("shown")->text(),
                 QString("清新,复古"));
    }

    void descriptionIsKeptWithoutAStep() {
        boxtest::Harness h(boxtest::document({}), 0);
        // Set before the panel is built, so the editor starts from an old text that can be
        // cleared.
        h.s().templateDescription = "旧的";
        EditOrderCanvasWidget panel(*h.logic);
        auto* edit =
            static_cast<QPlainTextEdit*>(ordertest::child<InputWidget>(&panel, "description")->editor());
        edit->setPlainText("");
        ordertest::leave(edit);
        // Qt treats a null and an empty string as equal, so this accepts either form of a cleared
        // description.
        QCOMPARE(h.s().templateDescription, QString());
        // The description is outside undo: no step is taken, yet the document counts as changed
        // and a draft is written, so the text is not lost.
        QCOMPARE(h.takeSteps(), 0);
        QVERIFY(h.logic->isDocumentChanged());
        QVERIFY(!h.drafts.empty());
        // The same editor pointer is used a second time, so committing the description must not
        // rebuild this field.
        edit->setPlainText("夏日清爽歌单");
        ordertest::leave(edit);
        // The newest draft has to hold the second text; earlier drafts may still carry the cleared
        // one.
        QCOMPARE(h.drafts.back()["data"]["description"].get<QString>(), QString("夏日清爽歌单"));
    }

    void picturesAndColours() {
        boxtest::Harness h(boxtest::document({}));
        h.s().templateInfo.gradient = std::vector<QString>{"#ff0000", "#0000ff"};
        h.s().templateInfo.gradientDegree = 90;
        EditOrderPanelActions deps;
        // Finishes at once with a fixed path. It captures nothing, which suits a coroutine lambda,
        // whose captures live in the lambda object and not in the coroutine.
        deps.selectSingleImage = []() -> QCoro::Task<QString> { co_return QStringLiteral("/tmp/bg.png"); };
        // Picks straight away. The first path ends up as the background image and the second as
        // its local file, as the checks after openGallery show.
        deps.openBackgroundGallery = [](EditOrderPanelActions::GalleryPick pick) {
            pick("space/bg.png", "/tmp/cache/bg.png");
        };
        // Keeps the callback given to the colour popover, so the test can send its changes itself.
        EditOrderPanelActions::BackgroundResult popover;
        deps.openBackgroundColor = [&popover](QWidget*, const CardTemplateEntity&,
                                              EditOrderPanelActions::BackgroundResult r) {
            popover = std::move(r);
        };
        EditOrderCanvasWidget panel(*h.logic, deps);
        // the swatch shows the gradient
        QCOMPARE(ordertest::child<ColorSwatchWidget>(&panel, "backgroundSwatch")->fill().kind,
                 ColorSwatchWidget::Fill::Kind::gradient);

        // uploadPicture is a coroutine, so it has to be awaited before the document is read.
        testkit::waitFor(panel.uploadPicture());
        QCOMPARE(h.s().templateInfo.imgLocalFile, std::optional<QString>("/tmp/bg.png"));
        // A freshly chosen picture exists only as a local file, so the stored image and the plain
        // colour must both be unset.
        QVERIFY(!h.s().templateInfo.backgroundImage);
        QVERIFY(!h.s().templateInfo.backgroundColor);
        QVERIFY(h.s().templateInfo.gradient); // the gradient stays
        QCOMPARE(h.takeSteps(), 1);

        // Needs no waiting, because the gallery lambda calls back before openGallery returns.
        panel.openGallery();
        QCOMPARE(h.s().templateInfo.backgroundImage, std::optional<QString>("space/bg.png"));
        QCOMPARE(h.s().templateInfo.imgLocalFile, std::optional<QString>("/tmp/cache/bg.png"));
        QCOMPARE(h.takeSteps(), 1);

        ordertest::child<ColorSwatchWidget>(&panel, "backgroundSwatch")->click();
        QVERIFY(popover);
        // The popover hands over an edit of the document, not a value. This one clears the
        // gradient and both picture fields so that the colour is the only background left.
        const auto solid = [](CardTemplateEntity& d) {
            d.backgroundColor = "#123456";
            d.gradient.reset();
            d.backgroundImage.reset();
            d.imgLocalFile.reset();
        };
        for (int i = 0; i < 10; ++i)
            popover(solid, false); // a drag: every change shows
        popover(solid, true);      // its last one is final
        QCOMPARE(h.s().templateInfo.backgroundColor, std::optional<QString>("#123456"));
        // Eleven calls make one step: the ten with false only preview, and the one with true
        // closes the drag.
        QCOMPARE(h.takeSteps(), 1);
        QCOMPARE(ordertest::child<ColorSwatchWidget>(&panel, "backgroundSwatch")->fill().color,
                 QString("#123456"));
    }

    void gradientSwatchRunsByTheAngleRule() {
        const QRectF r(0, 0, 100, 100);
        const QBrush b = ColorSwatchWidget::brushFor(
            ColorSwatchWidget::Fill::gradient({"#ff0000", "#0000ff"}, 90, {1, 0.5}), r);
        const auto* g = static_cast<const QLinearGradient*>(b.gradient());
        QVERIFY(g);
        // At 90 degrees the gradient runs straight down the middle, from (50, 0) to (50, 100) in a
        // square of 100.
        QCOMPARE(g->start(), QPointF(50, 0));
        QCOMPARE(g->finalStop().x(), 50.0);
        QCOMPARE(g->finalStop().y(), 100.0);
        // Each colour has its own opacity: 0.5 × 255 = 127.5, rounded to 128.
        QCOMPARE(g->stops().last().second.alpha(), 128);

        QImage texture(10, 10, QImage::Format_ARGB32);
        texture.fill(Qt::red);
        ColorSwatchWidget::Fill tiled;
        tiled.kind = ColorSwatchWidget::Fill::Kind::texture;
        tiled.texture = texture;
        // The picture itself stays 10 by 10; the brush transform does the enlarging, 100 / 10 =
        // 10.
        QCOMPARE(ColorSwatchWidget::brushFor(tiled, r).textureImage().size(), QSize(10, 10));
        QCOMPARE(ColorSwatchWidget::brushFor(tiled, r).transform().m11(), 10.0); // covers the swatch
        // A fill with nothing set paints white.
        QCOMPARE(ColorSwatchWidget::brushFor(ColorSwatchWidget::Fill{}, r).color(), QColor(Qt::white));
        QCOMPARE(ColorSwatchWidget::brushFor(ColorSwatchWidget::Fill::solid("#336699", 0.5), r).color(),
                 QColor(0x33, 0x66, 0x99, 128));
        // a colour that does not read shows white, not black
        QCOMPARE(ColorSwatchWidget::brushFor(ColorSwatchWidget::Fill::solid("null"), r).color(),
                 QColor(Qt::white));
    }
};

MIVORA_TEST(TstCanvasPanel)
#include "tst_canvas_panel.moc"
