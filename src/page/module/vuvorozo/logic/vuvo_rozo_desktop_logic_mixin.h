#pragma once
// The command set both song card editors share on top of the canvas controller: the rail, the
// element menus, adding a text, aligning to the canvas and replacing a picture. Panels and
// popovers take a reference to this class, whichever editor they sit in.
#include "model/asset/assets_entity.h"
#include "model/vuvorozo/enum/position_align.h"
#include "page/module/vuvorozo/logic/editor_save_actions.h"
#include "page/module/vuvorozo/logic/video_synthesis.h"
#include "page/module/vuvorozo/logic/vuvo_rozo_desktop_state.h"
#include "widget/dynamic_box/card_files_in_use.h"
#include "widget/dynamic_box/dynamic_box_logic.h"

#include <QPointF>
#include <QRectF>
#include <QVariant>
#include <functional>

// The authoring page's template commands (submit, copy, delete), run by the saving part.
enum class TemplateCommand { create, copy, remove };

// One entry of the card editor's export menu.
struct ExportMenuEntry {
    QString text;
    bool closesMenu = false; // the draft entries close the menu before they act
    std::function<void()> run;
};

// What the editors need of the page and the app; every empty member gets a default that logs.
struct VuvoRozoDesktopActions {
    // Opens the popover of an element-menu entry (flip, layer, adjustment, coordinate alignment,
    // video trim) attached to the pressed control; anchor is null for the video trim popover,
    // which sits at a window point.
    std::function<void(BottomMenu kind, QObject* anchor)> openPopover;
    // The text theme dialog in text-area mode; it switches the mode on itself.
    std::function<void()> openTextAreaThemeDialog;
    // Leaves the editor (the back button, or a route argument that cannot be opened).
    std::function<void()> leave;
    // The card editor's export menu under the "导出" button: a popover of these entries.
    std::function<void(QObject* anchor, std::vector<ExportMenuEntry> entries)> openExportMenu;
    std::function<void(TemplateCommand)> templateCommand;
    // The video export: the length dialog (the text confirmed, none when closed), then the export
    // dialog with the length text, the layers and the definition.
    std::function<QCoro::Task<std::optional<QString>>(QString defaultText)> askVideoLength;
    std::function<void(QString lengthText, std::vector<VideoLayer> layers, bool superDefinition)>
        openVideoExport;

    VuvoRozoDesktopActions withDefaults() const;
};

// The given state of an editor, or a new one.
template <class S> std::shared_ptr<S> editorStateOr(std::shared_ptr<S> state) {
    return state ? std::move(state) : std::make_shared<S>();
}

class VuvoRozoDesktopLogicMixin : public DynamicBoxLogic {
    Q_OBJECT
public:
    static inline const QString kCannotOpen = QStringLiteral("作品数据不完整，无法打开");
    static inline const QString kNoTextTheme = QStringLiteral("暂无可选文本主题");
    static inline const QString kNewText = QStringLiteral("在编辑栏填写文本");
    static constexpr double kNewTextSize = 30;
    static constexpr double kNewTextMaxWidth = 600;

    VuvoRozoDesktopLogicMixin(std::shared_ptr<VuvoRozoDesktopState> state, QVariant arguments,
                              DynamicBoxActions deps = {}, VuvoRozoDesktopActions desk = {},
                              QObject* parent = nullptr);

    VuvoRozoDesktopState& deskState() { return *m_desk; }
    const VuvoRozoDesktopState& deskState() const { return *m_desk; }
    const QVariant& routeArguments() const { return m_arguments; }
    // The route argument could not be opened: the editor shows nothing and leaves.
    bool openFailed() const { return m_openFailed; }

    void onReady() override;
    // Closes the editor; the draft it leaves behind keeps its files out of cache clearing.
    void onClose() override;
    // The local files of the open card, as cache clearing sees them.
    QStringList filesInUse() const { return m_files.files(); }

    // The rail command (an entry that is not the current one).
    void clickMenu(const MenuEntity& entry);
    // The element-menu command; buildContext is the pressed control where popovers attach.
    void clickMenuLevel2(const MenuEntity& entry, QObject* buildContext = nullptr);
    QCoro::Task<void> addText();
    // A tap on an element: the base batch toggle, then select it or, when it is selected, drop it.
    QCoro::Task<void> selectItem(Widgets element) override;
    void updatePosition(PositionAlign align);
    void updateImage(const AssetsEntity& asset);

    // New pictures from the drawer and the material library (add_picture.cpp).
    // The box of a new w × h picture: half the document width when w ≥ C / 2, centred; with
    // keepTopEdge a negative x or y is raised to 0. None without a usable size.
    static std::optional<QRectF> newPictureBox(double docWidth, double docHeight, double w, double h,
                                               bool keepTopEdge);
    // The drawer's picture: selection cleared, placed on the card, selected, one undo step. False
    // when the asset has no size (nothing is added).
    QCoro::Task<bool> addImage(AssetsEntity asset);
    // The drawer's nine-patch: a picked local picture as a shape whose stretchable centre is the
    // whole picture.
    QCoro::Task<bool> addShapeSource();
    // A library material: not selected, may lie above the top edge; the step, then no selection.
    bool addLibraryImage(const AssetsEntity& asset);
    // The cut-out of the selected image (uploads a local picture first).
    QCoro::Task<void> matting();

    // The back button: each editor guards leaving its own way.
    virtual void onWillPop();
    // The tutorial banner.
    virtual void toVideoCourse();
    // The "导出" button: the export menu attached to it (the card editor's).
    virtual void saveDraftDialog(QObject* anchor);
    virtual void templateCommand(TemplateCommand command);

    // Saving and authoring reach the app through these; empty members: the app's defaults.
    EditorSaveActions saveDeps;

    // The picture size inside a masked box of w × h for an asset of aw × ah.
    static QSizeF maskedPictureSize(double w, double h, double aw, double ah);

protected:
    // A route argument that cannot be opened: a toast, and the editor leaves without touching the
    // stored draft.
    void failOpen(const QString& detail);
    // Opens a catalogue template's record: its detail, type and document. False (and failOpen)
    // for a record without a document.
    bool openTemplateRecord(const TemplateDetailEntity& record);
    // The opened card's editing starts: the rail order and its files tracked.
    void finishOpen();
    const VuvoRozoDesktopActions& desk() const { return m_deskDeps; }
    EditorSaveActions saveServices() const { return saveDeps.withDefaults(); }
    // Hands the card's local files to cache clearing again.
    void trackFiles();

private:
    // A new picture element for the asset at the end of the list; none when it has no size.
    std::optional<Widgets> appendPicture(const AssetsEntity& asset, bool keepTopEdge);
    // A drawer's new element: selected, then one undo step. False once the editor is gone.
    QCoro::Task<bool> selectAdded(Widgets element);

    std::shared_ptr<VuvoRozoDesktopState> m_desk;
    bool m_recoveredDraft = false; // read while m_arguments is made: declared before it
    QVariant m_arguments;
    VuvoRozoDesktopActions m_deskDeps;
    bool m_openFailed = false;
    CardFilesInUse::EditorFiles m_files;
};
