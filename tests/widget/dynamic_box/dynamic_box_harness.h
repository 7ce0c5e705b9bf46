#pragma once
// A canvas controller driven headless: a timer the test fires, fake video players, recorded
// toasts, drafts and crash reports.
#include "manual_step_timer.h"
#include "test_wait.h"
#include "widget/dynamic_box/dynamic_box_logic.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <numbers>

namespace boxtest {

using ManualStepTimer = testkit::ManualStepTimer;

// Keeps reports in the order they arrive; tests read them through Harness::crash.
struct RecordingCrashReporter : CrashReporter {
    struct Report {
        QString where, error;
        Json extra;
    };
    std::vector<Report> reports;
    void reportException(const QString& where, const QString& error, const Json& extra) override {
        reports.push_back({where, error, extra});
    }
};

// The editors' tap: the base batch toggle, then select the element or drop the selection.
class EditorLogic : public DynamicBoxLogic {
public:
    using DynamicBoxLogic::DynamicBoxLogic;
    QCoro::Task<void> selectItem(Widgets element) override {
        QCoro::Task<void> base = DynamicBoxLogic::selectItem(element);
        co_await std::move(base);
        // Read after the base call has finished, since that call may switch batch mode. During
        // cropping or batch editing a tap leaves the selection alone.
        DynamicBoxState& s = dynamicBoxState();
        if (s.isImageCrop.value() || s.isBatchEdit.value())
            co_return;
        const int i = s.indexOfId(element.id);
        // Tapping the element that is already selected drops the selection.
        if (i == s.selectIndex)
            clearFocus();
        else
            selectItemAddBorder(i);
    }
};

// Fills only the payload that matches the type, so reading another type's payload from the result
// is a mistake in the test. The angle is in radians.
inline Widgets element(qint64 id, WidgetType type, double x, double y, double w, double h, double angle = 0) {
    Widgets e(id, type);
    e.x = x;
    e.y = y;
    e.width = w;
    e.height = h;
    e.rotationAngle = angle;
    switch (type) {
    case WidgetType::text:
        e.textWidget = TextWidget(QStringLiteral("文字%1").arg(id), TextAxis::horizontal, 24);
        break;
    case WidgetType::image:
        e.imageWidget = ImageWidget{};
        break;
    case WidgetType::shape:
        e.shapeWidget = ShapeWidget{};
        break;
    case WidgetType::video:
        e.videoWidget = VideoWidget{};
        // The video's own size is fixed at 160 x 90 whatever box is asked for, so box and video
        // can differ in proportions.
        e.videoWidget->width = 160;
        e.videoWidget->height = 90;
        break;
    default:
        break;
    }
    // Derived from position, size and angle, so it has to come after them. A test that changes
    // those fields later must compute the corners again.
    e.cornerPoint = DynamicBoxLogic::cornerPointsOf(e);
    return e;
}

// Keeps the order of the list, so the first element given is index 0 in the harness.
inline CardTemplateEntity document(std::vector<Widgets> elements, double w = 1000, double h = 1000) {
    CardTemplateEntity doc;
    doc.width = w;
    doc.height = h;
    for (Widgets& e : elements)
        doc.widgets.push_back(std::move(e));
    return doc;
}

// The callbacks hold this, so a Harness must stay where it was constructed. logic is declared last
// and therefore destroyed first, while the lists and the directory its callbacks use still exist.
struct Harness {
    std::shared_ptr<ManualStepTimer> timer = std::make_shared<ManualStepTimer>();
    std::shared_ptr<RecordingCrashReporter> crash = std::make_shared<RecordingCrashReporter>();
    QStringList toasts;
    std::vector<Json> drafts;
    std::vector<std::shared_ptr<FakeVideoEditorController>> videos;
    std::vector<std::function<void()>> nextFrame;
    QTemporaryDir dir;
    int updates = 0; // refreshes of the selection or the document (the page's rebuilds)
    std::unique_ptr<EditorLogic> logic;

    // A video factory, draft writer or draft reader passed in deps is kept. The other dependencies
    // set here, such as toast and stepTimer, replace whatever the caller supplied.
    explicit Harness(CardTemplateEntity doc = document({}), int pageType = 2, DynamicBoxActions deps = {}) {
        deps.stepTimer = timer;
        deps.crashReporter = crash;
        if (!deps.videoControllerFactory)
            deps.videoControllerFactory = [this](const QString& file) {
                auto c = std::make_shared<FakeVideoEditorController>(file);
                videos.push_back(c);
                return c;
            };
        deps.videoDirectoryPath = [this] {
            QDir().mkpath(dir.filePath("video"));
            return dir.filePath(QStringLiteral("video/"));
        };
        deps.deleteCacheCompositeFile = [] {};
        deps.toast = [this](const QString& t) { toasts << t; };
        deps.currentUserId = [] { return qint64(42); };
        // Either kind of writer given by the test turns the recorder off, and drafts then stays
        // empty.
        if (!deps.writeDraft && !deps.draftWriter)
            deps.writeDraft = [this](const Json& d) { drafts.push_back(d); };
        if (!deps.readDraftText)
            deps.readDraftText = [] { return QString(); };
        deps.canvasAreaSize = [] { return QSizeF(974, 700); };
        // Callbacks are only queued; a test that needs their effect has to run them from
        // nextFrame.
        deps.afterNextFrame = [this](QObject*, std::function<void()> fn) {
            nextFrame.push_back(std::move(fn));
        };
        logic = std::make_unique<EditorLogic>(nullptr, std::move(deps));
        // Connected before initData(), so refreshes during set-up count as well. A signal naming
        // both keys adds one, not two.
        QObject::connect(logic.get(), &Logic::updated, logic.get(), [this](const QStringList& ids) {
            if (ids.contains(s().selectionKey) || ids.contains(s().documentKey))
                ++updates;
        });
        s().pageType = pageType;
        s().templateInfo = std::move(doc);
        logic->initData();
    }

    DynamicBoxState& s() { return logic->dynamicBoxState(); }
    // Gives read access only; changes go through edit(). Neither checks the index.
    const Widgets& at(int i) { return *s().widgetList()[std::size_t(i)]; }
    const Widgets& byId(qint64 id) { return at(s().indexOfId(id)); }
    Widgets& edit(int i) { return s().widgetList()[std::size_t(i)].edit(); }
    // Number of undo steps asked for since the last call.
    int takeSteps() { return timer->fireAll(); }
    // Returns once the selection coroutine has finished, so the state can be read straight away.
    void tap(int i) { testkit::waitFor(logic->selectItem(at(i))); }
    // Sends a single update that jumps straight to the end point, with no positions in between.
    void drag(QPointF from, QPointF to) {
        logic->onPanStartCanvas(from);
        logic->onPanUpdateCanvas(to);
        logic->onPanEndCanvas();
    }
};

} // namespace boxtest
