/*
 * Drives the desktop collage's controller without its page: layouts, border drags, selection,
 * picture replacement, and the edits passed on to the selected cell. The controller keeps the
 * document and selection in its state and the cells and groups in maps by id, while each cell's
 * key leads to the model that sizes its picture. Tests stand in for the page by reporting sizes,
 * which border drags then trade between neighbours. Most edits need a selection first, and
 * gestures also need the cell to be mounted, so tests often lay out the grid, select a cell and
 * then act.
 */
#include "collage_harness.h"
#include "model/collage/collage_template_helper.h"
#include "page/tool/desktop_collage/desktop_collage_binding.h"
#include "page/tool/desktop_collage/desktop_collage_logic.h"
#include "test_kit.h"
#include "test_wait.h"

#include <QCoroTask>
#include <QSignalSpy>

using namespace collagetest;

namespace {

// The desktop controller after its start: the 2 x 2 grid, every cell laid out and mounted.
struct Desktop {
    // Must come before the controller, which is built from what deps() returns; it is also
    // destroyed after it.
    Fakes fakes;
    DesktopCollageLogic logic{fakes.deps()};
    // This creates the cells and groups but reports no sizes. Tests that drag borders or edit
    // pictures call layOutGrid() as well.
    Desktop() { logic.onInit(); }

    // at() throws for an id that is not there, so a wrong id fails the test instead of adding an
    // empty cell.
    CollageItemLayoutEntity& cell(int id) { return logic.cells.at(id); }
    CollageFlexEntity& group(int id) { return logic.groups.at(id); }
    // What one layout pass of the 750 x 750 canvas reports for the start grid.
    void layOutGrid() {
        // Two groups stand side by side, each 375 wide and as high as the canvas. Cells 0 and 1
        // are stacked in group 0, cells 2 and 3 in group 1.
        for (int g = 0; g < 2; ++g)
            logic.onParentFlexWidgetSizeChanged(g, {375, 750});
        for (int c = 0; c < 4; ++c) {
            // Two receivers need the size: the controller stores it for border drags, and the
            // cell's own model fits its picture to it.
            logic.onItemSizeChanged(c, {375, 375});
            layOut(cell(c), {375, 375}, *fakes.timer);
        }
    }
};

} // namespace

class TestCollageController : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void desktopStartsWithAnEmptyTwoByTwoGrid() {
        Desktop d;
        const auto& s = d.logic.state();
        QVERIFY(s.templateEntity);
        const CollageTemplateEntity& doc = *s.templateEntity;
        QCOMPARE(*doc.backgroundColor, QStringLiteral("#ffffff"));
        QCOMPARE(doc.scaleEntity->title, QStringLiteral("1:1"));
        QCOMPARE(doc.scaleEntity->width, 750.0);
        // These are unset, which is not the same as zero: the document holds no value for them
        // until one is chosen.
        QVERIFY(!doc.padding && !doc.margin && !doc.radius && !doc.backgroundImage && !doc.gradient);
        // The first number is the picture count less two and the second the layout's place in that
        // count's list, so {2, 0} is the first layout for four pictures.
        QCOMPARE(s.indexPath, (IndexPath{2, 0}));
        QVERIFY(!s.selectedId && !s.selectedKey);
        QCOMPARE(d.logic.cells.size(), 4u);
        QCOMPARE(d.logic.groups.size(), 2u);
        // A cell without a picture still has a key, so it can be sized and selected, and its own
        // id matches the one it is stored under.
        for (const auto& [id, cell] : d.logic.cells)
            QVERIFY(!cell.imageEntity && cell.key && cell.id == id);
        // the hand-built start layout is the table's first four-picture layout
        QVERIFY(DesktopCollageLogic::startLayout() ==
                CollageTemplateHelper::layoutEntitiesAtImageCount(4)[0]);
        QCOMPARE(d.logic.templateSize(), QSizeF(750, 750));
    }

    void desktopLayoutChangeStartsFromEmptyCells() {
        Desktop d;
        // A selection and non-default values are put in first, so that what the change drops can
        // be told from what it keeps.
        d.logic.didSelectedItemAtId(1);
        auto& doc = *d.logic.state().templateEntity;
        doc.padding = 20.0;
        doc.margin = 10.0;
        doc.radius = 30.0;
        doc.backgroundColor = QStringLiteral("#123456");
        doc.scaleEntity = ScaleEntity{1080, 1920, 72, 128, QStringLiteral("9:16")};
        // Copied now, because after the change cell(0) is a different entry.
        const CollageBoxKey oldKey = d.cell(0).key;
        QSignalSpy updates(&d.logic, &Logic::updated);
        d.logic.onTemplateChanged(CollageTemplateHelper::layoutEntitiesAtImageCount(2)[4], IndexPath{0, 4});
        // The whole change is announced once, not once for each cell.
        QCOMPARE(updates.count(), 1);
        QCOMPARE(d.logic.cells.size(), 2u);
        QCOMPARE(d.logic.groups.size(), 2u);
        QVERIFY(!d.cell(0).imageEntity && !d.cell(1).imageEntity);
        QVERIFY(d.cell(0).key != oldKey);
        // Read from the state again, so the checks do not lean on a reference taken before the
        // change.
        const auto& now = *d.logic.state().templateEntity;
        // Spacing belongs to the old layout and is dropped; the background colour and the ratio
        // belong to the whole collage and stay.
        QVERIFY(!now.padding && !now.margin && !now.radius);
        QCOMPARE(*now.backgroundColor, QStringLiteral("#123456"));
        QCOMPARE(now.scaleEntity->title, QStringLiteral("9:16"));
        QCOMPARE(d.logic.state().indexPath, (IndexPath{0, 4}));
        QVERIFY(!d.logic.state().selectedId && !d.logic.state().selectedKey);
    }

    void templateSizeFallsBackTo750By1000() {
        Fakes f;
        DesktopCollageLogic logic(f.deps()); // not initialised: no document
        QCOMPARE(logic.templateSize(), QSizeF(750, 1000));
        // The minimum is 100 on a width of 750 and grows with it: 1080 * 100 / 750 = 144.
        QCOMPARE(logic.minDragLength(), 100.0);
        CollageTemplateEntity doc;
        doc.scaleEntity = ScaleEntity{1080, 1920, 72, 128, QStringLiteral("9:16")};
        logic.state().templateEntity = doc;
        QCOMPARE(logic.templateSize(), QSizeF(1080, 1920));
        QCOMPARE(logic.minDragLength(), 144.0);
    }

    // These reports come out of layout, so announcing them could set off another layout. They are
    // stored quietly for the next border drag.
    void sizeReportsStoreWithoutNotifying() {
        Desktop d;
        QSignalSpy updates(&d.logic, &Logic::updated);
        d.logic.onItemSizeChanged(2, {100, 200});
        d.logic.onParentFlexWidgetSizeChanged(1, {300, 400});
        // Ids that name nothing, and a group without an id, are ignored. No entry is made for
        // them.
        d.logic.onItemSizeChanged(99, {1, 1});
        d.logic.onParentFlexWidgetSizeChanged(std::nullopt, {1, 1});
        d.logic.onParentFlexWidgetSizeChanged(7, {1, 1});
        QCOMPARE(updates.count(), 0);
        QCOMPARE(*d.cell(2).width, 100.0);
        QCOMPARE(*d.cell(2).height, 200.0);
        QCOMPARE(*d.group(1).width, 300.0);
        QCOMPARE(*d.group(1).height, 400.0);
        QVERIFY(!d.logic.findLayoutEntityAtId(std::nullopt) && !d.logic.findLayoutEntityAtId(99));
    }

    // Heights 300/300 on a 750-wide template, bottom handle of the upper cell.
    void borderDragTradesWithinTheMinimum() {
        Desktop d;
        d.layOutGrid();
        // Replaces the 375 reported by the grid, so the pair shares 600 and the trades below are
        // easy to follow.
        d.logic.onItemSizeChanged(0, {375, 300});
        d.logic.onItemSizeChanged(1, {375, 300});
        d.logic.didSelectedItemAtId(0);
        QSignalSpy updates(&d.logic, &Logic::updated);
        // The 12 passed at the start does not enter the result: the next update of 150 gives
        // exactly 300 + 150.
        d.logic.onMoveStart(CollageDirection::bottom, 12);
        // False means that cells within a group trade height, true that whole groups trade width,
        // and unset that no drag is running.
        QCOMPARE(d.logic.viewModel().dragMode, std::optional<bool>(false));
        // What one cell gains the other loses, so the sum stays 600. The lower cell keeps 150,
        // above the minimum of 100.
        d.logic.onMoveUpdate(CollageDirection::bottom, 150);
        QCOMPARE(*d.cell(0).height, 450.0);
        QCOMPARE(*d.cell(1).height, 150.0);
        QCOMPARE(updates.count(), 1);
        // A step that would break the minimum is dropped whole, not cut down to fit, and sends no
        // update.
        d.logic.onMoveUpdate(CollageDirection::bottom, 60); // 510 / 90: refused
        QCOMPARE(*d.cell(0).height, 450.0);
        QCOMPARE(*d.cell(1).height, 150.0);
        QCOMPARE(updates.count(), 1);
        // Steps are relative to the current sizes and the refused 60 is forgotten: 450 - 20 = 430
        // and 150 + 20 = 170.
        d.logic.onMoveUpdate(CollageDirection::bottom, -20); // not carried: 430 / 170 at once
        QCOMPARE(*d.cell(0).height, 430.0);
        QCOMPARE(*d.cell(1).height, 170.0);
        QCOMPARE(*d.cell(2).height, 375.0); // the other group is untouched
        d.logic.onMoveEnd();
        QVERIFY(!d.logic.viewModel().dragMode);
        // With the drag ended an update has nothing to act on, although cell 0 is still selected.
        d.logic.onMoveUpdate(CollageDirection::bottom, -20);
        QCOMPARE(*d.cell(0).height, 430.0);
    }

    void theRightHandleTradesGroups() {
        Desktop d;
        d.layOutGrid();
        d.logic.didSelectedItemAtId(0);
        d.logic.onMoveStart(CollageDirection::right, 0);
        QCOMPARE(d.logic.viewModel().dragMode, std::optional<bool>(true));
        // Group 0 grows to 375 + 100 and group 1 shrinks to 375 - 100, keeping the canvas width of
        // 750.
        d.logic.onMoveUpdate(CollageDirection::right, 100);
        QCOMPARE(*d.group(0).width, 475.0);
        QCOMPARE(*d.group(1).width, 275.0);
        QCOMPARE(*d.cell(0).width, 375.0); // cells follow at the next layout pass
        d.logic.onMoveEnd();
        // from the other side: the left handle of cell 2
        d.logic.didSelectedItemAtId(2);
        d.logic.onMoveStart(CollageDirection::left, 0);
        // A positive step moves the border to the right whichever side it is held from, so the
        // selected cell's group shrinks here: 275 - 50 = 225.
        d.logic.onMoveUpdate(CollageDirection::left, 50);
        QCOMPARE(*d.group(0).width, 525.0);
        QCOMPARE(*d.group(1).width, 225.0);
        d.logic.onMoveUpdate(CollageDirection::left, 130); // 95 < 100: refused
        QCOMPARE(*d.group(1).width, 225.0);
    }

    void theMinimumScalesWithTheTemplateWidth() {
        Desktop d;
        // The ratio is written straight into the document; the minimum is worked out from it when
        // needed, so no restart is required.
        d.logic.state().templateEntity->scaleEntity =
            ScaleEntity{1080, 1920, 72, 128, QStringLiteral("9:16")};
        d.logic.onItemSizeChanged(0, {540, 300});
        d.logic.onItemSizeChanged(1, {540, 300});
        d.logic.didSelectedItemAtId(1);
        d.logic.onMoveStart(CollageDirection::top, 0);
        // The top handle of cell 1 is the border it shares with cell 0. Moving it down by 160
        // would leave 300 - 160 = 140.
        d.logic.onMoveUpdate(CollageDirection::top, 160); // cell 1 would be 140 < 144
        QCOMPARE(*d.cell(1).height, 300.0);
        // Exactly 144 passes, so the limit itself is allowed. Cell 0 takes up the 156.
        d.logic.onMoveUpdate(CollageDirection::top, 156); // 144: allowed
        QCOMPARE(*d.cell(1).height, 144.0);
        QCOMPARE(*d.cell(0).height, 456.0);
    }

    // Here group 0 holds a single cell, which has no neighbour inside the group, so its border can
    // only be the one between groups.
    void aOneCellGroupTradesWithTheNextGroup() {
        Desktop d;
        d.logic.onTemplateChanged(CollageTemplateHelper::layoutEntitiesAtImageCount(4)[4],
                                  IndexPath{2, 4}); // 4_5
        d.logic.onParentFlexWidgetSizeChanged(0, {375, 750});
        d.logic.onParentFlexWidgetSizeChanged(1, {375, 750});
        d.logic.didSelectedItemAtId(0);
        d.logic.onMoveStart(CollageDirection::bottom, 0); // a stacked group would trade cells
        QCOMPARE(d.logic.viewModel().dragMode, std::optional<bool>(true));
        // A new start without an end in between simply begins another drag.
        d.logic.onMoveStart(CollageDirection::right, 0);
        d.logic.onMoveUpdate(CollageDirection::right, 25);
        QCOMPARE(*d.group(0).width, 400.0);
        QCOMPARE(*d.group(1).width, 350.0);
    }

    void dragsWithoutASelectionOrNeighbourChangeNothing() {
        Desktop d;
        d.layOutGrid();
        QSignalSpy updates(&d.logic, &Logic::updated);
        // Without a selection the start leaves the drag mode unset, and the update after it finds
        // no drag to carry out.
        d.logic.onMoveStart(CollageDirection::bottom, 0);
        QVERIFY(!d.logic.viewModel().dragMode);
        d.logic.onMoveUpdate(CollageDirection::bottom, 10);
        QCOMPARE(updates.count(), 0);
        // no neighbour above cell 0
        d.logic.didSelectedItemAtId(0);
        // Selecting may send updates of its own, so the count starts afresh for the drags.
        updates.clear();
        d.logic.onMoveStart(CollageDirection::top, 0);
        d.logic.onMoveUpdate(CollageDirection::top, -10);
        // A step that is not a number must not reach the stored sizes, where it would spoil each
        // later sum.
        d.logic.onMoveUpdate(CollageDirection::top, qQNaN());
        QCOMPARE(updates.count(), 0);
        QCOMPARE(*d.cell(0).height, 375.0);
    }

    void selectingAndReselecting() {
        Desktop d;
        auto& vm = d.logic.viewModel();
        // Set beforehand to show that choosing another cell ends crop mode.
        vm.cropMode = true;
        d.logic.didSelectedItemAtId(2);
        QCOMPARE(*vm.selectedId, 2);
        QVERIFY(vm.selectedKey == d.cell(2).key);
        // Selecting a cell moves the menu from 0 to 1, and clearing the focus takes it back to 0.
        QCOMPARE(vm.menuIndex, 1);
        QVERIFY(!vm.cropMode);
        // again: the drawer closes, nothing else changes
        vm.menuIndex = 2;
        // Values that a fresh selection would reset: if tapping the same cell ran the full
        // selection again, the menu would fall back to 1 and crop mode would end.
        vm.cropMode = true;
        vm.drawerOpen = true;
        d.logic.didSelectedItemAtId(2);
        QCOMPARE(vm.menuIndex, 2);
        QVERIFY(vm.cropMode);
        QVERIFY(!vm.drawerOpen);
        // an id naming no cell
        vm.drawerOpen = true;
        // An unknown id keeps cell 2 selected, yet the drawer closes as it does for any tap.
        d.logic.didSelectedItemAtId(42);
        QCOMPARE(*vm.selectedId, 2);
        QVERIFY(!vm.drawerOpen);

        // cropHidden is optional, so it is given a value first; clearing the focus has to turn it
        // to true.
        vm.cropHidden = false;
        d.logic.clearFocus();
        QVERIFY(!vm.selectedId && !vm.selectedKey);
        QCOMPARE(vm.menuIndex, 0);
        QVERIFY(vm.cropHidden.value());
        QVERIFY(!vm.cropMode);
    }

    void replaceImageResetsOpacityAndRotation() {
        Desktop d;
        d.layOutGrid();
        d.logic.didSelectedItemAtId(1);
        // The edit is opened before the angle changes, so the cell's model can note the size it
        // had.
        d.logic.willSetRotation();
        d.logic.setRotation(30);
        d.logic.changeWidgetTransparency(0.5);
        QCOMPARE(*d.cell(1).rotation, 30);
        QCOMPARE(d.logic.getSelectedWidgetRotation(), 30);
        QCOMPARE(d.logic.getSelectedWidgetOpacityAtId(1), 0.5);
        // The cell keeps whole degrees for the panel, while its model keeps radians.
        QVERIFY(near(d.cell(1).key->state().angle, std::numbers::pi / 6, 1e-12));

        d.fakes.picked = picture(QStringLiteral("/tmp/p.png"), 800, 600);
        // replaceImage() is a coroutine, as picking a file takes time; waitFor runs it to its end
        // before the checks.
        testkit::waitFor(d.logic.replaceImage());
        const CollageItemLayoutEntity& c = d.cell(1);
        QCOMPARE(c.imageEntity->path, QStringLiteral("/tmp/p.png"));
        QCOMPARE(*c.imageEntity->width, 800.0);
        // Opacity and rotation are set to 1 and 0, not unset, and the model is brought into line,
        // so the new picture starts upright and opaque.
        QCOMPARE(*c.opacity, 1.0);
        QCOMPARE(*c.rotation, 0);
        QCOMPARE(c.key->state().angle, 0.0);
        QCOMPARE(c.key->state().opacity, 1.0);
        QVERIFY(!c.key->state().cellSize); // fitted anew at the next layout pass
    }

    // Placing a picture from a local path runs at once and keeps the cell's opacity and angle,
    // unlike replaceImage(), which resets both.
    void replaceImageAtFilePathKeepsOpacityAndRotation() {
        Desktop d;
        d.layOutGrid();
        d.logic.didSelectedItemAtId(3);
        d.logic.willSetRotation();
        d.logic.setRotation(45);
        d.logic.changeWidgetTransparency(0.3);
        AssetsEntity asset;
        asset.imgLocalFile = QStringLiteral("/cache/a.jpg");
        asset.width = 1200;
        asset.height = 900;
        d.logic.replaceImageAtFilePath(asset);
        const CollageItemLayoutEntity& c = d.cell(3);
        QCOMPARE(c.imageEntity->path, QStringLiteral("/cache/a.jpg"));
        QCOMPARE(*c.opacity, 0.3);
        QCOMPARE(*c.rotation, 45);
        QCOMPARE(c.key->state().opacity, 0.3);
        // The fit is dropped all the same, since the new picture has other proportions.
        QVERIFY(!c.key->state().cellSize);
    }

    void actionsWithoutASelectionOrUsablePictureChangeNothing() {
        Desktop d;
        d.layOutGrid();
        // A perfectly usable picture, so that the missing selection is the sole reason nothing is
        // placed.
        d.fakes.picked = picture(QStringLiteral("/tmp/p.png"), 800, 600);
        testkit::waitFor(d.logic.replaceImage()); // nothing selected
        d.logic.setRotation(30);
        d.logic.onRotationChangeEnd(30);
        d.logic.changeWidgetTransparency(0.2);
        d.logic.setScale(0.5);
        AssetsEntity asset;
        asset.imgLocalFile = QStringLiteral("/cache/a.jpg");
        asset.width = 10;
        asset.height = 10;
        d.logic.replaceImageAtFilePath(asset);
        for (const auto& [id, c] : d.logic.cells)
            QVERIFY(!c.imageEntity && !c.rotation && !c.opacity);
        // Without a selection the angle reads 0, and an id that names no cell reads as fully
        // opaque, so the panels have values to show.
        QCOMPARE(d.logic.getSelectedWidgetRotation(), 0);
        QCOMPARE(d.logic.getSelectedWidgetOpacityAtId(99), 1.0);

        d.logic.didSelectedItemAtId(0);
        // This file has a path but no width or height. Without them the picture could not be
        // fitted, so the cell stays empty.
        FilesEntity unmeasured;
        unmeasured.file = QStringLiteral("/tmp/x.png");
        d.fakes.picked = unmeasured;
        testkit::waitFor(d.logic.replaceImage());
        d.fakes.picked.reset(); // cancelled
        testkit::waitFor(d.logic.replaceImage());
        // The reverse case: the size is known but there is no local file to show.
        AssetsEntity noCopy;
        noCopy.width = 10;
        noCopy.height = 10;
        d.logic.replaceImageAtFilePath(noCopy);
        QVERIFY(!d.cell(0).imageEntity);

        d.logic.viewModel().cropHidden = false;
        // No angle means that there is nothing to store: the panel goes away and the cell's
        // rotation stays unset.
        d.logic.onRotationChangeEnd(std::nullopt); // only hides the panel
        QVERIFY(d.logic.viewModel().cropHidden.value());
        QVERIFY(!d.cell(0).rotation);
    }

    // The zoom gives 375 * 1.5 = 562.5. During the edit the picture is shown at the size that just
    // covers the turned cell, about 480.6 at 20 degrees, and ending the edit brings back the
    // 562.5.
    void rotationEndRestoresTheSizeBeforeTheEdit() {
        Desktop d;
        d.layOutGrid();
        d.logic.didSelectedItemAtId(0);
        d.logic.setScale(0.5);
        d.logic.willSetRotation();
        d.logic.setRotation(20);
        d.logic.onRotationChangeEnd(20);
        QCOMPARE(*d.cell(0).rotation, 20);
        QCOMPARE(*d.cell(0).key->state().imageSize, QSizeF(562.5, 562.5));
    }

    void gesturesReachOnlyTheSelectedMountedCell() {
        Desktop d;
        d.layOutGrid();
        const QPointF before0 = *d.cell(0).key->state().imageOffset;
        d.logic.onScaleStart(); // nothing selected
        d.logic.onScaleUpdate({2, {}});
        d.logic.onScaleEnd();
        QCOMPARE(*d.cell(0).key->state().imageSize, QSizeF(375, 375));

        d.logic.didSelectedItemAtId(1);
        d.logic.onScaleStart();
        // With no picture the image is as large as the cell, so any pan uncovers an edge. It
        // follows the hand to 20 and glides back to 0 on release.
        d.logic.onScaleUpdate({1, QPointF(0, 20)});
        QCOMPARE(*d.cell(1).key->state().imageOffset, QPointF(0, 20));
        d.logic.onScaleEnd();
        QCOMPARE(*d.cell(1).key->state().imageOffset, QPointF(0, 0));
        QCOMPARE(*d.cell(0).key->state().imageOffset, before0);

        // An unmounted cell is left alone even while selected. Otherwise the pinch by 2, or the
        // zoom step of 1 below, would double it to 750.
        d.cell(1).key->setMounted(false);
        d.logic.onScaleStart();
        d.logic.onScaleUpdate({2, {}});
        QCOMPARE(*d.cell(1).key->state().imageSize, QSizeF(375, 375));
        d.logic.setScale(1);
        QCOMPARE(*d.cell(1).key->state().imageSize, QSizeF(375, 375));
    }

    void bindingRegistersUnderTheBaseType() {
        Get::ScopePtr scope = Get::openScope(QStringLiteral("/desktopCollagePage"), Get::appScopeHandle());
        {
            // Makes the route's scope the current one, so that registering and finding both happen
            // in it. The block leaves it again before the scope is closed.
            Get::Enter in(scope.get());
            DesktopCollageBinding::dependencies();
            // Looked up by the base type, which lets code shared between collage pages find its
            // controller without knowing the desktop class.
            CollageController* first = Get::find<CollageController>();
            DesktopCollageBinding::dependencies(); // registered once per route
            QVERIFY(first && Get::find<CollageController>() == first);
            auto* desktop = qobject_cast<DesktopCollageLogic*>(first);
            QVERIFY(desktop);
            QCOMPARE(desktop->cells.size(), 4u); // onInit ran when it was put
        }
        scope->close();
    }

    void aGroupOfAnUnknownKindIsHarmless() {
        Desktop d;
        CollageLayoutEntity layout = DesktopCollageLogic::startLayout();
        // The kind decides which handles trade cells and which trade groups. A name the controller
        // does not know must still end in a harmless trade.
        layout.children[0].widgetName = QStringLiteral("stack");
        d.logic.onTemplateChanged(layout, IndexPath{2, 0});
        d.layOutGrid();
        d.logic.didSelectedItemAtId(0);
        d.logic.onMoveStart(CollageDirection::bottom, 0);
        d.logic.onMoveUpdate(CollageDirection::bottom, 20); // traded as cells of one group
        QCOMPARE(*d.cell(0).height, 395.0);
        d.logic.onMoveStart(CollageDirection::right, 0);
        // In a column the right handle would trade group widths. Here the two cells of the group
        // trade instead, 375 + 20 and 375 - 20, and the group keeps its 375.
        d.logic.onMoveUpdate(CollageDirection::right, 20); // not "column": also between cells
        QCOMPARE(*d.cell(0).width, 395.0);
        QCOMPARE(*d.cell(1).width, 355.0);
        QCOMPARE(*d.group(0).width, 375.0);
    }

    // Dragging an opacity slider sends many values, so each repaints the one cell rather than the
    // whole page. The value is stored in the cell too, where the panel reads it back.
    void transparencyRepaintsOnlyTheCell() {
        Desktop d;
        d.layOutGrid();
        d.logic.didSelectedItemAtId(0);
        QSignalSpy updates(&d.logic, &Logic::updated);
        QSignalSpy repaint(d.cell(0).key.get(), &CollageBoxModel::changed);
        d.logic.changeWidgetTransparency(0.25);
        QCOMPARE(updates.count(), 0);
        QCOMPARE(repaint.count(), 1);
        QCOMPARE(*d.cell(0).opacity, 0.25);
    }
};
MIVORA_TEST(TestCollageController)
#include "tst_collage_controller.moc"
