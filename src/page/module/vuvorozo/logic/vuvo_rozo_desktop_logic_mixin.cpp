/*
 * Turns menu commands of the card editors into changes of the shared canvas state, calls to the
 * host page, or detached coroutines for work that has to wait. Opening a template record fills the
 * state first, then finishOpen builds the rail and tracks the files; a failed open sets a flag
 * that keeps onReady from taking its first step. Adding a text, aligning and replacing a picture
 * change the document first and save the undo step last. Coroutines that touch the editor after a
 * wait check that it still exists.
 */
#include "page/module/vuvorozo/logic/vuvo_rozo_desktop_logic_mixin.h"

#include "page/module/vuvorozo/logic/recovered_draft.h"

#include "common/base/task_guard.h"
#include "common/utils/clock.h"
#include "common/utils/common_utils.h"

#include <QDebug>
#include <QPointer>
#include <cmath>

// Fills the gaps in a copy, so the caller's set stays as given and the editor can call these
// members without testing them. The default length dialog answers with no value, the same answer
// as a closed dialog.
VuvoRozoDesktopActions VuvoRozoDesktopActions::withDefaults() const {
    VuvoRozoDesktopActions d = *this;
    if (!d.openPopover)
        d.openPopover = [](BottomMenu kind, QObject*) {
            qInfo("editor: no popover host for %s", json::enumName(kind));
        };
    if (!d.openTextAreaThemeDialog)
        d.openTextAreaThemeDialog = [] { qInfo("editor: no text theme dialog"); };
    if (!d.leave)
        d.leave = [] { qInfo("editor: nothing to leave to"); };
    if (!d.templateCommand)
        d.templateCommand = [](TemplateCommand) { qInfo("editor: template commands are not available"); };
    if (!d.openExportMenu)
        d.openExportMenu = [](QObject*, std::vector<ExportMenuEntry>) { qInfo("editor: no export menu"); };
    if (!d.askVideoLength)
        d.askVideoLength = [](QString) -> QCoro::Task<std::optional<QString>> {
            qInfo("editor: no length dialog");
            co_return std::nullopt;
        };
    if (!d.openVideoExport)
        d.openVideoExport = [](QString, std::vector<VideoLayer>, bool) { qInfo("editor: no video export"); };
    return d;
}

// The base class is built first and gets a copy of the state pointer; only then does m_desk take
// it by move. Both therefore work on one state object. The handlers in desk are completed here
// once, so later code relies on m_deskDeps having no empty member among those withDefaults covers.
VuvoRozoDesktopLogicMixin::VuvoRozoDesktopLogicMixin(std::shared_ptr<VuvoRozoDesktopState> state,
                                                     QVariant arguments, DynamicBoxActions deps,
                                                     VuvoRozoDesktopActions desk, QObject* parent)
    : DynamicBoxLogic(state, std::move(deps), parent)
    , m_desk(std::move(state))
    , m_arguments(RecoveredDraft::unmark(arguments, m_recoveredDraft))
    , m_deskDeps(desk.withDefaults()) {
    if (m_recoveredDraft)
        markRecoveredDraft();
    // every change of the card is announced: the files in use follow it
    connect(this, &Logic::updated, this, [this] { trackFiles(); });
}

// Recomputes the list from the whole document on each call, so no edit has to report which file it
// added or dropped.
void VuvoRozoDesktopLogicMixin::trackFiles() {
    m_files.set(CardFilesInUse::localFiles(m_desk->templateInfo));
}

void VuvoRozoDesktopLogicMixin::onClose() {
    // The base class closes first: the draft text read below then includes whatever that close has
    // written.
    DynamicBoxLogic::onClose();
    // the stored draft now names what this editor named; "继续编辑" must still find it
    CardFilesInUse::refreshStoredDraft(deps().readDraftText());
}

void VuvoRozoDesktopLogicMixin::onReady() {
    // An editor that could not open its card takes no first step: the stored draft stays as it was.
    if (m_openFailed)
        return;
    DynamicBoxLogic::onReady();
}

void VuvoRozoDesktopLogicMixin::failOpen(const QString& detail) {
    qWarning("editor: cannot open the route argument: %s", qPrintable(detail));
    // Set before leave() runs, so an onReady that comes during or after leaving already sees the
    // failure.
    m_openFailed = true;
    toast(kCannotOpen);
    m_deskDeps.leave();
}

bool VuvoRozoDesktopLogicMixin::openTemplateRecord(const TemplateDetailEntity& record) {
    // Checked before the state is touched: a refused record leaves the detail, type and document
    // as they were.
    if (!record.structureData) {
        failOpen(QStringLiteral("template record without structureData"));
        return false;
    }
    VuvoRozoDesktopState& s = deskState();
    s.templateDetail = record.copyWith();
    // A record without a type opens as a card. The type has to be in place before finishOpen,
    // because the rail's entries depend on it.
    s.templateType = record.type.value_or(TemplateType::card);
    s.templateInfo = record.structureData->copyWith();
    return true;
}

// Call it once the template type and the document are set: initOrder chooses entries by type, and
// trackFiles reads the document's files.
void VuvoRozoDesktopLogicMixin::finishOpen() {
    deskState().initOrder();
    trackFiles();
}

void VuvoRozoDesktopLogicMixin::onWillPop() {
    m_deskDeps.leave();
}

void VuvoRozoDesktopLogicMixin::toVideoCourse() {
    if (!CommonUtils::openWeMediaApp())
        qInfo("editor: no profile link could be opened");
}

void VuvoRozoDesktopLogicMixin::saveDraftDialog(QObject* anchor) {
    m_deskDeps.openExportMenu(anchor, {});
}

void VuvoRozoDesktopLogicMixin::templateCommand(TemplateCommand command) {
    m_deskDeps.templateCommand(command);
}

// Entries fall into three kinds: those that become the current menu, with or without the left
// panel; the text entry, which acts at once; and the text area entry, which leaves the current
// menu and panel as they are. Other types are ignored.
void VuvoRozoDesktopLogicMixin::clickMenu(const MenuEntity& entry) {
    VuvoRozoDesktopState& s = *m_desk;
    switch (entry.menuType) {
    case BottomMenu::canvas:
        s.currentMenu = entry;
        s.isShowLeftOrder = false;
        break;
    case BottomMenu::text:
        // Adding a text is a single action with no panel of its own, so the rail goes back to the
        // canvas entry instead of staying on text.
        s.currentMenu = MenuEntity(BottomMenu::canvas);
        s.isShowLeftOrder = false;
        startDetached(addText(), QStringLiteral("add text"));
        break;
    case BottomMenu::textArea: {
        clearFocus();
        const auto& list = s.widgetList();
        // The theme dialog needs at least one text element to work on; without one the user gets a
        // toast and no dialog opens.
        const bool hasText = std::any_of(list.begin(), list.end(),
                                         [](const WidgetRef& w) { return w->type == WidgetType::text; });
        if (!hasText)
            toast(kNoTextTheme);
        else
            m_deskDeps.openTextAreaThemeDialog();
        break;
    }
    case BottomMenu::source:
    case BottomMenu::video:
    case BottomMenu::cloudSource:
    case BottomMenu::quickEdit:
    case BottomMenu::textImport:
    case BottomMenu::layer:
        s.currentMenu = entry;
        s.isShowLeftOrder = true;
        break;
    default:
        break;
    }
}

void VuvoRozoDesktopLogicMixin::clickMenuLevel2(const MenuEntity& entry, QObject* buildContext) {
    VuvoRozoDesktopState& s = *m_desk;
    // Negative when no element is validly selected. The cases that index the list here test it
    // first; the others pass the command on without using it.
    const int index = s.validSelectIndex();
    switch (entry.menuType) {
    case BottomMenu::batchEdit: {
        if (index < 0)
            return;
        // The id is kept before clearFocus, which may end the selection; the element is then
        // edited by id and not by an index that may no longer hold.
        const qint64 id = s.widgetList()[std::size_t(index)]->id;
        clearFocus();
        editElement(id, [](Widgets& w) { w.isBatchEditSelect = true; });
        s.isBatchEdit = true;
        break;
    }
    case BottomMenu::autoLayout:
        textAutoLayout();
        break;
    case BottomMenu::coordinateAlignment:
    case BottomMenu::flip:
    case BottomMenu::layer:
    case BottomMenu::adjustment:
        m_deskDeps.openPopover(entry.menuType, buildContext);
        break;
    case BottomMenu::videoTrim:
        m_deskDeps.openPopover(entry.menuType, nullptr);
        break;
    case BottomMenu::copy:
        startDetached(copyLayer(), QStringLiteral("copy layer"));
        break;
    case BottomMenu::delete_:
        deleteLayer();
        break;
    case BottomMenu::lock:
        if (index >= 0) {
            const Widgets& w = *s.widgetList()[std::size_t(index)];
            updateLockState(w.id, !w.isLock);
        }
        break;
    case BottomMenu::crop: {
        if (index < 0)
            return;
        const Widgets& w = *s.widgetList()[std::size_t(index)];
        if (w.type == WidgetType::video) {
            s.isVideoCrop = true;
            // There may be no player for the element; if there is one, it is paused so that
            // playback does not run on under the crop.
            if (auto player = getVideoEditorController(w.id))
                player->pause();
            announce(Refresh::selection);
        } else {
            s.isImageCrop = true;
        }
        // Without a select box the refresh is asked for id 0.
        s.refreshWidgetRefreshId(s.selectBox ? s.selectBox->id : 0);
        break;
    }
    case BottomMenu::matting:
        startDetached(matting(), QStringLiteral("matting"));
        break;
    default:
        break;
    }
}

// Cuts out the selected picture from its remote address when it has one; a local file is used only
// when that address is empty, and is uploaded first so that imageMatting gets the resulting key.
// The loading overlay goes up before the source is known, so the branch that starts no job has to
// take it down itself.
QCoro::Task<void> VuvoRozoDesktopLogicMixin::matting() {
    QPointer<VuvoRozoDesktopLogicMixin> self(this);
    const CardCommandActions sv = commandServices.withDefaults();
    const int index = m_desk->validSelectIndex();
    if (index < 0 || !m_desk->widgetList()[std::size_t(index)]->imageWidget)
        co_return;
    // Copied out of the list, so nothing here refers to a list entry while the upload is awaited.
    const ImageWidget picture = *m_desk->widgetList()[std::size_t(index)]->imageWidget;
    const QString url = picture.imgUrl.value_or(QString());
    const QString local = picture.imgLocalFile.value_or(QString());
    sv.showLoading();
    if (url.isEmpty() && !local.isEmpty()) {
        // Only the app's own files or pictures the user picked in this run leave the machine.
        if (!sv.mayUpload(local)) {
            qWarning("matting: refusing to upload a file outside the app's folders");
            sv.showError(CardCommands::kMattingFailed);
            co_return;
        }
        QCoro::Task<CosUploadResult> uploading = sv.upload(local, ResourceType::asset_image);
        const CosUploadResult result = co_await std::move(uploading);
        // The editor can be destroyed during the upload. From here on its members may be used only
        // if the guard still holds; imageMatting below is such a use.
        if (!self)
            co_return;
        if (!result.ok()) {
            qWarning("matting: upload failed: %s", qPrintable(result.error));
            sv.showError(CardCommands::kMattingFailed);
            co_return;
        }
        QCoro::Task<void> cutting = imageMatting(*result.key);
        co_await std::move(cutting);
    } else if (!url.isEmpty()) {
        QCoro::Task<void> cutting = imageMatting(url);
        co_await std::move(cutting);
    } else {
        // Nothing to cut out: no job starts and the overlay goes again.
        sv.dismissLoading();
    }
}

QCoro::Task<void> VuvoRozoDesktopLogicMixin::addText() {
    QPointer<VuvoRozoDesktopLogicMixin> self(this);
    VuvoRozoDesktopState& s = *m_desk;
    clearFocus();
    // Measuring uses the unrounded size in document scale: 30 at scale 1.1 is laid out at 33.
    const double layoutSize = kNewTextSize * s.documentScale;
    TextWidget style(kNewText, TextAxis::horizontal, layoutSize);
    const CardCommandActions sv = commandServices.withDefaults();
    const double natural = sv.textMeasurer->width(kNewText, style);
    const double line = sv.textMeasurer->lineHeight(style);
    double w = natural;
    double h = line;
    // A text wider than the limit is given the full 600 and enough lines for its length: a natural
    // width of 1300 with a line height of 40 needs ceil(2.17) = 3 lines, so the box is 600 × 120.
    if (natural > kNewTextMaxWidth) {
        w = kNewTextMaxWidth;
        h = line * std::ceil(natural / kNewTextMaxWidth);
    }
    // The stored size is the layout size rounded up; the epsilon keeps 30 × 1.1 at 33.
    const double stored = std::ceil(layoutSize - 1e-9);
    Widgets e(uniqueId(Clock::nowMs()), WidgetType::text);
    e.textWidget = TextWidget(kNewText, TextAxis::horizontal, stored);
    // Centres the box on the card: in a document 1000 wide, a box of 600 starts at x 200.
    e.x = (s.templateInfo.width - w) / 2;
    e.y = (s.templateInfo.height - h) / 2;
    e.width = w;
    e.height = h;
    e.rotationAngle = 0;
    e.flipX = false;
    e.flipY = false;
    e.fixedSize = false;
    e.opacity = 1;
    e.isQuickEdit = true;
    e.isLock = false;
    e.isEnable = true;
    // The end of the list is the top of the z-order. The element must be in the list before
    // selectItem runs, because that looks it up by id.
    s.widgetList().push_back(WidgetRef(e));
    announce(Refresh::selection | Refresh::document);
    QCoro::Task<void> selecting = selectItem(e);
    co_await std::move(selecting);
    if (!self)
        co_return;
    // Saved last, so the undo step already holds the new element.
    saveStepNode();
}

// The element is taken by value because the coroutine can outlive the caller's object. The base
// class handles the tap first, then the selection is switched here, unless a mode is on that needs
// it to stay.
QCoro::Task<void> VuvoRozoDesktopLogicMixin::selectItem(Widgets element) {
    QPointer<VuvoRozoDesktopLogicMixin> self(this);
    QCoro::Task<void> base = DynamicBoxLogic::selectItem(element);
    co_await std::move(base);
    if (!self)
        co_return;
    VuvoRozoDesktopState& s = *m_desk;
    // While a picture is being cropped or a batch is being picked, a tap must not move the
    // selection.
    if (s.isImageCrop.value() || s.isBatchEdit.value())
        co_return;
    // Looked up by id only after the wait, since positions in the list can change meanwhile. An
    // element that is no longer found is not selected.
    const int index = s.indexOfId(element.id);
    if (index == s.selectIndex)
        clearFocus();
    else if (index >= 0)
        selectItemAddBorder(index);
}

// Aligns either the box around a group or the single selected element to the canvas. A group goes
// through a moved copy of its box, handed to valueChangeGroupSave; a single element is edited in
// place. Both paths end in one undo step, and returning early for a missing selection saves none.
void VuvoRozoDesktopLogicMixin::updatePosition(PositionAlign align) {
    VuvoRozoDesktopState& s = *m_desk;
    const QSizeF canvas(s.templateInfo.width, s.templateInfo.height);
    if (!s.groupList.empty()) {
        if (!s.selectBox)
            return;
        const Widgets& box = *s.selectBox;
        const QPointF to =
            position_align::aligned(align, canvas, QRectF(box.x, box.y, box.width, box.height));
        // The corners are absolute positions and need the same shift as the box: moving from x 100
        // to x 400 gives dx 300, so a corner at x 300 goes to 600.
        const double dx = to.x() - box.x;
        const double dy = to.y() - box.y;
        Widgets moved = box.copyWith(box.id, box.type, {{&Widgets::x, to.x()}, {&Widgets::y, to.y()}});
        if (moved.cornerPoint)
            for (auto& p : *moved.cornerPoint)
                if (p.size() >= 2) {
                    p[0] += dx;
                    p[1] += dy;
                }
        valueChangeGroupSave(moved);
        // The id comes from the copy, as box refers into the state that the call above may have
        // changed.
        s.refreshBoxRefreshId(moved.id);
    } else {
        const int index = s.validSelectIndex();
        if (index < 0)
            return;
        editElementAt(index, [&](Widgets& w) {
            const QPointF to = position_align::aligned(align, canvas, QRectF(w.x, w.y, w.width, w.height));
            // The shift has to be taken before x and y are overwritten; afterwards it would be
            // zero and the corners would stay behind.
            const double dx = to.x() - w.x;
            const double dy = to.y() - w.y;
            w.x = to.x();
            w.y = to.y();
            // The frame and the marquee read the corners: they move with the box.
            if (w.cornerPoint)
                for (auto& p : *w.cornerPoint)
                    if (p.size() >= 2) {
                        p[0] += dx;
                        p[1] += dy;
                    }
        });
    }
    saveStepNode();
}

// Keeps the asset's proportions and matches one side of the box, chosen by orientation alone. A
// landscape asset in a box that is not taller than wide, or any other asset in a tall box, takes
// the box's height; the remaining pairs take its width. In a 300 × 200 box, an asset of 400 × 200
// gives 400 × 200 and one of 100 × 200 gives 300 × 600.
QSizeF VuvoRozoDesktopLogicMixin::maskedPictureSize(double w, double h, double aw, double ah) {
    // Written as a negated comparison so that NaN is caught along with zero and negative sizes;
    // the box's own size is the answer then, and no division by zero happens.
    if (!(aw > 0) || !(ah > 0))
        return QSizeF(w, h);
    const bool fitHeight = (aw > ah) != (h > w);
    if (fitHeight)
        return QSizeF(h * aw / ah, h);
    return QSizeF(w, w * ah / aw);
}

void VuvoRozoDesktopLogicMixin::updateImage(const AssetsEntity& asset) {
    VuvoRozoDesktopState& s = *m_desk;
    const int index = s.validSelectIndex();
    if (index < 0 || s.widgetList()[std::size_t(index)]->type != WidgetType::image)
        return;
    editElementAt(index, [&asset](Widgets& w) {
        // An image element may still lack its picture data; it is created in place, so p refers to
        // the element's own data either way.
        ImageWidget& p = w.imageWidget ? *w.imageWidget : w.imageWidget.emplace();
        p.imgUrl = asset.fileUrl;
        p.imgLocalFile = asset.imgLocalFile;
        p.rotationAngle = 0;
        const double aw = asset.width.value_or(0);
        const double ah = asset.height.value_or(0);
        // A masked element keeps its box and the picture is sized to it. Without a mask the
        // asset's own size is stored, which is 0 for a missing dimension.
        if (w.clipPath && !w.clipPath->empty()) {
            const QSizeF size = maskedPictureSize(w.width, w.height, aw, ah);
            p.width = size.width();
            p.height = size.height();
        } else {
            p.width = aw;
            p.height = ah;
        }
        // The offset, like the rotation above, belonged to the previous picture and would misplace
        // the new one.
        p.dx = 0;
        p.dy = 0;
    });
    // The state holds a rotation value too; it is reset along with the picture's own.
    s.imageRotation = 0;
    saveStepNode();
}
