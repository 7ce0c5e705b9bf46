/*
 * Drives edits of a card's elements through the controller and checks three things after them:
 * what was announced, what the undo steps hold and what the live card holds. An edit changes an
 * element in place. A step asked for by the edit is stored later, when takeSteps lets its timer
 * fire, and that is when the history and the changed element are announced by id. Recorder
 * collects these announcements, and OpacityPanel turns them into refilled sections, so the tests
 * see both the signals and their effect on real widgets. Recorders and baseline counts are set up
 * after the preparing steps, so that these don't count.
 */
#include "../../common/utils/home_sandbox.h"
#include "common/base/page.h"
#include "common/utils/file_utils.h"
#include "dynamic_box_harness.h"
#include "res/theme_config.h"
#include "test_kit.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QVBoxLayout>

using namespace boxtest;

namespace {
using Edit = DynamicBoxLogic::Edit;

// Everything a controller announced: element refreshes, frame refreshes and update() ids.
struct Recorder {
    std::vector<qint64> elements;
    std::vector<qint64> boxes;
    std::vector<QStringList> updates;
    // The callbacks hold this object and the state by address, so a recorder must stay where it
    // was built for as long as the controller announces anything. What was announced before
    // construction is not seen.
    explicit Recorder(Harness& h) {
        DynamicBoxState& s = h.s();
        // The refresh ids are observable values rather than signals with an argument, so the
        // callback reads the current value at the moment it is told of a change.
        s.widgetRefreshId.listen(h.logic.get(),
                                 [this, &s] { elements.push_back(s.widgetRefreshId.value()); });
        s.boxRefreshId.listen(h.logic.get(), [this, &s] { boxes.push_back(s.boxRefreshId.value()); });
        QObject::connect(h.logic.get(), &Logic::updated, h.logic.get(),
                         [this](const QStringList& ids) { updates.push_back(ids); });
    }
    void clear() {
        elements.clear();
        boxes.clear();
        updates.clear();
    }
};

// A panel as the editor's panels are made: the selected element's opacity as a slider and its
// number, the menus, the undo button; each part in its own section, inputs kept.
class OpacityPanel : public Page {
    Q_OBJECT
public:
    // The controller is kept by reference and has to outlive the panel. In the drag test the
    // window that owns the panel is declared after the harness and so goes first.
    OpacityPanel(DynamicBoxLogic& logic, qint64 id)
        : m_logic(logic)
        , m_id(id) {
        setLogic(&logic);
    }
    // QPointer turns null when its widget is deleted, so comparing it with a pointer taken earlier
    // shows whether a refill kept the widget or replaced it.
    QPointer<QSlider> slider;
    QPointer<QLineEdit> number;
    QPointer<QLabel> undo;

protected:
    void build() override {
        const DynamicBoxState& s = m_logic.dynamicBoxState();
        auto* lay = new QVBoxLayout(this);
        // This part hangs on the selection key, which an opacity step does not announce. The drag
        // test counts its builds to show that it is left alone.
        lay->addWidget(section(s.selectionKey, this, [](QWidget* host) {
            auto* l = new QVBoxLayout(host);
            l->addWidget(new QLabel(QStringLiteral("图层"), host));
        }));
        // Runs again whenever the element's key is announced, so it reads the state afresh and
        // must not rely on anything worked out during an earlier fill.
        lay->addWidget(section(s.elementKey(m_id), this, [this](QWidget* host) {
            const DynamicBoxState& s = m_logic.dynamicBoxState();
            auto* l = new QHBoxLayout(host);
            // Asking for the input by name gives back the one made earlier instead of a new one,
            // which is how it survives a refill in the middle of a drag. The range is set in the
            // factory, since it belongs to making the slider and not to filling it.
            slider = keep(QStringLiteral("opacity"), host, [](QWidget* p) {
                auto* w = new QSlider(Qt::Horizontal, p);
                w->setRange(0, 100);
                return w;
            });
            number = keep(QStringLiteral("opacityText"), host, [](QWidget* p) { return new QLineEdit(p); });
            // An element that is no longer in the list shows as 0 instead of being read at a
            // negative index. Rounding matters because opacity is a fraction: 0.29 * 100 comes out
            // slightly below 29 in floating point, and plain truncation would show 28.
            const int i = s.indexOfId(m_id);
            const int value = i >= 0 ? int(std::lround(s.widgetList()[std::size_t(i)]->opacity * 100)) : 0;
            // While the handle is held down, the user's hand decides the position, so the refill
            // leaves the slider alone.
            if (!slider->isSliderDown()) {
                // Without the blocker, setValue would emit valueChanged, and a listener like the
                // one in the drag test would take the refill for a new edit and ask for another
                // step.
                const QSignalBlocker quiet(slider);
                slider->setValue(value);
            }
            // The number is written even during a drag, as it has to follow the handle.
            number->setText(QString::number(value));
            l->addWidget(slider);
            l->addWidget(number);
        }));
        lay->addWidget(section(s.historyKey, this, [this](QWidget* host) {
            auto* l = new QVBoxLayout(host);
            // The label is new at each fill, unlike the inputs. Undo is offered from index 1 on,
            // because at index 0 there is no earlier step to go back to.
            undo = new QLabel(m_logic.dynamicBoxState().stepIndex.value() > 0 ? QStringLiteral("撤销")
                                                                              : QStringLiteral("-"),
                              host);
            l->addWidget(undo);
        }));
    }

private:
    DynamicBoxLogic& m_logic;
    qint64 m_id;
};

// Returns the first font found, or an empty string on a machine without any in that folder. The
// caller then skips its font checks instead of failing.
QString someFontFile() {
    QDirIterator it(QStringLiteral("/usr/share/fonts"), {QStringLiteral("*.ttf"), QStringLiteral("*.otf")},
                    QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}
} // namespace

class TstDynamicBoxEdits : public QObject {
    Q_OBJECT
private slots:
    // The theme colour is shared by the whole process, so it is reset after each test and not just
    // after the one that changes it.
    void cleanup() { ThemeConfig::resetThemeColor(); }

    void anEditRefreshesThatElementAndTakesOneStep() {
        Harness h(document({element(1, WidgetType::text, 0, 0, 10, 10),
                            element(2, WidgetType::shape, 50, 0, 10, 10),
                            element(3, WidgetType::image, 90, 0, 10, 10)}));
        // Stores a baseline step, so that the next one has something to be compared with.
        h.logic->saveStepNode();
        QCOMPARE(h.takeSteps(), 1);
        // Taken by value: storing the next step may move the list's contents, and a reference into
        // it would then dangle.
        const CardTemplateEntity first = h.s().stepList.back();
        Recorder r(h);

        QVERIFY(h.logic->editElement(
            2, [](Widgets& e) { e.x = 60; }, Edit::step));
        QCOMPARE(r.elements, std::vector<qint64>{2});
        QVERIFY(r.updates.empty()); // nothing but the element until the step
        QCOMPARE(h.takeSteps(), 1);
        // The step announces the history and the one element it changed, nothing else.
        QCOMPARE(r.updates, std::vector<QStringList>{(QStringList{h.s().historyKey, h.s().elementKey(2)})});
        const CardTemplateEntity& step = h.s().stepList.back();
        QCOMPARE(step.widgets[1]->x, 60.0);
        // Elements that did not change are shared between neighbouring steps. Element 2 alone has
        // its own storage, so the older step still reads 50 after the edit to 60.
        QVERIFY(step.widgets[0].sharesWith(first.widgets[0]));
        QVERIFY(step.widgets[2].sharesWith(first.widgets[2]));
        QCOMPARE(first.widgets[1]->x, 50.0);

        r.clear();
        // A quiet edit still changes the element and reports success, but it neither refreshes the
        // element nor asks for a step.
        QVERIFY(h.logic->editElement(
            3, [](Widgets& e) { e.opacity = 0.5; }, Edit::quiet));
        QVERIFY(r.elements.empty());
        QCOMPARE(h.takeSteps(), 0);
        bool ran = false;
        // An unknown id returns false before the callback runs, so a callback can count on getting
        // a real element.
        QVERIFY(!h.logic->editElement(
            99, [&](Widgets&) { ran = true; }, Edit::step));
        QVERIFY(!ran);
        QVERIFY(!h.logic->editSelected([&](Widgets&) { ran = true; })); // nothing selected
        QVERIFY(!ran);
        QCOMPARE(h.takeSteps(), 0);
    }

    void aStepTakenWhileAnEditHoldsTheElementWaitsForIt() {
        Harness h(document({element(1, WidgetType::shape, 0, 0, 10, 10)}));
        h.logic->editElement(1, [&](Widgets& w) {
            w.x = 10;
            h.logic->saveStepNode();
            QCOMPARE(h.takeSteps(), 1); // the step's timer fires while the reference is held
            QVERIFY(h.s().stepList.empty());
            w.x = 20;
        });
        // The held-back step is stored as the edit returns, with no further takeSteps. It holds
        // 20, the value at the end of the edit, and not the 10 that stood there when the timer
        // fired.
        QCOMPARE(h.s().stepList.size(), std::size_t(1));
        QCOMPARE(h.logic->pendingSteps(), 0);
        // Copying the handle keeps this very element at hand, so that the check after the next
        // edit can show that step 0 still refers to it and was not rewritten.
        const WidgetRef taken = h.s().stepList.back().widgets[0];
        QCOMPARE(taken->x, 20.0);
        h.logic->editElement(
            1, [](Widgets& w) { w.x = 30; }, Edit::step);
        h.takeSteps();
        QCOMPARE(h.s().stepList.size(), std::size_t(2));
        QCOMPARE(h.s().stepList[0].widgets[0]->x, 20.0);
        QVERIFY(h.s().stepList[0].widgets[0].sharesWith(taken));
        QCOMPARE(h.at(0).x, 30.0);
    }

    void theFrameCopyFollowsTheSelectedElement() {
        Widgets img = element(2, WidgetType::image, 100, 100, 40, 40);
        img.imageWidget->imgLocalFile = QStringLiteral("/tmp/a.png");
        Harness h(document({element(1, WidgetType::text, 0, 0, 80, 30), img}));
        h.logic->selectItemAddBorder(0);
        // The frame is a copy of the selected element, and its id is noted because an edit has to
        // bring the copy up to date without changing its identity.
        const qint64 boxId = h.s().selectBox->id;
        Recorder r(h);

        h.logic->editSelected([](Widgets& e) {
            e.textWidget->content = QStringLiteral("新的文字");
            e.x = 5;
            e.isLock = true;
        });
        const Widgets& box = *h.s().selectBox;
        QCOMPARE(box.id, boxId);
        QCOMPARE(*box.textWidget->content, QStringLiteral("新的文字"));
        QCOMPARE(box.x, 5.0);
        QVERIFY(box.isLock);
        QCOMPARE(r.boxes, std::vector<qint64>{boxId}); // it moved: the frame follows
        r.clear();
        // The copy still takes over the new font size, though no frame refresh is announced for
        // it.
        h.logic->editSelected([](Widgets& e) { e.textWidget->fontSize = 30; });
        QCOMPARE(h.s().selectBox->textWidget->fontSize, 30.0);
        QVERIFY(r.boxes.empty()); // same place: the frame stays as it is

        // Another element's edit leaves the box alone.
        h.logic->editElement(2, [](Widgets& e) { e.x = 0; });
        QCOMPARE(h.s().selectBox->x, 5.0);

        // While a picture is cropped, the box holds the crop being made.
        h.logic->selectItemAddBorder(1);
        h.s().isImageCrop = true;
        // The crop offset is written to the frame's copy alone. An edit that copied the element
        // over the frame, as happens outside cropping, would lose the 7.
        h.s().selectBox->imageWidget->dx = 7;
        h.logic->editSelected([](Widgets& e) { e.opacity = 0.3; });
        QCOMPARE(h.s().selectBox->imageWidget->dx, std::optional<double>(7));
        // Leaving the crop with true carries the offset from the frame into the element.
        h.logic->exitImageCrop(true);
        QCOMPARE(h.at(1).imageWidget->dx, std::optional<double>(7));
    }

    void undoAndRedoAnnounceEverything() {
        Harness h(document({element(1, WidgetType::shape, 0, 0, 10, 10)}));
        h.logic->saveStepNode();
        h.logic->editElement(
            1, [](Widgets& e) { e.x = 4; }, Edit::step);
        // Both steps were still due, so they fire together and both copy the card with x at 4.
        // Undo therefore changes no value here, and the test looks at the announcements instead.
        QCOMPARE(h.takeSteps(), 2);
        Recorder r(h);
        h.logic->backStepNode();
        // Undo may touch any part of the card, so it sends one update that names the selection,
        // the document and the history together.
        QCOMPARE(r.updates.size(), std::size_t(1));
        QVERIFY(r.updates[0].contains(h.s().selectionKey));
        QVERIFY(r.updates[0].contains(h.s().documentKey));
        QVERIFY(r.updates[0].contains(h.s().historyKey));
        // The next step after an undo names only what changed since the restored step.
        r.clear();
        h.logic->editElement(
            1, [](Widgets& e) { e.y = 9; }, Edit::step);
        h.takeSteps();
        QCOMPARE(r.updates, std::vector<QStringList>{(QStringList{h.s().historyKey, h.s().elementKey(1)})});
    }

    // A slider dragged over ten undo steps: the panel's element and history parts are filled
    // again at each step, the slider and its number stay the very widgets, with focus.
    void aSliderDraggedOverTenStepsKeepsItsWidgetTextAndFocus() {
        Harness h(document({element(1, WidgetType::shape, 0, 0, 10, 10)}));
        h.logic->selectItemAddBorder(0);
        QWidget window;
        window.resize(600, 300);
        auto* lay = new QVBoxLayout(&window);
        auto* panel = new OpacityPanel(*h.logic, 1);
        lay->addWidget(panel);
        window.show();
        window.activateWindow();
        // Keyboard focus is given only within an active window, so the focus checks below would
        // fail without this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Plain pointers to the first widgets, to be compared with the panel's fields after each
        // refill.
        QSlider* slider = panel->slider;
        QLineEdit* number = panel->number;
        QCOMPARE(slider->value(), 100);
        // Connected after the panel has set the slider to 100, so the first fill makes no edit.
        // From here each new value becomes an edit of the selected element with its own step, e.g.
        // 95 sets the opacity to 0.95.
        QObject::connect(slider, &QSlider::valueChanged, h.logic.get(), [&h](int v) {
            h.logic->editSelected([v](Widgets& e) { e.opacity = v / 100.0; }, Edit::step);
        });
        slider->setFocus();
        QTRY_VERIFY(slider->hasFocus());
        h.takeSteps(); // whatever the set-up asked for
        const DynamicBoxState& s = h.s();
        // The counts are read after the set-up steps have been taken, so the differences further
        // down come from the drag alone.
        const int menus = panel->sectionBuildCount(s.selectionKey);
        const int fills = panel->sectionBuildCount(s.elementKey(1));
        const int histories = panel->sectionBuildCount(s.historyKey);

        // Marks the handle as pressed without a mouse, which is the state the panel's fill checks
        // before it would set the value.
        slider->setSliderDown(true);
        for (int k = 1; k <= 10; ++k) {
            // A slider tracks by default, so a new position changes the value at once and emits
            // valueChanged. The positions run 95, 90 and so on down to 50.
            slider->setSliderPosition(100 - 5 * k);
            // Exactly one step for one position: a refill that set off the slider's signal would
            // show up here as extra work.
            QCOMPARE(h.takeSteps(), 1);
            QCOMPARE(panel->slider.data(), slider);
            QCOMPARE(panel->number.data(), number);
            QVERIFY(slider->hasFocus());
            QVERIFY(slider->isSliderDown());
            QCOMPARE(slider->value(), 100 - 5 * k);
            QCOMPARE(number->text(), QString::number(100 - 5 * k));
        }
        slider->setSliderDown(false);
        QCOMPARE(h.at(0).opacity, 0.5);
        // One refill for each of the ten steps. The edit's own element refresh adds none, since
        // the sections follow the ids announced with the step.
        QCOMPARE(panel->sectionBuildCount(s.elementKey(1)), fills + 10);
        QCOMPARE(panel->sectionBuildCount(s.historyKey), histories + 10);
        QCOMPARE(panel->sectionBuildCount(s.selectionKey), menus); // the menus were never refilled
        QCOMPARE(panel->undo->text(), QStringLiteral("撤销"));
    }

    void theCardsRenderContext() {
        Harness h(document({}));
        ColorSwatch green;
        green.primary = QColor(0x20, 0xA0, 0x40);
        // Set before the context is made, because the context is expected to carry the theme's
        // primary colour as its fallback.
        ThemeConfig::setThemeColor(green);
        const HomeSandbox home; // the font goes into a cache folder of this test's own
        const QString font = someFontFile();
        if (!font.isEmpty()) {
            // QFile::copy does not overwrite and returns false if the target exists, so the font
            // needs a folder that starts without it.
            QVERIFY(QFile::copy(font, FileUtils::fontFilePath(QStringLiteral("卡片字体"))));
            QVERIFY(FileUtils::useLoadFont(QStringLiteral("卡片字体")));
        }
        const RenderContext ctx = h.logic->renderContext();
        QCOMPARE(ctx.fallbackColor, green.primary);
        // A text that is not a complete colour gives the fallback instead of an invalid colour.
        QCOMPARE(ctx.color(QStringLiteral("#12")), green.primary);
        // The context uses the editor's own image cache, not a separate one.
        QCOMPARE(ctx.images, h.s().imageCache);
        if (!font.isEmpty())
            QCOMPARE(ctx.resolveFamily(QStringLiteral("卡片字体")),
                     FileUtils::registeredFamily(QStringLiteral("卡片字体")));
    }
};

MIVORA_TEST(TstDynamicBoxEdits)

#include "tst_dynamic_box_edits.moc"
