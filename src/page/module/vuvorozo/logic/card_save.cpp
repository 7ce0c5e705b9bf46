// The card editor's export menu, PNG export, saving into the template space and leave guard.
#include "page/module/vuvorozo/logic/vuvorozo_edit_desk_top_logic.h"

#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "page/module/space/api/api_space_provider.h"
#include "widget/dialog/common/saver_progress_logic.h"
#include "widget/dynamic_box/card_capture.h"
#include "widget/dynamic_box/commands/card_commands.h"

#include <QFileInfo>
#include <algorithm>

namespace {
// Clears the running flag however the save ends, unless the editor has gone meanwhile.
struct CardSaveRunning {
    // The flag is a member of the owner, so it may be written only while this pointer is set.
    QPointer<VuvoRozoDesktopLogicMixin> owner;
    bool* flag;
    ~CardSaveRunning() {
        if (owner)
            *flag = false;
    }
};

bool cardSaveHasVideo(const DynamicBoxState& s) {
    const auto& list = s.widgetList();
    return std::any_of(list.begin(), list.end(),
                       [](const WidgetRef& w) { return w->type == WidgetType::video; });
}
} // namespace

std::vector<ExportMenuEntry> VuvorozoEditDeskTopLogic::exportMenuEntries() {
    // Focus is dropped before the card is inspected and the menu is built.
    clearFocus();
    // decided once, when the menu opens
    const bool video = cardSaveHasVideo(*m_editState);
    QPointer<VuvorozoEditDeskTopLogic> self(this);
    // Two steps: the outer call fixes the quality for one menu entry, and the closure it returns
    // runs when that entry is picked. The editor may be gone by then, hence the guarded pointer.
    auto exportAs = [self, video](bool superDefinition) {
        return [self, video, superDefinition] {
            if (!self)
                return;
            if (video)
                startDetached(self->toSyntheticVideo(superDefinition), QStringLiteral("video export"));
            else
                startDetached(self->exportImage(superDefinition), QStringLiteral("png export"));
        };
    };
    std::vector<ExportMenuEntry> entries;
    entries.push_back({QStringLiteral("高清保存"), false, exportAs(false)});
    entries.push_back({QStringLiteral("超清保存"), false, exportAs(true)});
    const auto& space = m_editState->spaceDetail;
    // Saving as a new draft is offered only when the card already belongs to a stored record, that
    // is, one with a non-zero id. For a card never saved, the plain save below creates the record
    // anyway.
    if (space && space->id.value_or(0) != 0)
        entries.push_back({QStringLiteral("另存草稿"), true, [self] {
                               if (self)
                                   startDetached(self->saveDraft(true, false), QStringLiteral("save as new"));
                           }});
    entries.push_back({QStringLiteral("保存草稿"), true, [self] {
                           if (self)
                               startDetached(self->saveDraft(false, false), QStringLiteral("save draft"));
                       }});
    return entries;
}

void VuvorozoEditDeskTopLogic::saveDraftDialog(QObject* anchor) {
    desk().openExportMenu(anchor, exportMenuEntries());
}

QCoro::Task<void> VuvorozoEditDeskTopLogic::exportImage(bool superDefinition) {
    QPointer<VuvorozoEditDeskTopLogic> self(this);
    const EditorSaveActions sv = saveServices();
    // Held by shared pointer so that isCapturing can still be reset if the editor is destroyed
    // during the capture. The save actions are a local copy for the same reason.
    std::shared_ptr<VuvorozoEditDeskTopState> state = m_editState;
    state->isCapturing = true;
    clearFocus();
    if (!sv.checkStoragePermission()) {
        // From here on every way out has to clear the flag again, as the early returns below do.
        state->isCapturing = false;
        co_return;
    }
    // taken as the dialog opens: a dialog closed early leaves the export running quietly
    QPointer<SaverProgressLogic> progress = sv.openProgress();
    state->saverProgressLogic = progress;
    if (progress) {
        progress->showPercentage = false;
        progress->title = QStringLiteral("正在导出中...");
    }
    const QByteArray png =
        co_await sv.capture(state->templateInfo, CardCapture::contextOf(*this), superDefinition ? 1.5 : 1.0);
    if (!self) {
        state->isCapturing = false;
        co_return;
    }
    // An empty image means the capture failed; a dialog that is still open shows it, otherwise the
    // export ends silently.
    if (png.isEmpty()) {
        state->isCapturing = false;
        if (progress)
            progress->failed = true;
        co_return;
    }
    // What follows uses only locals, so the editor need not be checked again after this wait.
    const QString written = co_await sv.savePng(png);
    state->isCapturing = false;
    if (!progress)
        co_return;
    // An empty path means that nothing was written.
    if (written.isEmpty()) {
        progress->failed = true;
        co_return;
    }
    progress->title = QStringLiteral("导出成功");
    progress->progress = 100;
    progress->subtitle = kExportedTo + written;
}

// Runs in a fixed order: upload the card's sources, snapshot the document, render and upload the
// cover, then create or update the record. The local draft is discarded only after the service has
// returned a record, so a failure at any earlier step leaves it in place.
QCoro::Task<void> VuvorozoEditDeskTopLogic::saveDraft(bool isNewDraft, bool isQuit) {
    // One save at a time: a call made while another is running returns at once.
    if (m_saving)
        co_return;
    m_saving = true;
    QPointer<VuvorozoEditDeskTopLogic> self(this);
    // Resets m_saving when the coroutine frame is destroyed, which covers all the returns below.
    CardSaveRunning running{self.data(), &m_saving};
    const EditorSaveActions sv = saveServices();
    std::shared_ptr<VuvorozoEditDeskTopState> state = m_editState;
    // Refers into the shared state, so `state` has to stay in scope as long as this is used.
    VuvorozoEditDeskTopState& s = *state;

    sv.showLoading(kSaving, std::nullopt);
    s.isCapturing = true;
    clearFocus();
    co_await sv.wait(100);
    if (!self) {
        sv.dismissLoading();
        co_return;
    }
    try {
        co_await uploadSources();
    } catch (const CardCommandError& e) {
        // the upload left its own message on the overlay
        qWarning("save: %s", qPrintable(e.message()));
        s.isCapturing = false;
        co_return;
    }
    if (!self) {
        s.isCapturing = false;
        sv.dismissLoading();
        co_return;
    }
    // Taken after the uploads, so it includes what they changed. The same document serves the
    // capture, the size and the request, which keeps the cover and the stored card in agreement.
    const CardTemplateEntity document = s.templateInfo.snapshot();
    const QByteArray png = co_await sv.capture(document, CardCapture::contextOf(*this), 1.0);
    if (!self) {
        s.isCapturing = false;
        sv.dismissLoading();
        co_return;
    }
    // A failed capture and a failed file write both end as an empty path, so one check handles
    // them.
    const QString cover = png.isEmpty() ? QString() : sv.saveImage(png);
    if (cover.isEmpty()) {
        s.isCapturing = false;
        sv.errorToast(CardCommands::kSaveFailed);
        co_return;
    }
    QCoro::Task<CosUploadResult> uploading = sv.upload(cover, ResourceType::asset_image, {});
    // The cover is already in a file, so capture mode can end here and need not last until the
    // upload is done.
    s.isCapturing = false;
    // From here to the reply only locals, the shared state and the service are used, so the save
    // completes even if the editor closes meanwhile.
    const CosUploadResult uploaded = co_await std::move(uploading);
    if (!uploaded.ok()) {
        sv.errorToast(CardCommands::kSaveFailed);
        co_return;
    }
    const QString key = *uploaded.key;
    // the platform's own file name (a path without a folder part is sent whole)
    const QString fileName = QFileInfo(cover).fileName();
    const double w = document.width, h = document.height;
    std::optional<SpaceDetailEntity> record;
    bool update = false;
    // Three cases. With no record, one is created under collection -1 with the source template's
    // id, or 0. With a stored id and no request for a new draft, that record is updated and keeps
    // its title. Otherwise a record is created in the same collection with template id 0. For
    // record 42 in collection 7, a plain save updates 42, and saving as new adds another to
    // collection 7.
    if (!s.spaceDetail) {
        const qint64 templateId = s.templateDetail ? s.templateDetail->id.value_or(0) : 0;
        record = co_await api::call(&ApiSpaceProvider::createSpaces, -1, templateId, s.templateType, fileName,
                                    key, w, h, document);
    } else if (!isNewDraft && s.spaceDetail->id.value_or(0) != 0) {
        update = true;
        record = co_await api::call(&ApiSpaceProvider::updateSpaces, *s.spaceDetail->id, document, key,
                                    s.spaceDetail->title.value_or(QString()), w, h);
    } else {
        record = co_await api::call(&ApiSpaceProvider::createSpaces, s.spaceDetail->collectionId.value_or(-1),
                                    0, s.templateType, fileName, key, w, h, document);
    }
    if (!record) {
        // the request layer has shown the service's message; the draft stays
        sv.dismissLoading();
        co_return;
    }
    sv.dismissLoading();
    // The toast, the draft and m_saving belong to the editor, so it is checked once more before
    // they are touched.
    if (!self)
        co_return;
    toast(kSaved);
    discardDraft();
    // An update or a save on leaving closes the editor and hands the record back; a newly created
    // record without leaving keeps it open.
    if (update || isQuit)
        sv.close(QVariant::fromValue(*record));
}

// Nothing changed means no question: the local draft goes and the page closes with an empty
// result.
void VuvorozoEditDeskTopLogic::onWillPop() {
    if (!isDocumentChanged()) {
        discardDraft();
        saveServices().close(QVariant());
        return;
    }
    startDetached(leaveAfterAsking(), QStringLiteral("leave editor"));
}

QCoro::Task<void> VuvorozoEditDeskTopLogic::leaveAfterAsking() {
    QPointer<VuvorozoEditDeskTopLogic> self(this);
    const EditorSaveActions sv = saveServices();
    const EditorConfirm ask{QStringLiteral("退出编辑"), QStringLiteral("未完成的作品将会保存到“我的空间”"),
                            QStringLiteral("仅退出"), QStringLiteral("保存退出")};
    const ConfirmAnswer answer = co_await sv.confirm(ask);
    if (!self)
        co_return;
    // The cancel label reads "just leave", so this answer closes without saving and does not mean
    // staying. Any answer other than these two keeps the editor open.
    if (answer == ConfirmAnswer::cancel) {
        discardDraft();
        sv.close(QVariant());
    } else if (answer == ConfirmAnswer::confirm) {
        // Passing true for isQuit makes a successful save close the editor even when it created a
        // new record. After a failed save the editor stays open.
        co_await saveDraft(false, true);
    }
}

QCoro::Task<void> VuvorozoEditDeskTopLogic::toSyntheticVideo(bool superDefinition) {
    QPointer<VuvorozoEditDeskTopLogic> self(this);
    const auto& list = m_editState->widgetList();
    // Checked again here because the menu made its choice when it opened, and the video may have
    // been removed since.
    if (!cardSaveHasVideo(*m_editState))
        co_return;
    const double longest = VideoSynthesis::longestDuration(list);
    const std::optional<QString> typed =
        co_await desk().askVideoLength(VideoSynthesis::defaultLength(longest));
    // A dismissed dialog gives no value and a blank entry counts as none; both stop before the
    // export dialog opens.
    if (!self || !typed || typed->trimmed().isEmpty())
        co_return;
    // The layers are collected after the question, so edits made while it was open are included.
    desk().openVideoExport(*typed, VideoSynthesis::layersOf(m_editState->widgetList()), superDefinition);
}
