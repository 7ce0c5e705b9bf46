/*
 * Drives the panel for position, size and angle over one selected element, and checks what a typed
 * value, a slider move or a switch does to the document, to the frame's copy of the element and to
 * the undo steps. GeometryFixture selects element 0, empties the pending steps and builds the
 * section on the harness's logic and timer, so that a later takeSteps counts only what the test
 * itself did. Typed text reaches the element when its field is left, not while it is typed. The
 * last cases use desktest::EditHarness instead and test the edit menu and the position grid.
 */
#include "order_test_util.h"
#include "page/module/vuvorozo/common_widget/progress_input_widget.h"
#include "page/module/vuvorozo/common_widget/property_switch_widget.h"
#include "page/module/vuvorozo/common_widget/suffix_input_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/common_order_edit_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_menu_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/order_cell_button.h"
#include "page/module/vuvorozo/logic/desk_harness.h"
#include "test_kit.h"
#include "widget/dynamic_box/dynamic_box_harness.h"

#include <numbers>

namespace {
// A harness with one selected element and the section over it.
struct GeometryFixture {
    // Declared before the section, which is built on this harness's logic and timer; members are
    // destroyed in reverse order, so the section goes first.
    boxtest::Harness h;
    std::unique_ptr<CommonOrderEditWidget> section;

    // isShape goes to the section as given and is not derived from e, so a test of a shape has to
    // pass both the shape type and true.
    explicit GeometryFixture(Widgets e, bool isShape = false)
        : h(boxtest::document({std::move(e)})) {
        h.tap(0);
        h.takeSteps();
        EditOrderPanelActions deps;
        // The delay after a slider release runs on the harness's timer, so a test ends it through
        // takeSteps instead of waiting.
        deps.sliderEndTimer = h.timer;
        section = std::make_unique<CommonOrderEditWidget>(*h.logic, isShape, deps);
        section->resize(240, 400);
        section->show();
    }
    // The suffix is the letter shown in the field, so "X" finds the child named "fieldX".
    SuffixInputWidget* field(const QString& suffix) {
        return ordertest::child<SuffixInputWidget>(section.get(), "field" + suffix);
    }
    ProgressInputWidget* angle() { return ordertest::child<ProgressInputWidget>(section.get(), "angleRow"); }
    // Typing and leaving go together here because leaving is what commits. A test that wants
    // uncommitted text calls typeText on the field itself.
    void type(const QString& suffix, const QString& text) {
        field(suffix)->typeText(text);
        ordertest::leave(field(suffix));
    }
};

// The angle is in radians. The fixed id is enough, as each document built from this holds a single
// element.
Widgets geometryElement(WidgetType type, double x, double y, double w, double h, double angle = 0) {
    return boxtest::element(7, type, x, y, w, h, angle);
}
} // namespace

class TstGeometrySection : public QObject {
    Q_OBJECT
private slots:
    // typed → shown → written → steps, for each of the four fields of a text at (12.7, −3.5) 100 × 40.
    void fieldsCommitAsShown_data() {
        // A field shows its number cut towards zero (12.7 as 12, −3.5 as −3) but commits a typed
        // fraction raised to the next whole number. Text equal to what was shown writes nothing,
        // so merely passing through a field can't strip the fraction from the element.
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("written");
        QTest::addColumn<int>("steps");
        // clang-format off
        QTest::newRow("X as shown")          << "X" << "12"     << "12"    << 12.7    << 0;
        QTest::newRow("X 13")                << "X" << "13"     << "13"    << 13.0    << 1;
        // Raised, not rounded: the nearest whole number to 12.2 would be 12.
        QTest::newRow("X ceiling")           << "X" << "12.2"   << "13"    << 13.0    << 1;
        // Raising goes towards plus infinity, so −12.5 becomes −12 and not −13.
        QTest::newRow("X negative ceiling")  << "X" << "-12.5"  << "-12"   << -12.0   << 1;
        QTest::newRow("X 20000")             << "X" << "20000"  << "10000" << 10000.0 << 1;
        // The letters never enter the field, which still shows 12 when left; this then ends like
        // the first row.
        QTest::newRow("X letters")           << "X" << "abc"    << "12"    << 12.7    << 0;
        // A minus alone is no number: the element keeps 12.7, and the field keeps the minus, since
        // no new value comes back to replace it.
        QTest::newRow("X lone minus")        << "X" << "-"      << "-"     << 12.7    << 0;
        QTest::newRow("X empty")             << "X" << ""       << ""      << 12.7    << 0;
        QTest::newRow("Y shown cut to zero") << "Y" << "-3"     << "-3"    << -3.5    << 0;
        // −3.9 is raised to −3, the very number on display, yet it is written: the typed text
        // differs from the shown "-3", and −3 differs from the stored −3.5.
        QTest::newRow("Y raised to its own") << "Y" << "-3.9"   << "-3"    << -3.0    << 1;
        // Sizes have a lower bound of 10, which also catches the negative width below; positions
        // may go below zero.
        QTest::newRow("W 5")                 << "W" << "5"      << "10"    << 10.0    << 1;
        QTest::newRow("W 10.1")              << "W" << "10.1"   << "11"    << 11.0    << 1;
        QTest::newRow("W 20000")             << "W" << "20000"  << "10000" << 10000.0 << 1;
        QTest::newRow("W negative")          << "W" << "-5"     << "10"    << 10.0    << 1;
        QTest::newRow("H point")             << "H" << "."      << "."     << 40.0    << 0;
        // clang-format on
    }
    void fieldsCommitAsShown() {
        QFETCH(QString, suffix);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, written);
        QFETCH(int, steps);
        GeometryFixture f(geometryElement(WidgetType::text, 12.7, -3.5, 100, 40));
        f.type(suffix, typed);
        const Widgets& e = f.h.at(0);
        // Picks the property that belongs to the typed field; whatever is not X, Y or W is read as
        // the height.
        const double value = suffix == "X" ? e.x : suffix == "Y" ? e.y : suffix == "W" ? e.width : e.height;
        QCOMPARE(value, written);
        QCOMPARE(f.h.takeSteps(), steps);
        // the frame's copy follows the element
        QCOMPARE(f.h.s().selectBox->x, e.x);
        QCOMPARE(f.h.s().selectBox->width, e.width);
        QCOMPARE(f.field(suffix)->text(), shown);
    }

    // Widening an image scales it as a whole. From 200 to 400 the factor is 2, so the height goes
    // from 100 to 200, the picture inside from 240 × 100 to 480 × 200 and its offset from −20 to
    // −40. Without the last two the visible cut-out would shift.
    void imageKeepsItsPictureInPlace() {
        Widgets e = geometryElement(WidgetType::image, 0, 0, 200, 100);
        e.imageWidget->width = 240;
        e.imageWidget->height = 100;
        e.imageWidget->dx = -20;
        GeometryFixture f(e);
        f.type("W", "400");
        const Widgets& img = f.h.at(0);
        QCOMPARE(img.width, 400.0);
        QCOMPARE(img.height, 200.0);
        QCOMPARE(*img.imageWidget->width, 480.0);
        QCOMPARE(*img.imageWidget->height, 200.0);
        QCOMPARE(*img.imageWidget->dx, -40.0);
        // dy was not set above; the fallback of −1 makes the check fail unless the resize has left
        // a real 0 there.
        QCOMPARE(img.imageWidget->dy.value_or(-1), 0.0);
        QCOMPARE(f.h.takeSteps(), 1);
    }

    void angleSliderAndField() {
        GeometryFixture f(geometryElement(WidgetType::text, 0, 0, 100, 40));
        // 359.4 is raised to 360 before it wraps. Rounding to the nearest degree would stop at
        // 359.
        f.section->angleChanged(359.4); // 360° is stored as 0
        QCOMPARE(f.h.at(0).rotationAngle, 0.0);
        QCOMPARE(f.h.takeSteps(), 0);
        QCOMPARE(f.angle()->field()->text(), QString("0.0"));

        f.angle()->field()->typeText("29");
        ordertest::leave(f.angle()->field());
        // The field speaks degrees and the element radians: 29° is stored as about 0.506.
        QCOMPARE(f.h.at(0).rotationAngle, 29 * std::numbers::pi / 180);
        QCOMPARE(f.h.takeSteps(), 1);
        QCOMPARE(f.angle()->field()->text(), QString("29.0"));
    }

    // A rotation of whole degrees shows exactly that number; a fraction of a degree shows raised.
    // A step of the slider shows in the angle row alone; the section is not built again for it.
    void angleShowsItsOwnWholeDegrees() {
        GeometryFixture f(geometryElement(WidgetType::text, 0, 0, 100, 40));
        // Taken after the fixture has built the section, so the later comparison sees only builds
        // caused by the slider steps.
        const int builds = f.section->buildCount();
        // Each angle goes through radians and back, which can end a hair above the whole number. A
        // plain raise would then show 11.0 for 10, so every tenth degree up to 350 is tried.
        for (int d = 10; d < 360; d += 10) {
            f.section->angleChanged(d);
            QCOMPARE(f.angle()->field()->text(), QString::number(d) + ".0");
        }
        QCOMPARE(f.section->buildCount(), builds);
        // 0.01 rad is about 0.57°, which shows raised as 1.0. The edit goes past the slider, hence
        // the explicit rebuild before the row is read.
        QVERIFY(f.h.logic->editSelected([](Widgets& w) { w.rotationAngle = 0.01; }));
        f.section->rebuild();
        QCOMPARE(f.angle()->field()->text(), QString("1.0"));
    }

    // A drag on the angle slider writes every move and takes one step, after the release.
    void angleDragTakesOneStep() {
        GeometryFixture f(geometryElement(WidgetType::text, 0, 0, 100, 40));
        PropertySlider* s = f.angle()->slider();
        QTest::mousePress(s, Qt::LeftButton, {}, QPoint(10, 12));
        for (int x = 11; x < 50; ++x)
            QTest::mouseMove(s, QPoint(x, 12));
        QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(50, 12));
        QVERIFY(f.h.at(0).rotationAngle > 0);
        // Two calls are needed. The first runs the delay that follows the release, and only its
        // callback puts the undo step in the queue for the second.
        QCOMPARE(f.h.takeSteps(), 1); // the end timer
        QCOMPARE(f.h.takeSteps(), 1); // its step
    }

    void typingSurvivesARebuild() {
        GeometryFixture f(geometryElement(WidgetType::text, 12.7, 0, 100, 40));
        // Not left on purpose: 55 is in the field only, while the element still holds 12.7.
        f.field("X")->typeText("55");
        // The refresh hands the field the same value as before, so the typing stays.
        f.h.logic->announce(DynamicBoxLogic::Refresh::selection | DynamicBoxLogic::Refresh::history);
        QCOMPARE(f.field("X")->text(), QString("55"));
        // a value changed elsewhere replaces it
        QVERIFY(f.h.logic->editSelected([](Widgets& w) { w.x = 80; }));
        f.h.logic->announce(DynamicBoxLogic::Refresh::history);
        QCOMPARE(f.field("X")->text(), QString("80"));
    }

    // "快捷编辑" and "不可选中" take no step, yet the card counts as changed and the draft follows.
    void switchesTakeNoStepButKeepTheChange() {
        GeometryFixture f(geometryElement(WidgetType::text, 0, 0, 100, 40));
        // The baseline is taken after the fixture's own work; each of the two taps below must then
        // add exactly one draft.
        const std::size_t drafts = f.h.drafts.size();
        QVERIFY(!f.h.logic->isDocumentChanged());
        ordertest::child<PropertySwitchWidget>(f.section.get(), "switchQuickEdit")->tap();
        ordertest::child<PropertySwitchWidget>(f.section.get(), "switchEnable")->tap();
        QVERIFY(f.h.at(0).isQuickEdit);
        QVERIFY(!f.h.at(0).isEnable);
        QCOMPARE(f.h.takeSteps(), 0);
        QVERIFY(f.h.logic->isDocumentChanged());
        QCOMPARE(f.h.drafts.size(), drafts + 2);
        const Json& w = f.h.drafts.back()["data"]["widgets"][0];
        QCOMPARE(w["isQuickEdit"].get<bool>(), true);
        QCOMPARE(w["isEnable"].get<bool>(), false);
        // This switch shows the opposite of the flag: it is on while isEnable is false.
        QVERIFY(ordertest::child<PropertySwitchWidget>(f.section.get(), "switchEnable")->value());
    }

    void shapeSectionIsReadOnlyInSize() {
        GeometryFixture f(geometryElement(WidgetType::shape, 0, 0, 100, 40), true);
        QVERIFY(!f.field("W")->isEnabled());
        QVERIFY(!f.field("H")->isEnabled());
        // With isShape set the section has no switch row at all, not merely a disabled one.
        QVERIFY(!f.section->findChild<PropertySwitchWidget*>());
    }

    // Tab from the last field of the section comes back to its first.
    void tabWrapsInsideTheSection() {
        GeometryFixture f(geometryElement(WidgetType::text, 0, 0, 100, 40));
        auto* scope = ordertest::child<FocusScopeBox>(f.section.get(), "geometryScope");
        const QList<QWidget*> chain = scope->focusChain();
        // Five stops: the four number fields and, last, the field of the angle row.
        QCOMPARE(chain.size(), 5);
        QCOMPARE(chain.first(), static_cast<QWidget*>(f.field("X")));
        QCOMPARE(chain.last(), static_cast<QWidget*>(f.angle()->field()));
        f.angle()->field()->setFocus();
        QTest::keyClick(f.angle()->field(), Qt::Key_Tab);
        // focusWidget gives the child that last received setFocus, so the check does not depend on
        // the window being active.
        QCOMPARE(scope->focusWidget(), static_cast<QWidget*>(f.field("X")));
        // Enter in the angle field moves on the same way
        f.angle()->field()->setFocus();
        QTest::keyClick(f.angle()->field(), Qt::Key_Return);
        QCOMPARE(scope->focusWidget(), static_cast<QWidget*>(f.field("X")));
    }

    void lockItemReadsUnlockInRed() {
        desktest::EditHarness h(desktest::spaceCard(
            TemplateType::card,
            desktest::cardWith({boxtest::element(1, WidgetType::image, 0, 0, 100, 100)})));
        h.tap(0);
        QVERIFY(h.logic->editSelected([](Widgets& w) { w.isLock = true; }));
        QWidget host;
        // The label and tint come from the element's state when the menu is built, so the lock is
        // set before this line and a second menu is built after the click.
        QWidget* grid = editMenuWidget(h.s().imageEditMenu, &h.at(0), *h.logic, &host);
        auto* lock = ordertest::child<OrderCellButton>(grid, "menu:lock");
        QCOMPARE(lock->text(), QString("解锁"));
        QCOMPARE(lock->tint(), std::optional<QColor>(QColor(0xDF, 0x00, 0x00)));
        lock->click();
        QVERIFY(!h.at(0).isLock);
        // The frame holds its own copy of the lock, which has to be cleared along with the
        // element's.
        QVERIFY(!h.s().selectBox->isLock);
        QCOMPARE(h.takeSteps(), 0);
        QWidget* again = editMenuWidget(h.s().imageEditMenu, &h.at(0), *h.logic, &host);
        QCOMPARE(ordertest::child<OrderCellButton>(again, "menu:lock")->text(), QString("锁定"));
    }

    void menusPaintedOutOfSightLeaveNothingBehind() {
        desktest::EditHarness h(desktest::spaceCard(
            TemplateType::card,
            desktest::cardWith({boxtest::element(1, WidgetType::image, 0, 0, 100, 100)})));
        const int windows = int(QApplication::topLevelWidgets().size());
        // An empty list and a null pointer among the menus must both be accepted.
        const std::vector<MenuEntity> none;
        warmEditMenus({&h.s().textEditMenu, &none, nullptr, &h.s().imageEditMenu}, *h.logic);
        QCOMPARE(int(QApplication::topLevelWidgets().size()), windows);
        // Nothing was tapped in this test, so warming the menus must not leave a selection either.
        QCOMPARE(h.s().validSelectIndex(), -1);
        QCOMPARE(h.takeSteps(), 0);
    }

    void positionGridCentresHorizontally() {
        desktest::EditHarness h(desktest::spaceCard(
            TemplateType::card,
            desktest::cardWith({boxtest::element(1, WidgetType::image, 20, 30, 300, 100)})));
        h.tap(0);
        h.takeSteps();
        QWidget host;
        QWidget* grid = positionSettingWidget(*h.logic, &host);
        QCOMPARE(positionList().size(), std::size_t(6));
        QCOMPARE(positionList()[1].icon, QString("assets/images/svg/card/icon_position_center_v.svg"));
        QCOMPARE(positionList()[4].icon, QString("assets/images/svg/card/icon_position_center_h.svg"));
        ordertest::child<OrderCellButton>(grid, "position:水平居中")->click();
        // The left edge goes to 350, which puts the middle of the 300 wide image at 350 + 150 =
        // 500; y stays as it was.
        QCOMPARE(h.at(0).x, 350.0);
        QCOMPARE(h.at(0).y, 30.0);
        QCOMPARE(h.takeSteps(), 1);
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the generated .moc has to be included
// after it.
MIVORA_TEST(TstGeometrySection)
#include "tst_geometry_section.moc"
