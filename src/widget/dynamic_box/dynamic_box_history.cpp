// Undo history and the local draft.
#include "widget/dynamic_box/dynamic_box_logic.h"

#include "common/base/get.h"
#include "common/base/task_guard.h"
#include "common/service/sp_service.h"
#include "common/utils/clock.h"
#include "widget/dynamic_box/draft_writer.h"

#include <QDir>
#include <QHash>
#include <QSaveFile>
#include <QStandardPaths>
#include <exception>

void DynamicBoxLogic::saveStepNode() {
    ++m_pendingSteps;
    // Each request takes its own step, copied when its timer fires.
    m_deps.stepTimer->start(kStepDelayMs, this, [this] { stepDue(); });
}

void DynamicBoxLogic::stepDue() {
    if (m_editDepth > 0) {
        // An element edit holds a reference into the live list: the copy waits until it is done.
        ++m_heldSteps;
        return;
    }
    --m_pendingSteps;
    if (m_closed) // the editor has left; its exit decided what happens to the draft
        return;
    try {
        takeStep();
    } catch (const std::exception& e) {
        resetHistoryAfterError(QStringLiteral("saveStepNode"), QString::fromUtf8(e.what()));
    }
}

std::vector<qint64> DynamicBoxLogic::elementsChangedSinceStep() {
    const std::vector<WidgetRef>& list = m_state->widgetList();
    std::vector<qint64> changed;
    std::vector<std::pair<qint64, std::uint64_t>>& last = m_stepRevisions;
    // Usually the same elements in the same order, one or two of them edited.
    bool sameOrder = last.size() == list.size();
    for (std::size_t i = 0; sameOrder && i < list.size(); ++i) {
        if (list[i].revision() == last[i].second)
            continue;
        if (list[i]->id == last[i].first)
            changed.push_back(last[i].first);
        else
            sameOrder = false;
    }
    if (!sameOrder) {
        changed.clear();
        QHash<qint64, std::uint64_t> before;
        before.reserve(qsizetype(last.size()));
        for (const auto& [id, revision] : last)
            before.insert(id, revision);
        for (const WidgetRef& w : list) {
            const auto it = before.constFind(w->id);
            if (it == before.constEnd() || *it != w.revision())
                changed.push_back(w->id);
            if (it != before.constEnd())
                before.erase(it);
        }
        for (auto it = before.constBegin(); it != before.constEnd(); ++it)
            changed.push_back(it.key()); // removed
    }
    last.resize(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        last[i] = {list[i]->id, list[i].revision()};
    return changed;
}

void DynamicBoxLogic::takeStep() {
    DynamicBoxState& s = *m_state;
    CardTemplateEntity step = s.templateInfo.snapshot();
    const std::size_t keep = std::size_t(std::max(0, s.stepIndex.value() + 1));
    if (keep < s.stepList.size())
        s.stepList.erase(s.stepList.begin() + std::ptrdiff_t(keep), s.stepList.end());
    if (s.stepList.size() >= kMaxSteps)
        s.stepList.erase(s.stepList.begin(),
                         s.stepList.begin() + std::ptrdiff_t(s.stepList.size() - kMaxSteps + 1));
    s.stepList.push_back(std::move(step));
    s.stepIndex = int(s.stepList.size()) - 1;
    // Only the undo buttons and the edited elements' views: a panel under the pointer keeps its
    // widgets while a slider drag takes step after step.
    announce(Refresh::history, elementsChangedSinceStep());
    saveTheDraftLocally();
}

void DynamicBoxLogic::backStepNode() {
    DynamicBoxState& s = *m_state;
    if (s.stepIndex.value() < 1 || s.stepList.empty())
        return;
    try {
        s.stepIndex = std::min(s.stepIndex.value(), int(s.stepList.size())) - 1;
        restoreStepNode();
        refreshData();
    } catch (const std::exception& e) {
        resetHistoryAfterError(QStringLiteral("backStepNode"), QString::fromUtf8(e.what()));
    }
}

void DynamicBoxLogic::nextStepNode() {
    DynamicBoxState& s = *m_state;
    if (s.stepIndex.value() >= int(s.stepList.size()) - 1)
        return;
    try {
        s.stepIndex = std::max(s.stepIndex.value(), -1) + 1;
        restoreStepNode();
        refreshData();
    } catch (const std::exception& e) {
        resetHistoryAfterError(QStringLiteral("nextStepNode"), QString::fromUtf8(e.what()));
    }
}

void DynamicBoxLogic::restoreStepNode() {
    DynamicBoxState& s = *m_state;
    const int index = s.stepIndex.value();
    if (index < 0 || index >= int(s.stepList.size()))
        return;
    // Shares the step's elements; an edit of the live list copies the element it touches, so the
    // step stays as it was taken.
    CardTemplateEntity copy = s.stepList[std::size_t(index)].snapshot();
    for (const WidgetRef& w : copy.widgets) {
        if (w->type != WidgetType::video || !w->videoWidget)
            continue;
        if (auto controller = getVideoEditorController(w->id)) {
            const VideoWidget& v = *w->videoWidget;
            controller->updateTrim(v.minTrim, v.maxTrim);
            const auto at = [](const std::vector<double>& p, std::size_t k, double fallback) {
                return k < p.size() ? p[k] : fallback;
            };
            controller->cacheMinCrop(QPointF(at(v.cacheMinCrop, 0, 0), at(v.cacheMinCrop, 1, 0)));
            controller->cacheMaxCrop(QPointF(at(v.cacheMaxCrop, 0, 1), at(v.cacheMaxCrop, 1, 1)));
            controller->applyCacheCrop();
        }
    }
    s.templateInfo = std::move(copy);
    s.selectIndex = -1;
    s.selectBox.reset();
    // The group's members may not exist in the restored card: the group ends with the selection.
    s.groupList.clear();
    s.groupCornerPoints.clear();
    s.isBatchEdit = false;
    s.currentMenu = MenuEntity(BottomMenu::canvas);
    s.isShowLeftOrder = false;
    elementsChangedSinceStep();
    announce(Refresh::selection | Refresh::document | Refresh::history);
    saveTheDraftLocally();
}

void DynamicBoxLogic::resetHistoryAfterError(const QString& where, const QString& error) {
    DynamicBoxState& s = *m_state;
    Json extra = Json::object();
    extra["id"] = m_deps.currentUserId();
    m_deps.crashReporter->reportException(where, error, extra);
    // Whatever happened before the error, the card was being changed: leaving must still ask.
    m_changedBeforeReset = true;
    s.stepList.clear();
    s.stepIndex = 0;
    announce(Refresh::history);
    try {
        saveTheDraftLocally();
    } catch (const std::exception& e) {
        m_deps.crashReporter->reportException(QStringLiteral("saveTheDraftLocally"),
                                              QString::fromUtf8(e.what()), extra);
    }
}

bool DynamicBoxLogic::isDocumentChanged() const {
    // A step still due counts as taken: the press on ← that takes the focus from a text field
    // commits the text a moment before the guard asks, and that step comes 100 ms later.
    const std::size_t steps = m_state->stepList.size() + std::size_t(std::max(0, m_pendingSteps));
    return steps > 1 || m_changedBeforeReset || m_quietChange || m_recoveredDraft;
}

void DynamicBoxLogic::saveQuietChange() {
    m_quietChange = true;
    if (!m_closed)
        saveTheDraftLocally();
}

CardEditDraft DynamicBoxLogic::draftRecord() const {
    const DynamicBoxState& s = *m_state;
    switch (s.pageType) {
    case CardEditDraft::authoringPage: {
        CardEditDraft::AuthoringFilters filters;
        const auto& f = s.filterList;
        const auto ids = [](const FilterEntity& g) -> std::optional<std::vector<qint64>> {
            if (!g.selectIds)
                return std::nullopt;
            return std::vector<qint64>(g.selectIds->begin(), g.selectIds->end());
        };
        if (f.size() > 0)
            filters.colorIds = ids(f[0]);
        if (f.size() > 1)
            filters.ratioId = f[1].selectId;
        if (f.size() > 2)
            filters.styleIds = ids(f[2]);
        if (f.size() > 3)
            filters.labelIds = ids(f[3]);
        // The name typed so far goes into the draft, so a restored draft keeps it.
        std::optional<TemplateDetailEntity> opened = s.templateDetail;
        if (!s.templateName.isEmpty()) {
            if (!opened)
                opened = TemplateDetailEntity{};
            opened->title = s.templateName;
        }
        // the description is typed in the canvas panel and takes no undo step
        if (!s.templateDescription.isEmpty() || (opened && opened->description)) {
            if (!opened)
                opened = TemplateDetailEntity{};
            opened->description = s.templateDescription;
        }
        return CardEditDraft::authoring(opened, s.templateType, filters, s.templateInfo);
    }
    case CardEditDraft::cardPage:
        return CardEditDraft::card(s.spaceDetail, s.templateType, s.templateInfo);
    default:
        return CardEditDraft::bare(s.templateType, s.templateInfo);
    }
}

void DynamicBoxLogic::saveTheDraftLocally() {
    ++m_changeSerial;
    if (!m_draftChecked) {
        m_draftChecked = true;
        preserveUnreadableDraft();
    }
    if (m_deps.writeDraft) {
        m_deps.writeDraft(buildDraft());
    } else if (m_deps.draftWriter) {
        // The record holds the current document (shared elements, so later edits copy rather than
        // change it); the JSON is made from it on the writer's thread.
        m_deps.draftWriter->write(draftRecord());
    }
}

void DynamicBoxLogic::flushDraft() {
    if (m_deps.draftWriter)
        m_deps.draftWriter->waitForIdle();
}

void DynamicBoxLogic::discardDraft() {
    m_recoveredDraft = false; // saved or left: the recovered work is no longer only here
    if (m_deps.draftWriter)
        m_deps.draftWriter->cancelAndWait();
    if (SpService* sp = Get::find<SpService>())
        startDetached(sp->remove(SpKeys::kCardEditDraft), QStringLiteral("draft removal"));
}

// A stored draft that no longer reads would be overwritten by this editor's first draft: it is
// kept in a file beside the preferences first, and the user is told where.
void DynamicBoxLogic::preserveUnreadableDraft() {
    const QString text = m_deps.readDraftText();
    if (text.isEmpty())
        return;
    const auto parsed = json::parse(text);
    if (parsed.ok() && parsed.value->is_object()) {
        const Json* object = json::find(*parsed.value, "object");
        if (!object || object->is_null() || CardEditDraft::fromJson(*object))
            return;
    }
    const QString dir =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/drafts");
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/unreadable-draft-%1.json").arg(Clock::nowMs());
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit()) {
        toast(QStringLiteral("上次的草稿无法读取，已另存为 %1").arg(QDir::toNativeSeparators(path)));
        return;
    }
    qWarning() << "could not keep the unreadable draft" << path;
}
