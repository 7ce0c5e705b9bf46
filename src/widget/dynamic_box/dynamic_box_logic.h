#pragma once
// The canvas controller both card editors are built on. It owns the editor state: it loads a
// document into the live list, keeps the selection and the marquee group, takes undo steps and
// writes the local draft, and runs the layer commands. Everything runs on the UI thread; file
// copies and picture decoding wait on worker threads.
//
// Groups of operations, as the editors name them:
//   selection       selectItem, selectItemAddBorder, clearFocus, updateLockState,
//                   valueChangeGroupSave, rotatePoint
//   history         saveStepNode, backStepNode, nextStepNode, restoreStepNode, saveTheDraftLocally
//   UtilExtension   onPanStartCanvas, onPanUpdateCanvas, onPanEndCanvas, rectSelectWidget,
//                   initOffset, isPointInPolygon, doRectanglesIntersect
//   CommonExtension copyLayer, deleteLayer, item*Move, updateListOrder, *Shift, *Flip,
//                   x/yAlignment, updateWidgetTransparency
#include "common/base/logic.h"
#include "common/utils/json_util.h"
#include "model/asset/font_entity.h"
#include "model/vuvorozo/card_edit_draft.h"
#include "widget/dynamic_box/commands/card_commands.h"
#include "widget/dynamic_box/crash_reporter.h"
#include "widget/dynamic_box/dynamic_box_state.h"
#include "widget/dynamic_box/step_timer.h"

#include <QCoroTask>
#include <QPainterPath>
#include <QSet>
#include <QSizeF>
#include <functional>
#include <memory>

class DraftWriter; // its thread pool and locks stay out of the many files that include this one

// What the controller needs from outside; every empty member gets the app's default.
struct DynamicBoxActions {
    std::shared_ptr<StepTimer> stepTimer;         // one 100 ms timer per undo-step request
    std::shared_ptr<CrashReporter> crashReporter; // errors of the undo path
    VideoControllerFactory videoControllerFactory;
    std::function<QString()> videoDirectoryPath;    // ends with "/"
    std::function<void()> deleteCacheCompositeFile; // on close
    std::function<void(const QString&)> toast;      // UiHooks::toast by default
    std::function<qint64()> currentUserId;          // 0 when nobody is logged in
    // Stores {"object": draft} under "kCardEditDraft". Empty: draftWriter encodes and writes it off
    // the UI thread (by default into SpService's own file for that preference).
    std::function<void(const Json& draft)> writeDraft;
    std::shared_ptr<DraftWriter> draftWriter;
    std::function<QString()> readDraftText; // the stored preference text, empty when none
    // The canvas area in view units (W(974) by the available height) and the canvas area's local
    // position of the global origin; the page sets both.
    std::function<QSizeF()> canvasAreaSize;
    std::function<QPointF()> canvasAreaOrigin;
    // Runs fn after the page's next frame.
    std::function<void(QObject* context, std::function<void()> fn)> afterNextFrame;

    // The app's factory for video controllers (QtMultimedia); the fake when nothing is set.
    static inline VideoControllerFactory defaultVideoControllerFactory;
};

class DynamicBoxLogic : public Logic {
    Q_OBJECT
public:
    static constexpr int kStepDelayMs = 100;
    static constexpr std::size_t kMaxSteps = 100;
    static constexpr double kCopyOffset = 20;
    static constexpr double kNudgeStep = 2;
    static constexpr int kMaxVideos = 5;

    // What an update() announces (the state's refresh keys).
    enum class Refresh { selection = 1, document = 2, history = 4 };
    Q_DECLARE_FLAGS(RefreshParts, Refresh)
    // How an element edit ends: step asks for an undo step; quiet leaves the element's views
    // alone (the caller refreshes them itself, or nothing drawn changed); live marks one step of a
    // slider drag, which the views may show by placing what they drew before on the new box until
    // the drag's last edit (without live) or a pause of kStepDelayMs.
    enum class Edit { step = 1, quiet = 2, live = 4 };
    Q_DECLARE_FLAGS(EditFlags, Edit)
    using ElementEdit = std::function<void(Widgets&)>;

    // state: the subclass's own state object (kept alive by the controller).
    explicit DynamicBoxLogic(std::shared_ptr<DynamicBoxState> state = nullptr, DynamicBoxActions deps = {},
                             QObject* parent = nullptr);
    ~DynamicBoxLogic() override;

    DynamicBoxState& dynamicBoxState() { return *m_state; }
    const DynamicBoxState& dynamicBoxState() const { return *m_state; }
    std::shared_ptr<DynamicBoxState> sharedState() const { return m_state; }

    // Local paths whose upload was started in this editor.
    QStringList uploadedImagePaths;
    QStringList uploadedVideoPaths;

    // --- lifecycle ---
    void onReady() override; // first undo step, then the video controllers after the next frame
    void onClose() override; // disposes players, deletes this editor's unsaved video files
    // Loads templateInfo into the live state: element copies, one video controller per video,
    // one cache entry per local picture, documentScale. Elements with an id already used get a
    // new one.
    void initData();
    QCoro::Task<void> initVideosController();
    std::shared_ptr<VideoEditorController> getVideoEditorController(qint64 id) const;
    // The decoded first frame of a local picture, cached; a null image when it cannot be read.
    QCoro::Task<QImage> getImageByFile(QString path);
    void refreshData() { m_state->refreshWidgetRefreshId(0); }
    void deleteNotCacheLocalVideo();
    // Document units per view unit for a document in a canvas area of that size (view units).
    static double computeDocumentScale(double docWidth, double docHeight, const QSizeF& area);
    void updateDocumentScale();
    // Registers a video file this editor made inside the video cache (a copy or a compressed
    // output); only such files are deleted on close.
    void registerCreatedVideoFile(const QString& path);
    // Recommended text colours and fonts of the record the card editor was opened with.
    std::vector<std::vector<QString>> getTemplateTextColors() const;
    std::vector<FontEntity> getTemplateTextFonts() const;

    // --- element edits ---
    // The one way to change an element of the card. fn writes the element; the reference is good
    // only inside fn, and an undo step that falls due while fn runs is taken after it, so it can
    // never write into a step. Then the frame's copy (selectBox) follows when it is the selected
    // element, the element's views refresh and, with Edit::step, an undo step is asked for.
    // False when no element has that id (fn does not run).
    bool editElement(qint64 id, const ElementEdit& fn, EditFlags flags = {});
    // The same for the selected element; false when nothing is selected.
    bool editSelected(const ElementEdit& fn, EditFlags flags = {});
    // The one way to change the card's own fields (size, background, text areas): fn writes them
    // (never the element list), the card's views refresh and, with Edit::step, an undo step is
    // asked for.
    void editDocument(const std::function<void(CardTemplateEntity&)>& fn, EditFlags flags = {});
    // Emits update() with the keys of these parts and of these elements.
    void announce(RefreshParts parts, const std::vector<qint64>& elementIds = {});
    // What drawing this card needs: the theme's colour for colours that do not read, the fonts
    // registered so far, the card's decoded pictures. The canvas, exports and previews draw
    // through it; callers add their own layer cache or video frames.
    RenderContext renderContext() const;

    // --- selection ---
    // The element tap. The base handles the batch-edit marks; the editors override it to select.
    virtual QCoro::Task<void> selectItem(Widgets element);
    void selectItemAddBorder(int index);
    void clearFocus();
    void updateLockState(qint64 id, bool isLock);
    void valueChangeGroupSave(const Widgets& box, const std::optional<Widgets>& oldSelectBox = std::nullopt);
    static QPointF rotatePoint(const QPointF& centre, double x, double y, double angle);
    // The element's stored corner points when complete, else computed from its box.
    static std::vector<std::vector<double>> cornerPointsOf(const Widgets& w);

    // --- history and draft ---
    void saveStepNode();
    void backStepNode();
    void nextStepNode();
    void restoreStepNode();
    void saveTheDraftLocally();
    CardEditDraft draftRecord() const; // cheap: the document's elements are shared handles
    Json buildDraft() const { return draftRecord().toJson(); }
    // Waits until the last draft asked for is in the preferences.
    void flushDraft();
    // Removes the draft after a save or an exit; a write still under way cannot bring it back.
    void discardDraft();
    // Whether the card changed since the editor opened (more than one step, those still due
    // included, a history that an error reset after changes, an edit that takes no step, or a card
    // reopened from the draft of an earlier run that was not saved or discarded since).
    bool isDocumentChanged() const;
    // The card comes from the draft of an earlier run: that work was never saved anywhere else.
    void markRecoveredDraft() { m_recoveredDraft = true; }
    // After an edit that takes no undo step (a lock, a flag switch, the description): the card
    // counts as changed and the draft is written again now, so leaving asks and nothing is lost.
    void saveQuietChange();
    int pendingSteps() const { return m_pendingSteps; }
    // Counts the card's changes (every step, undo, redo and quiet change writes the draft): a
    // save remembers it, so a change after the save is seen.
    quint64 changeSerial() const { return m_changeSerial; }

    // --- marquee (UtilExtension) ---
    QPointF toDocument(const QPointF& globalPos) const;
    void onPanStartCanvas(const QPointF& globalPos);
    void onPanUpdateCanvas(const QPointF& globalPos);
    void onPanEndCanvas();
    void rectSelectWidget();
    void initOffset();
    static bool isPointInPolygon(const QPointF& point, const std::vector<QPointF>& polygon);
    static bool doRectanglesIntersect(const std::vector<QPointF>& a, const std::vector<QPointF>& b);

    // --- layer commands (CommonExtension) ---
    QCoro::Task<void> copyLayer();
    void deleteLayer();
    void itemTopMove();
    void itemUpMove();
    void itemDownMove();
    void itemBottomMove();
    void updateListOrder(int from, int to);
    // The layer list shows the top layer first: a drag from display row a to drop position b
    // (0..n, before row b) is this reorder of the element list; nullopt when nothing moves.
    static std::optional<std::pair<int, int>> listOrderFromDisplay(int count, int a, int b);
    void leftShift() { shift(-kNudgeStep, 0); }
    void rightShift() { shift(kNudgeStep, 0); }
    void topShift() { shift(0, -kNudgeStep); }
    void downShift() { shift(0, kNudgeStep); }
    void horizontalFlip(const Widgets& element);
    void verticalFlip(const Widgets& element);
    void xAlignment() { alignBatchTexts(true); }
    void yAlignment() { alignBatchTexts(false); }
    void updateWidgetTransparency(double opacity);

    // --- card commands (commands/*.cpp) ---
    CardCommandActions commandServices; // empty members: the app's defaults
    // Uploads every local file of the document without a key; throws CardCommandError when one
    // upload failed (the keys of the others stay written).
    QCoro::Task<void> uploadSources();
    // Masks: the union of the paths; applying one to the selected image or video; a custom mask
    // from a picked picture; the green overlay PNG for the video export (empty path on failure).
    static std::optional<QPainterPath> getClipPath(const QStringList& paths);
    bool updateImageInfo(std::function<void()> done, const QStringList& paths);
    bool updateVideoInfo(std::function<void()> done, const QStringList& paths);
    QCoro::Task<void> uploadMaskImage(std::function<void()> done, bool isVideo);
    QCoro::Task<QString> createMaskImage(QStringList paths, QSizeF size);
    // The alpha form of the video export: opaque inside the mask as the editor fits it into a box
    // of that size, transparent outside (empty path on failure).
    QCoro::Task<QString> createAlphaMaskImage(QStringList paths, QSizeF size);
    // Image and video commands.
    QCoro::Task<void> imageMatting(QString fileUrl);
    void exitImageCrop(bool isSaveData = true);
    QCoro::Task<void> replaceMedia(FilesEntity file, bool isChangeVideo = true);
    QCoro::Task<void> addVideo(std::optional<FilesEntity> fileEntity = std::nullopt);
    QCoro::Task<void> handleVideo(FilesEntity file);
    // Text commands and song-list import.
    void updateTextInfo(const TextInfoChange& change);
    void settingFontFamily(std::optional<TextWidget> batchEditTextWidget = std::nullopt);
    QCoro::Task<void> settingFontTheme();
    void handleTextImport(const QString& text);
    void batchTextImport(const QString& text);
    void textAutoLayout();

protected:
    void toast(const QString& text) const;
    // editElement for a position in the list (loops over the list use it).
    bool editElementAt(int index, const ElementEdit& fn, EditFlags flags = {});
    // A new element id from base (epoch ms) that no element of the list uses.
    qint64 uniqueId(qint64 base) const;
    const DynamicBoxActions& deps() const { return m_deps; }

private:
    // clearFocus, announced or not (a new selection announces itself once).
    void dropFocus(bool announceIt);
    // Card command helpers (commands/*.cpp).
    CardCommandActions services() const { return commandServices.withDefaults(); }
    bool applyMask(qint64 id, const QStringList& paths, bool isVideo, const std::function<void()>& done);
    struct PreparedVideo {
        QString file;
        QSizeF size;
    };
    QCoro::Task<std::optional<PreparedVideo>> prepareVideo(FilesEntity file);
    int videosOnCard(qint64 exceptId = 0) const;
    std::vector<int> textTargets() const;

    void takeStep();
    void stepDue();
    // The selected element's frame copy follows the element at index.
    void syncSelectBox(int index);
    // Ids of the elements whose value differs from the last step (or restore), then remembers
    // the list as it is now.
    std::vector<qint64> elementsChangedSinceStep();
    void resetHistoryAfterError(const QString& where, const QString& error);
    void preserveUnreadableDraft();
    void shift(double dx, double dy);
    void alignBatchTexts(bool alignX);
    void moveSelected(int to);
    // Copies a video file into the video cache for a duplicate; empty on failure.
    QCoro::Task<QString> copyVideoForDuplicate(QString source, qint64 nameId);
    QCoro::Task<bool> attachCopiedVideo(qint64 duplicateId, QString file, const Widgets& element);

    std::shared_ptr<DynamicBoxState> m_state;
    DynamicBoxActions m_deps;
    int m_pendingSteps = 0;
    int m_editDepth = 0; // element edits under way (an edit's fn may start another)
    int m_heldSteps = 0; // steps that fell due during an edit
    std::vector<std::pair<qint64, std::uint64_t>> m_stepRevisions; // the list at the last step
    bool m_closed = false;
    bool m_changedBeforeReset = false;
    bool m_quietChange = false;
    bool m_recoveredDraft = false;
    bool m_draftChecked = false;
    quint64 m_changeSerial = 0;
    QSet<QString> m_createdVideoFiles;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DynamicBoxLogic::RefreshParts)
Q_DECLARE_OPERATORS_FOR_FLAGS(DynamicBoxLogic::EditFlags)
