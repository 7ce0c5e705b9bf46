/*
 * Drives CollageLogic with fakes that record toasts and navigation as event strings and supply the
 * pictures it is opened with. onReady turns those pictures into the document and the cells and
 * groups maps, so the arguments have to be in place before it runs. The tests then change layout,
 * spacing, ratio, dragged sizes or background, and check what survives, what is reset and how
 * often updated is emitted.
 */
#include "collage_harness.h"
#include "model/collage/source_helper.h"
#include "page/tool/collage/logic/collage_logic.h"
#include "test_kit.h"

#include <QSignalSpy>
#include <QVariantMap>

using namespace collagetest;

namespace {

// Picture i is 1000 + i wide, so a cell's image width tells which picture it was given.
std::vector<FilesEntity> pictures(int n) {
    std::vector<FilesEntity> list;
    for (int i = 0; i < n; ++i)
        list.push_back(picture(QStringLiteral("/tmp/p%1.png").arg(i), 1000 + i, 800));
    return list;
}

// fakes comes before logic because members are built in declaration order and logic takes
// fakes.deps(). A negative count leaves out the data argument altogether, whereas 0 passes an
// empty list.
struct Phone {
    Fakes fakes;
    CollageLogic logic{fakes.deps()};
    explicit Phone(int count = 3) {
        if (count >= 0)
            fakes.arguments = QVariantMap{{QStringLiteral("data"), QVariant::fromValue(pictures(count))}};
        logic.onReady();
    }
    // Needs a start with at least one picture; after -1 or 0 there is no document to dereference.
    CollageTemplateEntity& doc() { return *logic.state().templateEntity; }
};

} // namespace

class TestCollageLogic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A single picture fills both cells of a two-cell layout. Twelve are cut to nine, the largest
    // layout, and imageFiles ends up as long as the cell list.
    void startsFromThePictures_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("cells");
        QTest::addColumn<QString>("ratio");
        QTest::newRow("1: used twice") << 1 << 2 << "3:4";
        QTest::newRow("2") << 2 << 2 << "3:4";
        QTest::newRow("3") << 3 << 3 << "3:4";
        QTest::newRow("4") << 4 << 4 << "1:1";
        QTest::newRow("5") << 5 << 5 << "3:4";
        QTest::newRow("9") << 9 << 9 << "3:4";
        QTest::newRow("12: the nine-picture layouts") << 12 << 9 << "3:4";
    }
    void startsFromThePictures() {
        QFETCH(int, count);
        QFETCH(int, cells);
        QFETCH(QString, ratio);
        Phone p(count);
        QVERIFY(p.fakes.events.isEmpty());
        QCOMPARE(int(p.logic.cells.size()), cells);
        QCOMPARE(p.doc().scaleEntity->title, ratio);
        QCOMPARE(p.doc().scaleEntity->width, 750.0);
        QCOMPARE(p.doc().scaleEntity->height, ratio == "1:1" ? 750.0 : 1000.0);
        QVERIFY(!p.doc().scaleEntity->dWidth);
        QCOMPARE(*p.doc().padding, 0.0);
        QCOMPARE(*p.doc().margin, 0.0);
        QVERIFY(!p.doc().radius && !p.doc().backgroundColor);
        QCOMPARE(int(p.logic.state().imageFiles.size()), cells);
        for (const auto& [id, cell] : p.logic.cells) {
            QVERIFY(cell.key);
            const int source = count == 1 ? 0 : id;
            QCOMPARE(cell.imageEntity->path, QStringLiteral("/tmp/p%1.png").arg(source));
            QCOMPARE(*cell.imageEntity->width, 1000.0 + source);
            QCOMPARE(*cell.imageEntity->height, 800.0);
        }
    }

    void missingOrEmptyPicturesLeaveThePage() {
        Phone missing(-1);
        // The order of events counts: without the argument the page goes back before the toast,
        // with an empty list the toast comes first.
        QCOMPARE(missing.fakes.events, (QStringList{"back", "toast:图片读取失败"}));
        QVERIFY(!missing.logic.state().templateEntity);

        Phone empty(0);
        QCOMPARE(empty.fakes.events, (QStringList{"toast:至少选择两张图片", "back"}));
        QVERIFY(!empty.logic.state().templateEntity);
        QVERIFY(empty.logic.cells.empty());
    }

    // Choosing the current index must not rebuild the cells, which would hand out new box keys.
    // Three pictures have six layouts, so 99 is out of range and equally ignored.
    void theCurrentLayoutAgainChangesNothing() {
        Phone p(3);
        p.logic.didSelectedItemAtId(1);
        const CollageBoxKey key = p.logic.cells.at(0).key;
        QSignalSpy updates(&p.logic, &Logic::updated);
        p.logic.onTemplateChanged(0);
        QCOMPARE(updates.count(), 0);
        QVERIFY(p.logic.cells.at(0).key == key);
        QCOMPARE(*p.logic.state().selectedId, 1);
        p.logic.onTemplateChanged(99); // no such layout
        QCOMPARE(updates.count(), 0);
        QCOMPARE(p.logic.state().templateIndex, 0);
    }

    // onLayoutChanged takes padding, margin and radius in that order, so 12 and 8 carry over to
    // the new layout while 40 is dropped. Indices start at 0, hence 2 for 3_3. The changed key
    // shows that the cells were rebuilt, yet cell 2 still has the third picture.
    void anotherLayoutKeepsFrameAndSpacingButNotTheRadius() {
        Phone p(3);
        p.doc().backgroundColor = QStringLiteral("#ff0000");
        p.logic.onLayoutChanged(12, 8, 40);
        const CollageBoxKey key = p.logic.cells.at(0).key;
        p.logic.onTemplateChanged(2); // 3_3: one column of three
        QCOMPARE(p.logic.state().templateIndex, 2);
        QCOMPARE(p.doc().layoutEntity->widgetName, QStringLiteral("column"));
        QCOMPARE(p.logic.groups.size(), 1u);
        QVERIFY(p.logic.cells.at(0).key != key);
        QCOMPARE(p.logic.cells.at(2).imageEntity->path, QStringLiteral("/tmp/p2.png"));
        QCOMPARE(*p.doc().padding, 12.0);
        QCOMPARE(*p.doc().margin, 8.0);
        QVERIFY(!p.doc().radius);
        QCOMPARE(*p.doc().backgroundColor, QStringLiteral("#ff0000"));
        QCOMPARE(p.doc().scaleEntity->title, QStringLiteral("3:4"));
    }

    // The first two calls put sizes on cell 0 and group 0, as a dragged border does. Padding
    // starts at 0, so passing 0 again counts as unchanged and the sizes survive; going to 12.34
    // clears them in both maps.
    void onlyAPaddingChangeUndoesDraggedBorders() {
        Phone p(2);
        p.logic.onItemSizeChanged(0, {300, 1000});
        p.logic.onParentFlexWidgetSizeChanged(0, {300, 1000});
        p.logic.onLayoutChanged(0, 10, 0); // spacing only
        QVERIFY(p.logic.cells.at(0).width && p.logic.groups.at(0).width);
        p.logic.onLayoutChanged(0, 10, 33.3); // radius only
        QVERIFY(p.logic.cells.at(0).width);
        QCOMPARE(*p.doc().radius, 33.3);
        p.logic.onLayoutChanged(12.34, 10, 33.3);
        QVERIFY(!p.logic.cells.at(0).width && !p.logic.cells.at(0).height);
        QVERIFY(!p.logic.groups.at(0).width && !p.logic.groups.at(0).height);
        QCOMPARE(*p.doc().padding, 12.34); // not rounded here
    }

    void aRatioClearsFrameAndSpacingAndRefitsEveryCell() {
        Phone p(2);
        // The cells need a cellSize first, or its reset further down would prove nothing.
        for (auto& [id, cell] : p.logic.cells) {
            p.logic.onItemSizeChanged(id, {375, 1000});
            layOut(cell, {375, 1000}, *p.fakes.timer);
            QVERIFY(cell.key->state().cellSize);
        }
        p.logic.onLayoutChanged(10, 10, 25);
        // Moving the padding from 0 to 10 has just cleared the dragged sizes, so one is set again
        // for the ratio change to remove.
        p.logic.onItemSizeChanged(0, {375, 1000});
        QSignalSpy updates(&p.logic, &Logic::updated);
        p.logic.updateTemplateScale(SourceHelper::scaleList()[4]);
        QCOMPARE(updates.count(), 1);
        QCOMPARE(p.doc().scaleEntity->title, QStringLiteral("16:9"));
        QVERIFY(!p.doc().padding && !p.doc().margin);
        QCOMPARE(*p.doc().radius, 25.0);
        for (const auto& [id, cell] : p.logic.cells) {
            QVERIFY(!cell.width && !cell.height);
            QVERIFY(!cell.key->state().cellSize);
        }
        QCOMPARE(p.logic.templateWidth(), 1920.0);
    }

    void backgroundColourSheetResult() {
        Phone p(2);
        Json shownColor, shownGradient;
        std::function<void(const std::optional<Json>&)> answer;
        CollageActions deps = p.fakes.deps();
        // the sheet is opened with the document's colour and gradient
        CollageLogic logic([&] {
            deps.openColorSheet = [&](const Json& c, const Json& g, auto cb) {
                shownColor = c;
                shownGradient = g;
                answer = std::move(cb);
            };
            return deps;
        }());
        logic.onReady();
        logic.state().templateEntity->backgroundColor = QStringLiteral("#00ff00");
        logic.state().templateEntity->gradient = std::vector<QString>{QStringLiteral("#111111")};
        logic.state().templateEntity->backgroundImage = QStringLiteral("/tmp/bg.png");
        logic.setTemplateBackgroundColor();
        // The document stores colours as plain strings; the sheet gets them as objects with
        // opacity 1.0.
        QVERIFY(shownColor == (Json{{"color", "#00ff00"}, {"opacity", 1.0}}));
        QVERIFY(shownGradient == Json::array({Json{{"color", "#111111"}, {"opacity", 1.0}}}));
        QVERIFY(answer);
        answer(std::nullopt); // closed without a choice
        QCOMPARE(*logic.state().templateEntity->backgroundImage, QStringLiteral("/tmp/bg.png"));

        const Json three = {
            {"curColor", {{"color", "#ffffff"}, {"opacity", 1.0}}},
            {"curColors",
             Json::array({{{"color", "#ff0000"}}, {{"color", "#00ff00"}}, {{"color", "#0000ff"}}})}};
        answer(three);
        // Refers to the state's own optional, so later answers show through doc.
        const auto& doc = logic.state().templateEntity;
        QVERIFY(!doc->backgroundImage);
        QCOMPARE(*doc->backgroundColor, QStringLiteral("#ffffff"));
        QCOMPARE(doc->gradient->size(), 3u);
        const auto stops = CollageLogic::gradient(doc);
        QVERIFY(stops);
        QCOMPARE(stops->size(), 3);
        // Stops are spread evenly from 0 to 1, which puts the middle one of three at 0.5.
        QCOMPARE(stops->at(0), QGradientStop(0.0, QColor(255, 0, 0)));
        QCOMPARE(stops->at(1), QGradientStop(0.5, QColor(0, 255, 0)));
        QCOMPARE(stops->at(2), QGradientStop(1.0, QColor(0, 0, 255)));

        answer(Json{{"curColor", {{"color", "#abcdef"}}}}); // a plain colour
        QCOMPARE(*doc->backgroundColor, QStringLiteral("#abcdef"));
        QVERIFY(!doc->gradient);
        QVERIFY(!CollageLogic::gradient(doc));
        // Values of the wrong type count as absent, which clears colour and gradient instead of
        // throwing.
        answer(Json{{"curColors", "nonsense"}, {"curColor", 5}});
        QVERIFY(!doc->backgroundColor && !doc->gradient);
    }

    void gradientOfNothingIsNone() {
        QVERIFY(!CollageLogic::gradient(std::nullopt));
        CollageTemplateEntity doc;
        QVERIFY(!CollageLogic::gradient(doc));
        doc.gradient = std::vector<QString>{};
        QVERIFY(!CollageLogic::gradient(doc));
        // A lone colour still yields two stops, giving the gradient a start and an end.
        doc.gradient = std::vector<QString>{QStringLiteral("#102030")};
        const auto one = CollageLogic::gradient(doc);
        QCOMPARE(one->size(), 2);
        QCOMPARE(one->at(1).second, QColor(0x10, 0x20, 0x30));
    }

    // Skips onReady, so there is no document. The three calls must neither create one nor
    // dereference the empty optional, yet updated is emitted three times.
    void operationsWithoutADocumentOnlyTouchTheMaps() {
        Fakes f;
        CollageLogic logic(f.deps());
        QSignalSpy updates(&logic, &Logic::updated);
        logic.onLayoutChanged(5, 5, 5);
        logic.updateTemplateScale(SourceHelper::scaleList()[0]);
        logic.applyBackgroundColorResult(Json{{"curColor", {{"color", "#ffffff"}}}});
        QVERIFY(!logic.state().templateEntity);
        QCOMPARE(updates.count(), 3);
    }
};
MIVORA_TEST(TestCollageLogic)
#include "tst_collage_logic.moc"
