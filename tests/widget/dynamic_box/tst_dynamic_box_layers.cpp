/*
 * Checks what the layer commands do to the element list: copying, deleting, changing the order,
 * nudging, flipping, aligning and setting opacity. The tests select an element or form a group,
 * run a command, and compare the list, the selection and the number of steps that takeSteps lets
 * fire. A refused command, or one with nothing to do, has to leave the list as it was and take no
 * step. The list runs from the bottom layer to the top one, and new copies go to its end. The
 * clock is fixed for each test, because the ids of copies are made from it.
 */
#include "dynamic_box_harness.h"
#include "test_kit.h"
#include "test_wait.h"

#include "common/utils/clock.h"

#include <QFile>

using namespace boxtest;

namespace {
// The size of 20 by 10 is what the expected centre points below are worked out from.
Widgets text(qint64 id, double x = 0, double y = 0) {
    return element(id, WidgetType::text, x, y, 20, 10);
}
Widgets video(qint64 id, const QString& file = {}) {
    Widgets w = element(id, WidgetType::video, 0, 0, 160, 90);
    w.videoWidget->videoLocalFile = file;
    return w;
}
std::vector<qint64> ids(Harness& h) {
    std::vector<qint64> out;
    for (const WidgetRef& w : h.s().widgetList())
        out.push_back(w->id);
    return out;
}
void group(Harness& h, std::vector<qint64> members) {
    h.s().documentScale = 1;
    // The marks are found by id, so the given members must be in the card, at whatever place.
    for (qint64 id : members)
        h.edit(h.s().indexOfId(id)).isMoveSelect = true;
    h.logic->onPanEndCanvas(); // forms the group from the marks
}
} // namespace

class TstDynamicBoxLayers : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // A fixed time makes the ids of copies predictable: a single copy gets exactly this
        // number, and group members get the numbers after it.
        Clock::setSource([] { return qint64(1'700'000'000'000); });
    }
    // The source is shared by the whole process, so it is taken away again after each test.
    void cleanup() { Clock::setSource({}); }

    void copyingOneElementPlacesItOffsetAndSelectsIt() {
        Harness h(document({text(1, 10, 30), video(2), video(3), video(4), video(5), video(6)}));
        h.logic->selectItemAddBorder(0);
        testkit::waitFor(h.logic->copyLayer());
        QCOMPARE(h.s().widgetList().size(), std::size_t(7)); // a text beside 5 videos is fine
        const Widgets& copy = h.at(6);
        QCOMPARE(copy.id, qint64(1'700'000'000'000));
        // The copy lies 20 to the right of and 20 below its source, so (10, 30) becomes (30, 50).
        QCOMPARE(copy.x, 30.0);
        QCOMPARE(copy.y, 50.0);
        QCOMPARE(copy.textWidget->content, h.at(0).textWidget->content);
        // The fifth point is the centre of the copy: 30 + 20 / 2 = 40 and 50 + 10 / 2 = 55. It has
        // to be worked out anew, since the source's point would still lie at (20, 35).
        QCOMPARE((*copy.cornerPoint)[4], (std::vector<double>{40, 55}));
        QCOMPARE(h.s().selectIndex, 6);
        QCOMPARE(h.takeSteps(), 1);

        // Now a video is selected, and a sixth one would pass the limit. The copy is refused with
        // a message, and neither the list nor the history changes.
        h.logic->selectItemAddBorder(1);
        testkit::waitFor(h.logic->copyLayer());
        QCOMPARE(h.toasts, QStringList{"视频数量不能超过5个"});
        QCOMPARE(h.s().widgetList().size(), std::size_t(7));
        QCOMPARE(h.takeSteps(), 0);
    }

    void aCopiedVideoPlaysAndNamesItsOwnFile() {
        Harness h;
        const QString source = h.dir.filePath("clip.mp4");
        {
            // The file closes at the end of this scope, so its bytes are on disk before the copy
            // is made.
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("frames");
        }
        // The card is set after the harness exists, because the clip lies in the harness's own
        // folder. initData then has to run for the new card before its element can be selected.
        h.s().templateInfo = document({video(2, source)});
        h.logic->initData();
        h.logic->selectItemAddBorder(0);
        testkit::waitFor(h.logic->copyLayer());
        QCOMPARE(h.s().widgetList().size(), std::size_t(2));
        const Widgets& copy = h.at(1);
        // Taken by value, as the path is still needed after the editor has been closed.
        const QString copied = *copy.videoWidget->videoLocalFile;
        QVERIFY(copied != source);
        QVERIFY(copied.startsWith(h.dir.filePath("video/")) && copied.endsWith(".mp4"));
        QFile f(copied);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("frames"));
        // Closed before the editor has to delete the file, which Windows would refuse while it is
        // open.
        f.close();
        auto controller = h.logic->getVideoEditorController(copy.id);
        QVERIFY(controller);
        // The copy's player opens the copied file and not the source, so removing one of them
        // doesn't affect the other.
        QCOMPARE(controller->file(), copied);
        QCOMPARE(h.videos.back()->initAspectRatio, std::optional<double>(160.0 / 90));
        QCOMPARE(h.takeSteps(), 1);

        // The copy was never uploaded: closing removes it and keeps the user's file.
        h.logic->onClose();
        QVERIFY(!QFile::exists(copied));
        QVERIFY(QFile::exists(source));
    }

    void aVideoThatCannotBeCopiedChangesNothing() {
        Harness h(document({video(2, "/nonexistent/clip.mp4")}));
        h.logic->selectItemAddBorder(0);
        testkit::waitFor(h.logic->copyLayer());
        // When the file can't be copied, no element, no player and no step may be left behind for
        // it.
        QCOMPARE(h.s().widgetList().size(), std::size_t(1));
        QCOMPARE(h.s().videoControllers.size(), std::size_t(1));
        QCOMPARE(h.takeSteps(), 0);
    }

    void groupCopyRespectsTheVideoLimit() {
        Harness h(document({video(1), video(2), video(3), video(4)}));
        group(h, {1, 2});
        // Four videos and two more would make six, so the group is refused as a whole instead of
        // being copied in part. It also stays selected.
        testkit::waitFor(h.logic->copyLayer());
        QCOMPARE(h.toasts, QStringList{"视频数量不能超过5个"});
        QCOMPARE(h.s().widgetList().size(), std::size_t(4));
        QCOMPARE(h.s().groupList, (std::vector<qint64>{1, 2}));
        QCOMPARE(h.takeSteps(), 0);
    }

    void groupCopyGetsItsOwnIdsAndLayout() {
        Harness h(document({text(1, 0, 0), text(2, 40, 0)}));
        group(h, {1, 2});
        // Taken by value, because copying the group puts a new box in the place of this one.
        const Widgets boxBefore = *h.s().selectBox;
        testkit::waitFor(h.logic->copyLayer());
        const qint64 now = 1'700'000'000'000;
        // Members are numbered from one past the clock's time, in the order of their sources, so
        // that ids made in the same instant still differ.
        QCOMPARE(ids(h), (std::vector<qint64>{1, 2, now + 1, now + 2}));
        QCOMPARE(h.s().groupList, (std::vector<qint64>{now + 1, now + 2}));
        // The marks move from the sources to the copies. If they stayed on both, the next group
        // formed from the marks would hold all four.
        QVERIFY(!h.at(0).isMoveSelect && !h.at(1).isMoveSelect);
        QVERIFY(h.at(2).isMoveSelect && h.at(3).isMoveSelect);
        QCOMPARE(h.at(3).x, 60.0);
        QCOMPARE(h.s().selectBox->x, boxBefore.x + 20);
        QCOMPARE(h.takeSteps(), 1);

        // Turning the copy places its members as turning the source moved by 20 would.
        Harness reference(document({text(1, 20, 20), text(2, 60, 20)}));
        // The same two texts, already standing 20 further right and down, form the group to
        // compare with.
        group(reference, {1, 2});
        for (Harness* g : {&h, &reference}) {
            Widgets turned = *g->s().selectBox;
            turned.rotationAngle = std::numbers::pi / 2;
            g->logic->valueChangeGroupSave(turned);
        }
        // The copies stand at 2 and 3 in their card, the reference texts at 0 and 1 in theirs.
        // Copies that still turned by the layout of their sources would come out 20 off.
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(h.at(2 + i).x, reference.at(i).x);
            QCOMPARE(h.at(2 + i).y, reference.at(i).y);
        }
    }

    void deleteRemovesTheSelectionOrTheGroup() {
        Harness h(document({text(1), text(2), text(3), text(4)}));
        h.logic->selectItemAddBorder(1);
        h.logic->deleteLayer();
        QCOMPARE(ids(h), (std::vector<qint64>{1, 3, 4}));
        QCOMPARE(h.s().selectIndex, -1);
        QVERIFY(!h.s().selectBox);
        QCOMPARE(h.takeSteps(), 1);

        // Index and group are separate kinds of selection, so deleting is checked for both. The
        // whole group goes in a single step.
        group(h, {1, 4});
        h.logic->deleteLayer();
        QCOMPARE(ids(h), (std::vector<qint64>{3}));
        QVERIFY(h.s().groupList.empty());
        QCOMPARE(h.takeSteps(), 1);

        h.logic->deleteLayer(); // nothing selected
        QCOMPARE(ids(h), (std::vector<qint64>{3}));
        QCOMPARE(h.takeSteps(), 0);
    }

    void zOrderMoves_data() {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("move");
        QTest::addColumn<std::vector<qint64>>("order");
        // The selection has to follow the moved element: taking the bottom one to the top changes
        // the index from 0 to 2. Moves that are already at their end give 0 steps.
        QTest::addColumn<int>("selectIndex");
        QTest::addColumn<int>("steps");
        using Ids = std::vector<qint64>;
        QTest::newRow("bottom to top") << 0 << "top" << Ids{2, 3, 1} << 2 << 1;
        QTest::newRow("up") << 0 << "up" << Ids{2, 1, 3} << 1 << 1;
        QTest::newRow("up at the top") << 2 << "up" << Ids{1, 2, 3} << 2 << 0;
        QTest::newRow("down") << 2 << "down" << Ids{1, 3, 2} << 1 << 1;
        QTest::newRow("down at the bottom") << 0 << "down" << Ids{1, 2, 3} << 0 << 0;
        QTest::newRow("to the bottom") << 2 << "bottom" << Ids{3, 1, 2} << 0 << 1;
    }
    void zOrderMoves() {
        QFETCH(int, selected);
        QFETCH(QString, move);
        QFETCH(std::vector<qint64>, order);
        QFETCH(int, selectIndex);
        QFETCH(int, steps);
        Harness h(document({text(1), text(2), text(3)}));
        h.logic->selectItemAddBorder(selected);
        if (move == "top")
            h.logic->itemTopMove();
        else if (move == "up")
            h.logic->itemUpMove();
        else if (move == "down")
            h.logic->itemDownMove();
        else
            h.logic->itemBottomMove();
        QCOMPARE(ids(h), order);
        QCOMPARE(h.s().selectIndex, selectIndex);
        QCOMPARE(h.takeSteps(), steps);
    }

    void layerListDragsReorderTheElements() {
        // The layer list shows the top element first, so rows count against the element order.
        // With 4 elements, row 0 is element 4 - 1 - 0 = 3. The drop position still counts the
        // dragged row, so 4 means row 3 once it is taken out, and that is element place 0.
        QCOMPARE(DynamicBoxLogic::listOrderFromDisplay(4, 0, 4), std::make_optional(std::make_pair(3, 0)));
        QCOMPARE(DynamicBoxLogic::listOrderFromDisplay(4, 3, 0), std::make_optional(std::make_pair(0, 3)));
        QCOMPARE(DynamicBoxLogic::listOrderFromDisplay(4, 1, 2), std::nullopt); // dropped where it was
        // Rows run from 0 to 3, so there is no row 4 to drag and no move results.
        QCOMPARE(DynamicBoxLogic::listOrderFromDisplay(4, 4, 0), std::nullopt);

        Harness h(document({text(1), text(2), text(3), text(4)}));
        // The top element goes to the bottom and becomes the selected one, with one update and one
        // step.
        h.logic->updateListOrder(3, 0);
        QCOMPARE(ids(h), (std::vector<qint64>{4, 1, 2, 3}));
        QCOMPARE(h.s().selectIndex, 0);
        QCOMPARE(h.updates, 1);
        QCOMPARE(h.takeSteps(), 1);
        // A target outside the list is ignored and takes no step.
        h.logic->updateListOrder(0, 9);
        QCOMPARE(h.takeSteps(), 0);
    }

    void nudgesMoveTheElementOrTheWholeGroup() {
        Harness h(document({text(1, 10, 10), text(2, 50, 10), text(3, 0, 0)}));
        h.logic->selectItemAddBorder(2);
        h.edit(2).isLock = true; // nudges ignore the lock
        h.logic->rightShift();
        h.logic->rightShift();
        h.logic->rightShift();
        h.logic->topShift();
        // A nudge is 2 units: three to the right give 6, and one up gives -2. Each of them takes
        // its own step.
        QCOMPARE(h.at(2).x, 6.0);
        QCOMPARE(h.at(2).y, -2.0);
        QCOMPARE(h.takeSteps(), 4);

        group(h, {1, 2});
        const double boxX = h.s().selectBox->x;
        h.logic->leftShift();
        h.logic->downShift();
        // Both members and the group's box move by the same 2, which keeps the box around them.
        // Two nudges give two steps, however many members the group has.
        QCOMPARE(h.at(0).x, 8.0);
        QCOMPARE(h.at(1).x, 48.0);
        QCOMPARE(h.at(0).y, 12.0);
        QCOMPARE(h.at(1).y, 12.0);
        QCOMPARE(h.s().selectBox->x, boxX - 2);
        QCOMPARE(h.takeSteps(), 2);
    }

    void flipsToggleFromTheGivenRecord() {
        Harness h(document({text(1)}));
        h.logic->selectItemAddBorder(0);
        // The current record is passed anew at each call, so the first flip turns flipX on and the
        // third turns it off again.
        h.logic->horizontalFlip(h.at(0));
        h.logic->verticalFlip(h.at(0));
        QVERIFY(h.at(0).flipX && h.at(0).flipY);
        h.logic->horizontalFlip(h.at(0));
        QVERIFY(!h.at(0).flipX);
        QCOMPARE(h.takeSteps(), 3);
    }

    void alignmentFollowsTheFirstMarkedText() {
        Harness h(document({text(1, 10, 5), element(9, WidgetType::image, 0, 0, 5, 5), text(2, 50, 15),
                            text(3, 90, 25), text(4, 70, 35)}));
        h.logic->xAlignment(); // nothing marked
        QCOMPARE(h.takeSteps(), 0);
        // Marks the texts with ids 1, 2 and 3. The first of them in list order, at (10, 5), sets
        // the line for the others, while the unmarked text at 70 stays where it is.
        for (int i : {0, 2, 3})
            h.edit(i).isBatchEditSelect = true;
        h.logic->xAlignment();
        QCOMPARE(h.at(0).x, 10.0);
        QCOMPARE(h.at(2).x, 10.0);
        QCOMPARE(h.at(3).x, 10.0);
        QCOMPARE(h.at(4).x, 70.0);
        h.logic->yAlignment();
        QCOMPARE(h.at(3).y, 5.0);
        // One step for each alignment, not one for each text it moved.
        QCOMPARE(h.takeSteps(), 2);
    }

    void opacityTakesNoStepOfItsOwn() {
        Harness h(document({text(1)}));
        h.logic->selectItemAddBorder(0);
        // Three changes as a drag would send them. They take no step, so undo returns to the state
        // before the drag and not to the 0.7 in between.
        for (int percent : {90, 70, 40})
            h.logic->updateWidgetTransparency(percent / 100.0);
        h.logic->saveStepNode(); // the slider's end
        QCOMPARE(h.at(0).opacity, 0.4);
        QCOMPARE(h.takeSteps(), 1);
    }
};

MIVORA_TEST(TstDynamicBoxLayers)
#include "tst_dynamic_box_layers.moc"
