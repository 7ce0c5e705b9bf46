/*
 * Builds an editor logic that runs without a window, with its outside calls answered by in-memory
 * fakes. DeskHarness fills the canvas, desktop, command and save dependencies, constructs the
 * logic from the route argument and then calls onInit. The logic's callbacks write into the
 * harness and its SaveFakes, so a test sets answers there before acting and reads the recorded
 * calls afterwards. Steps wait on a manual timer until takeSteps() fires it. The free functions at
 * the end build the documents and route arguments to open it with.
 */
#pragma once
// An editor controller opened headless with a route argument: the canvas fakes of the box
// harness, the command fakes, and recorded popovers, dialogs and leaves.
#include "widget/dynamic_box/commands/commands_fakes.h"

#include "fake_card_provider.h"
#include "fake_space_provider.h"

#include "page/module/vuvorozo/logic/vuvorozo_add_desk_top_logic.h"
#include "page/module/vuvorozo/logic/vuvorozo_edit_desk_top_logic.h"
#include "widget/dynamic_box/card_capture.h"

#include <deque>
#include <utility>

namespace desktest {

using namespace boxtest;

// The service, storage, overlays and dialogs of saving and authoring, recorded and answered from
// fields the tests set.
struct SaveFakes {
    // One record for both service calls. A create leaves title empty; an update leaves templateId
    // at 0, type at card and fileName empty, so those fields say nothing there. key is the file
    // address of a create and the thumbnail of an update.
    struct SpaceCall {
        bool update = false;
        qint64 id = 0; // update: the record; create: the collection
        qint64 templateId = 0;
        TemplateType type = TemplateType::card;
        QString fileName;
        QString key;
        QString title;
        double width = 0;
        double height = 0;
        Json document;
    };
    struct TemplateCall {
        std::optional<qint64> id; // none: create
        TemplateBody body;
    };
    bool realCapture = false; // draw the card; else capture gives "PNG"
    std::vector<double> captureRatios;
    QString coverPath = QStringLiteral("/ok/cache/CacheComposite/1700000000000.png");
    std::vector<std::pair<QString, ResourceType>> uploads;
    bool coverFails = false;
    std::vector<SpaceCall> spaceCalls;
    // The call is recorded before it fails, so spaceCalls counts attempts rather than saved
    // records.
    bool spaceFails = false;
    std::vector<TemplateCall> templateCalls;
    bool templateFails = false;
    std::vector<std::vector<qint64>> deletes;
    bool deleteOk = true;
    QHash<QString, std::vector<TagEntity>> tags;
    QStringList tagRequests;
    QStringList loading;
    int dismissed = 0;
    QStringList errors;
    // Used front first, one for each confirm; once empty, a confirm counts as dismissed.
    std::deque<ConfirmAnswer> answers;
    std::vector<EditorConfirm> confirms;
    std::vector<QVariant> closes;
    // An empty path is what a cancelled file dialog gives.
    QString savePngAs = QStringLiteral("/home/user/Downloads/card.png");
    QByteArray savedPng;
    bool permission = true;
    // Resetting it makes openProgress return null, as when the progress dialog is already closed.
    std::shared_ptr<SaverProgressLogic> progress = std::make_shared<SaverProgressLogic>();
    std::vector<QUrl> launched;

    // The providers deps() put in Get last; they go with these fakes (their replies reach in here).
    struct Installed {
        testkit::FakeSpaceProvider* space = nullptr;
        testkit::FakeCardProvider* card = nullptr;
        Installed() = default;
        // The moved-from object is left with null pointers, so just one destructor removes the
        // providers from Get.
        Installed(Installed&& o) noexcept
            : space(std::exchange(o.space, nullptr))
            , card(std::exchange(o.card, nullptr)) {}
        Installed& operator=(Installed&&) = delete;
        ~Installed() { remove(); }
        // Clearing the pointers after removal keeps the destructor from handing them to Get again
        // after removeProviders().
        void remove() {
            Get::removeInstance(space);
            Get::removeInstance(card);
            space = nullptr;
            card = nullptr;
        }
    } installed;
    // Leaves the service to the providers found without these fakes.
    void removeProviders() { installed.remove(); }

    // The window's side; the service side goes to fake space and card providers put in Get here.
    EditorSaveActions deps() {
        installProviders();
        EditorSaveActions d;
        d.capture = [this](CardTemplateEntity doc, RenderContext ctx,
                           double ratio) -> QCoro::Task<QByteArray> {
            captureRatios.push_back(ratio);
            if (realCapture)
                co_return co_await CardCapture::png(std::move(doc), std::move(ctx), ratio);
            co_return QByteArray("PNG");
        };
        d.saveImage = [this](const QByteArray&) { return coverPath; };
        d.upload = [this](QString path, ResourceType kind,
                          CosUploadDio::Progress progress) -> QCoro::Task<CosUploadResult> {
            uploads.emplace_back(path, kind);
            if (progress)
                progress(5, 10);
            if (coverFails)
                co_return CosUploadResult{std::nullopt, QStringLiteral("上传失败 ")};
            // The key keeps just the file name: the default coverPath gives
            // cover/1700000000000.png.
            co_return CosUploadResult{QStringLiteral("cover/") + path.section('/', -1), {}};
        };
        d.showLoading = [this](const QString& status, std::optional<double> p) {
            loading << (p ? QStringLiteral("%1 %2").arg(status).arg(*p) : status);
        };
        d.dismissLoading = [this] { ++dismissed; };
        d.errorToast = [this](const QString& t) { errors << t; };
        d.confirm = [this](EditorConfirm c) -> QCoro::Task<ConfirmAnswer> {
            confirms.push_back(c);
            if (answers.empty())
                co_return ConfirmAnswer::dismissed;
            const ConfirmAnswer a = answers.front();
            answers.pop_front();
            co_return a;
        };
        d.close = [this](QVariant result) { closes.push_back(result); };
        // Returns at once so saves take no real time; a test that needs a save to stay pending
        // replaces it.
        d.wait = [](int) -> QCoro::Task<void> { co_return; };
        d.checkStoragePermission = [this] { return permission; };
        d.openProgress = [this]() -> SaverProgressLogic* { return progress.get(); };
        d.savePng = [this](QByteArray png) -> QCoro::Task<QString> {
            savedPng = png;
            co_return savePngAs;
        };
        d.launchUrl = [this](const QUrl& u) {
            launched.push_back(u);
            return true;
        };
        return d;
    }

    // Called by deps(), so each deps() call registers new fakes, and installed then points to
    // those.
    void installProviders() {
        testkit::FakeSpaceProvider* spaceApi = installed.space = &testkit::FakeSpaceProvider::install();
        spaceApi->on.createSpaces.replies(
            [this](qint64 collectionId, qint64 templateId, TemplateType type, QString fileName,
                   QString fileUrl, double w, double h,
                   CardTemplateEntity doc) -> QCoro::Task<std::optional<SpaceDetailEntity>> {
                // The document is turned into JSON here, so later edits on the canvas do not alter
                // the record.
                spaceCalls.push_back(
                    {false, collectionId, templateId, type, fileName, fileUrl, {}, w, h, doc.toJson()});
                // A created record has the fixed id 500, which tells it apart from an update,
                // where the id passed in comes back.
                co_return reply(500);
            });
        spaceApi->on.updateSpaces.replies([this](qint64 id, std::optional<CardTemplateEntity> doc,
                                                 QString thumb, QString title, double w,
                                                 double h) -> QCoro::Task<std::optional<SpaceDetailEntity>> {
            spaceCalls.push_back(
                {true, id, 0, TemplateType::card, {}, thumb, title, w, h, doc ? doc->toJson() : Json()});
            co_return reply(id);
        });
        testkit::FakeCardProvider* cardApi = installed.card = &testkit::FakeCardProvider::install();
        cardApi->on.createTemplates.replies(
            [this](TemplateBody b) -> QCoro::Task<std::optional<BaseResp<Json>>> {
                templateCalls.push_back({std::nullopt, b});
                co_return templateReply();
            });
        cardApi->on.updateTemplates.replies(
            [this](qint64 id, TemplateBody b) -> QCoro::Task<std::optional<BaseResp<Json>>> {
                templateCalls.push_back({id, b});
                co_return templateReply();
            });
        cardApi->on.deleteTemplates.replies([this](std::vector<qint64> ids) -> QCoro::Task<bool> {
            deletes.push_back(ids);
            co_return deleteOk;
        });
        cardApi->on.getLabelTags.replies([this](QString resource) -> QCoro::Task<std::vector<TagEntity>> {
            tagRequests << resource;
            co_return tags.value(resource);
        });
    }

    std::optional<SpaceDetailEntity> reply(qint64 id) const {
        if (spaceFails)
            return std::nullopt;
        SpaceDetailEntity r;
        r.id = id;
        return r;
    }
    // Success is a response with code 0; failure is no response at all rather than an error code.
    std::optional<BaseResp<Json>> templateReply() const {
        if (templateFails)
            return std::nullopt;
        BaseResp<Json> r;
        r.code = 0;
        return r;
    }
};

// L is the controller under test. It has to accept the argument and both action structs, and to
// have commandServices, saveDeps, onInit(), state() and selectItem(). The callbacks capture the
// harness's address, so it must stay where it was built.
template <class L> struct DeskHarness {
    std::shared_ptr<ManualStepTimer> timer = std::make_shared<ManualStepTimer>();
    QStringList toasts;
    std::vector<Json> drafts;
    std::vector<std::pair<BottomMenu, QObject*>> popovers;
    int themeDialogs = 0;
    QStringList lengthAsks;
    int leaves = 0;
    CommandFakes fakes;
    SaveFakes save;
    QSizeF area{974, 700};
    QTemporaryDir dir;
    // Declared last and so destroyed first, while the timer, fakes and directory its callbacks use
    // still exist.
    std::unique_ptr<L> logic;

    explicit DeskHarness(QVariant argument, double videoSeconds = 10.0) {
        DynamicBoxActions deps;
        deps.stepTimer = timer;
        deps.crashReporter = std::make_shared<RecordingCrashReporter>();
        deps.videoControllerFactory = [videoSeconds](const QString& file) {
            return std::make_shared<FakeVideoEditorController>(file, videoSeconds);
        };
        // Creates the folder on request and returns it with a trailing slash, ready for a file
        // name to be appended.
        deps.videoDirectoryPath = [this] {
            QDir().mkpath(dir.filePath("video"));
            return dir.filePath(QStringLiteral("video/"));
        };
        deps.deleteCacheCompositeFile = [] {};
        deps.toast = [this](const QString& t) { toasts << t; };
        deps.currentUserId = [] { return qint64(7); };
        deps.writeDraft = [this](const Json& d) { drafts.push_back(d); };
        deps.readDraftText = [] { return QString(); };
        deps.canvasAreaSize = [this] { return area; };
        // Next-frame callbacks are dropped, so nothing deferred that way runs under this harness.
        deps.afterNextFrame = [](QObject*, std::function<void()>) {};
        VuvoRozoDesktopActions desk;
        desk.openPopover = [this](BottomMenu kind, QObject* anchor) { popovers.emplace_back(kind, anchor); };
        desk.openTextAreaThemeDialog = [this] { ++themeDialogs; };
        desk.leave = [this] { ++leaves; };
        // Records the text offered and gives no length back.
        desk.askVideoLength = [this](QString text) -> QCoro::Task<std::optional<QString>> {
            lengthAsks << text;
            co_return std::nullopt;
        };
        logic = std::make_unique<L>(std::move(argument), std::move(deps), std::move(desk));
        // Both sets of fakes are in place before onInit(), so whatever it starts already meets
        // them.
        logic->commandServices = fakes.services();
        logic->saveDeps = save.deps();
        logic->onInit();
    }

    auto& s() { return logic->state(); }
    // No range check: i has to be an index into the current element list.
    const Widgets& at(int i) { return *s().widgetList()[std::size_t(i)]; }
    // Fires what the manual timer holds and returns its count, which the tests read as the number
    // of steps taken.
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

// The route argument of an empty 2000 × 2000 card is a plain map; spaceCard and templateRecord
// wrap record entities instead.
inline QVariantMap blankCanvas(TemplateType type) {
    QVariantMap m;
    m.insert(QStringLiteral("type"), QVariant::fromValue(type));
    m.insert(QStringLiteral("width"), 2000.0);
    m.insert(QStringLiteral("height"), 2000.0);
    return m;
}

// The id is left unset, so saving a card opened this way creates a record instead of updating one.
inline QVariant spaceCard(TemplateType type, CardTemplateEntity doc) {
    SpaceDetailEntity r;
    r.type = type;
    r.title = QStringLiteral("我的歌单");
    r.structureData = std::move(doc);
    return QVariant::fromValue(r);
}

// Both parts are optional, so that a template lacking its type or its document can be opened too.
inline QVariant templateRecord(std::optional<TemplateType> type, std::optional<CardTemplateEntity> doc) {
    TemplateDetailEntity r;
    r.type = type;
    r.title = QStringLiteral("夏日歌单");
    r.description = QStringLiteral("清爽");
    r.structureData = std::move(doc);
    return QVariant::fromValue(r);
}

} // namespace desktest
