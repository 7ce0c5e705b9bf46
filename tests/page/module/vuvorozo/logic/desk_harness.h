#pragma once
// An editor controller opened headless with a route argument: the canvas fakes of the box
// harness, the command fakes, and recorded popovers, dialogs and leaves.
#include "widget/dynamic_box/commands/commands_fakes.h"

#include "page/module/vuvorozo/logic/vuvorozo_add_desk_top_logic.h"
#include "page/module/vuvorozo/logic/vuvorozo_edit_desk_top_logic.h"

namespace desktest {

using namespace boxtest;

template <class L> struct DeskHarness {
    std::shared_ptr<ManualStepTimer> timer = std::make_shared<ManualStepTimer>();
    QStringList toasts;
    std::vector<Json> drafts;
    std::vector<std::pair<BottomMenu, QObject*>> popovers;
    int themeDialogs = 0;
    int leaves = 0;
    CommandFakes fakes;
    QTemporaryDir dir;
    std::unique_ptr<L> logic;

    explicit DeskHarness(QVariant argument) {
        DynamicBoxDeps deps;
        deps.stepTimer = timer;
        deps.crashReporter = std::make_shared<RecordingCrashReporter>();
        deps.videoControllerFactory = [](const QString& file) {
            return std::make_shared<FakeVideoEditorController>(file);
        };
        deps.videoDirectoryPath = [this] {
            QDir().mkpath(dir.filePath("video"));
            return dir.filePath(QStringLiteral("video/"));
        };
        deps.deleteCacheCompositeFile = [] {};
        deps.toast = [this](const QString& t) { toasts << t; };
        deps.currentUserId = [] { return qint64(7); };
        deps.writeDraft = [this](const Json& d) { drafts.push_back(d); };
        deps.readDraftText = [] { return QString(); };
        deps.canvasAreaSize = [] { return QSizeF(974, 700); };
        deps.afterNextFrame = [](QObject*, std::function<void()>) {};
        VuvoRozoDesktopDeps desk;
        desk.openPopover = [this](BottomMenu kind, QObject* anchor) { popovers.emplace_back(kind, anchor); };
        desk.openTextAreaThemeDialog = [this] { ++themeDialogs; };
        desk.leave = [this] { ++leaves; };
        logic = std::make_unique<L>(std::move(argument), std::move(deps), std::move(desk));
        logic->commandServices = fakes.services();
        logic->onInit();
    }

    auto& s() { return logic->state(); }
    const Widgets& at(int i) { return *s().widgetList()[std::size_t(i)]; }
    int takeSteps() { return timer->fireAll(); }
    void tap(int i) { testkit::waitFor(logic->selectItem(at(i))); }
    QStringList rail() {
        QStringList names;
        for (const MenuEntity& m : s().homeMenu)
            names << m.menuName.value_or(QString());
        return names;
    }
};

using EditHarness = DeskHarness<VuvorozoEditDeskTopLogic>;
using AddHarness = DeskHarness<VuvorozoAddDeskTopLogic>;

inline CardTemplateEntity cardWith(std::vector<Widgets> elements, double w = 1000, double h = 1000) {
    return boxtest::document(std::move(elements), w, h);
}

inline QVariantMap blankCanvas(TemplateType type) {
    QVariantMap m;
    m.insert(QStringLiteral("type"), QVariant::fromValue(type));
    m.insert(QStringLiteral("width"), 2000.0);
    m.insert(QStringLiteral("height"), 2000.0);
    return m;
}

inline QVariant spaceCard(TemplateType type, CardTemplateEntity doc) {
    SpaceDetailEntity r;
    r.type = type;
    r.title = QStringLiteral("我的歌单");
    r.structureData = std::move(doc);
    return QVariant::fromValue(r);
}

inline QVariant templateRecord(std::optional<TemplateType> type, std::optional<CardTemplateEntity> doc) {
    TemplateDetailEntity r;
    r.type = type;
    r.title = QStringLiteral("夏日歌单");
    r.description = QStringLiteral("清爽");
    r.structureData = std::move(doc);
    return QVariant::fromValue(r);
}

} // namespace desktest
