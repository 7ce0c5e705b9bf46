// The template authoring editor's commands: tag lists, submit, delete, copy and the leave guard.
#include "page/module/vuvorozo/logic/vuvorozo_add_desk_top_logic.h"

#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "widget/dynamic_box/card_capture.h"
#include "widget/dynamic_box/commands/card_commands.h"

namespace {
// Clears the running flag however a submit ends, unless the editor has gone meanwhile.
struct TemplateSubmitRunning {
    // The flag is a member of the owner, so it may be written only while this pointer is set;
    // after the editor is destroyed, flag points at freed memory.
    QPointer<VuvoRozoDesktopLogicMixin> owner;
    bool* flag;
    ~TemplateSubmitRunning() {
        if (owner)
            *flag = false;
    }
};

// A missing list and an empty one both become {0}, so the request never carries an empty id list;
// {3, 5} stays {3, 5}.
std::vector<qint64> templateIdsOr0(const std::optional<QList<qint64>>& ids) {
    if (!ids || ids->isEmpty())
        return {0};
    return std::vector<qint64>(ids->begin(), ids->end());
}

// The result points into list, so it holds only until that vector changes; null means there is no
// filter of this type.
const FilterEntity* templateFilter(const std::vector<FilterEntity>& list, FilterType type) {
    for (const FilterEntity& f : list)
        if (f.filterType == type)
            return &f;
    return nullptr;
}
} // namespace

// Builds the request from the editor's present state without suspending, so the filter pointers
// stay valid throughout. Title, thumbnail and type are parameters because submit and copy take
// them from different places.
TemplateBody VuvorozoAddDeskTopLogic::templateBody(QString title, QString thumbnailUrl,
                                                   TemplateType type) const {
    const VuvorozoAddDeskTopState& s = *m_addState;
    TemplateBody b;
    b.type = type;
    const FilterEntity* color = templateFilter(s.filterList, FilterType::color);
    const FilterEntity* format = templateFilter(s.filterList, FilterType::format);
    const FilterEntity* style = templateFilter(s.filterList, FilterType::style);
    const FilterEntity* tag = templateFilter(s.filterList, FilterType::tag);
    b.colorIds = templateIdsOr0(color ? color->selectIds : std::nullopt);
    // The format filter holds a single choice in selectId, unlike the others with their selectIds,
    // so it is wrapped in a list of one, with 0 for no choice.
    b.ratioIds = {format && format->selectId ? *format->selectId : 0};
    b.styleIds = templateIdsOr0(style ? style->selectIds : std::nullopt);
    b.labelIds = templateIdsOr0(tag ? tag->selectIds : std::nullopt);
    b.title = std::move(title);
    b.description = s.templateDescription;
    b.width = s.templateInfo.width;
    b.height = s.templateInfo.height;
    b.structureData = s.templateInfo.copyWith();
    b.thumbnailUrl = std::move(thumbnailUrl);
    return b;
}

// Fetches the four tag lists, puts them into the matching filters and, for an existing template,
// preselects its stored tags. The shared pointer to the state keeps it alive over the awaits, and
// nothing is written if the editor has gone by the end.
QCoro::Task<void> VuvorozoAddDeskTopLogic::getFilterList() {
    QPointer<VuvorozoAddDeskTopLogic> self(this);
    const EditorSaveActions sv = saveServices();
    std::shared_ptr<VuvorozoAddDeskTopState> state = m_addState;
    // all four under way before the first is awaited
    QCoro::Task<std::vector<TagEntity>> colors =
        api::call(&ApiCardProvider::getLabelTags, QStringLiteral("template_color"));
    QCoro::Task<std::vector<TagEntity>> ratios =
        api::call(&ApiCardProvider::getLabelTags, QStringLiteral("template_ratio"));
    QCoro::Task<std::vector<TagEntity>> styles =
        api::call(&ApiCardProvider::getLabelTags, QStringLiteral("template_style"));
    QCoro::Task<std::vector<TagEntity>> labels =
        api::call(&ApiCardProvider::getLabelTags, sourceTypeName(state->getSourceType()));
    std::vector<std::vector<TagEntity>> lists;
    lists.push_back(co_await std::move(colors));
    lists.push_back(co_await std::move(ratios));
    lists.push_back(co_await std::move(styles));
    lists.push_back(co_await std::move(labels));
    if (!self)
        co_return;
    VuvorozoAddDeskTopState& s = *state;
    const std::optional<TemplateDetailEntity>& t = s.templateDetail;
    const FilterType order[] = {FilterType::color, FilterType::format, FilterType::style, FilterType::tag};
    // lists[k] belongs to order[k], so the awaits above and the order array must keep the same
    // sequence. An empty list skips its filter, leaving both its tags and its selection as they
    // were.
    for (int k = 0; k < 4; ++k) {
        if (lists[std::size_t(k)].empty())
            continue;
        for (FilterEntity& f : s.filterList) {
            if (f.filterType != order[k])
                continue;
            f.child = QList<TagEntity>(lists[std::size_t(k)].begin(), lists[std::size_t(k)].end());
            if (!t)
                break;
            // Missing ids become an empty list, not nullopt; templateIdsOr0 later turns either
            // into {0}.
            auto chosen = [](const std::optional<std::vector<qint64>>& ids) {
                return ids ? QList<qint64>(ids->begin(), ids->end()) : QList<qint64>();
            };
            switch (order[k]) {
            case FilterType::color:
                f.selectIds = chosen(t->colorIds);
                break;
            case FilterType::format:
                if (t->ratioIds && !t->ratioIds->empty())
                    f.selectId = t->ratioIds->front();
                break;
            case FilterType::style:
                f.selectIds = chosen(t->styleIds);
                break;
            case FilterType::tag:
                f.selectIds = chosen(t->labelIds);
                break;
            }
            // Ends the search at the first filter of this type; the breaks inside the switch leave
            // only the switch.
            break;
        }
    }
    announce(Refresh::document);
}

// Submits the template: pictures first, then a cover drawn, cached and uploaded, and last the
// record through saveData. The editor may be destroyed during any await, so self is tested before
// members are used again, while the copied services and the shared state remain usable for
// clearing up.
QCoro::Task<void> VuvorozoAddDeskTopLogic::createTemplates() {
    VuvorozoAddDeskTopState& s = *m_addState;
    if (s.templateName.isEmpty()) {
        toast(QStringLiteral("请输入模板名称"));
        co_return;
    }
    // This test comes before the guard object is made, so a second submit returns without clearing
    // the flag of the one still running.
    if (m_submitting)
        co_return;
    m_submitting = true;
    QPointer<VuvorozoAddDeskTopLogic> self(this);
    TemplateSubmitRunning running{self.data(), &m_submitting};
    const EditorSaveActions sv = saveServices();
    std::shared_ptr<VuvorozoAddDeskTopState> state = m_addState;
    const QString name = s.templateName;
    s.isCapturing = true;
    clearFocus();
    sv.showLoading(QStringLiteral("提交模板中"), std::nullopt);
    try {
        co_await uploadSources();
    } catch (const CardCommandError& e) {
        qWarning("submit: %s", qPrintable(e.message()));
        state->isCapturing = false;
        co_return;
    }
    if (!self) {
        state->isCapturing = false;
        sv.dismissLoading();
        co_return;
    }
    // An existing template whose document is unchanged needs no new cover: saveData without a
    // thumbnail keeps the stored one, while the name, description and tags are still sent.
    if (s.templateDetail && !isDocumentChanged()) {
        state->isCapturing = false;
        co_await saveData(name);
        co_return;
    }
    // A ratio of 1.0 draws one pixel per document unit, so a 600 by 800 card gives a 600 by 800
    // PNG.
    const QByteArray png = co_await sv.capture(s.templateInfo.copyWith(), CardCapture::contextOf(*this), 1.0);
    if (!self) {
        state->isCapturing = false;
        sv.dismissLoading();
        co_return;
    }
    // A failed drawing and a failed cache write both end as an empty path, so one branch handles
    // the two.
    const QString cover = png.isEmpty() ? QString() : sv.saveImage(png);
    if (cover.isEmpty()) {
        s.isCapturing = false;
        sv.errorToast(CardCommands::kSaveFailed);
        co_return;
    }
    // The callback owns a copy of the function, so it does not depend on this coroutine's locals.
    // With 50 of 200 bytes sent it reports 0.25; a total of 0 reports no fraction, which avoids
    // dividing by zero.
    const auto showLoading = sv.showLoading;
    const CosUploadDio::Progress progress = [showLoading](qint64 sent, qint64 total) {
        showLoading(QStringLiteral("提交模板中"),
                    total > 0 ? std::optional<double>(double(sent) / double(total)) : std::nullopt);
    };
    QCoro::Task<CosUploadResult> uploading = sv.upload(cover, ResourceType::system_asset_image, progress);
    // The drawing is finished, so the capturing state is dropped before the wait for the upload;
    // the exits below therefore leave it alone.
    s.isCapturing = false;
    const CosUploadResult uploaded = co_await std::move(uploading);
    if (!self) {
        sv.dismissLoading();
        co_return;
    }
    if (!uploaded.ok()) {
        sv.errorToast(CardCommands::kSaveFailed);
        co_return;
    }
    co_await saveData(name, *uploaded.key);
}

// Creates a record when there is no template detail and updates that record otherwise. A missing
// thumbnailUrl means keep the stored cover on update and send an empty one on create.
QCoro::Task<void> VuvorozoAddDeskTopLogic::saveData(QString title, std::optional<QString> thumbnailUrl) {
    QPointer<VuvorozoAddDeskTopLogic> self(this);
    const EditorSaveActions sv = saveServices();
    const VuvorozoAddDeskTopState& s = *m_addState;
    std::optional<BaseResp<Json>> reply;
    if (!s.templateDetail) {
        reply = co_await api::call(&ApiCardProvider::createTemplates,
                                   templateBody(title, thumbnailUrl.value_or(QString()), s.templateType));
    } else {
        const TemplateDetailEntity& t = *s.templateDetail;
        const QString thumb = thumbnailUrl ? *thumbnailUrl : t.thumbnailUrl.value_or(QString());
        reply = co_await api::call(&ApiCardProvider::updateTemplates, t.id.value_or(0),
                                   templateBody(title, thumb, t.type.value_or(TemplateType::card)));
    }
    // Comes before the test of self so that the overlay goes away even if the editor was closed
    // during the request. Without a reply the template stays unsaved and its draft is kept.
    sv.dismissLoading();
    if (!self || !reply)
        co_return;
    toast(QStringLiteral("保存模板成功"));
    markSaved();
    discardDraft();
}

// Records the change serial up to which the template counts as saved. At serial 12 with 2 steps
// pending the mark is 14, so reaching 14 still counts as saved and 15 does not. The max matters
// because a negative count would wrap in quint64 and lower the mark: 12 plus quint64(-1) is 11.
void VuvorozoAddDeskTopLogic::markSaved() {
    m_addState->isSaved = true;
    // steps still due were asked for before the save
    m_savedSerial = changeSerial() + quint64(std::max(0, pendingSteps()));
}

// The isSaved flag alone is not enough, since it can stay true while later edits move the serial
// past the mark.
bool VuvorozoAddDeskTopLogic::isSavedNow() const {
    return m_addState->isSaved && changeSerial() <= m_savedSerial;
}

QCoro::Task<void> VuvorozoAddDeskTopLogic::deleteTemplates() {
    QPointer<VuvorozoAddDeskTopLogic> self(this);
    const EditorSaveActions sv = saveServices();
    const EditorConfirm ask{QStringLiteral("删除模板"),
                            QStringLiteral("确认删除模板？删除后不可恢复，请谨慎操作！"),
                            QStringLiteral("取消"), QStringLiteral("确定")};
    const ConfirmAnswer answer = co_await sv.confirm(ask);
    if (!self || answer != ConfirmAnswer::confirm)
        co_return;
    const qint64 id = m_addState->templateDetail ? m_addState->templateDetail->id.value_or(0) : 0;
    std::vector<qint64> ids{id};
    const bool deleted = co_await api::call(&ApiCardProvider::deleteTemplates, std::move(ids));
    // If the request fails, the draft and the open editor both stay; only a confirmed deletion
    // discards the draft and closes with "delete".
    if (!self || !deleted)
        co_return;
    discardDraft();
    sv.close(QStringLiteral("delete"));
}

// Always creates a new record, even when an existing template is open. Its document, size,
// description and tags come from the editor's present state, but title, cover and type come from
// the loaded detail.
QCoro::Task<void> VuvorozoAddDeskTopLogic::copyTemplates() {
    QPointer<VuvorozoAddDeskTopLogic> self(this);
    const EditorSaveActions sv = saveServices();
    clearFocus();
    const EditorConfirm ask{QStringLiteral("复制模板"), QStringLiteral("确认复制新增模板？"),
                            QStringLiteral("取消"), QStringLiteral("确定")};
    const ConfirmAnswer answer = co_await sv.confirm(ask);
    if (!self || answer != ConfirmAnswer::confirm)
        co_return;
    // the copy is seen by everyone: its pictures must be in storage, not on this machine
    sv.showLoading(QString(), std::nullopt);
    try {
        co_await uploadSources();
    } catch (const CardCommandError& e) {
        qWarning("copy: %s", qPrintable(e.message()));
        co_return;
    }
    if (!self) {
        sv.dismissLoading();
        co_return;
    }
    const std::optional<TemplateDetailEntity>& t = m_addState->templateDetail;
    TemplateBody body = templateBody(t ? t->title.value_or(QString()) : QString(),
                                     t ? t->thumbnailUrl.value_or(QString()) : QString(),
                                     t ? t->type.value_or(TemplateType::card) : TemplateType::card);
    const std::optional<BaseResp<Json>> reply =
        co_await api::call(&ApiCardProvider::createTemplates, std::move(body));
    sv.dismissLoading();
    if (!self || !reply)
        co_return;
    toast(QStringLiteral("复制模板成功"));
    markSaved();
}

// Leaves at once when nothing would be lost, closing with "success"; otherwise the question has to
// be awaited, so it runs as a detached task and this call returns with the editor still open.
void VuvorozoAddDeskTopLogic::onWillPop() {
    if (isSavedNow() || !isDocumentChanged()) {
        discardDraft();
        saveServices().close(QStringLiteral("success"));
        return;
    }
    startDetached(leaveAfterAsking(), QStringLiteral("leave authoring"));
}

QCoro::Task<void> VuvorozoAddDeskTopLogic::leaveAfterAsking() {
    QPointer<VuvorozoAddDeskTopLogic> self(this);
    const EditorSaveActions sv = saveServices();
    const EditorConfirm ask{QStringLiteral("退出编辑"), QStringLiteral("当前模板未保存，是否退出？"),
                            QStringLiteral("取消"), QStringLiteral("确定")};
    const ConfirmAnswer answer = co_await sv.confirm(ask);
    // Cancel and dismissed both keep the editor and its draft. After confirm the route closes with
    // an invalid variant, meaning no result, unlike the "success" of a clean exit.
    if (!self || answer != ConfirmAnswer::confirm)
        co_return;
    discardDraft();
    sv.close(QVariant());
}
