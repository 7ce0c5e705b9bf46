/*
 * Carries out the phone page's actions on one saved work: copy, rename, share, and starting or
 * stopping the preload. Dialogs, toasts and navigation come in as callbacks in
 * SpaceTemplateDetailActions, and the constructor fills the empty ones before they are used. Copy,
 * rename and preload need the loaded record in state().detail and do nothing before it arrives.
 * Dialog answers may come late, so their callbacks hold a guarded pointer and check it first.
 */
#include "page/module/space/space_template_detail/space_template_detail_logic.h"

#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "common/http/ui_hooks.h"
#include "page/module/space/api/api_space_provider.h"

#include <QPointer>

// Consumes the object and fills only the callbacks left empty. The default confirm and askText log
// and never call their continuation, so without real dialogs a copy or rename ends there. detail
// is passed on as it is; its toast gets a fallback in the constructor.
SpaceTemplateDetailActions SpaceTemplateDetailActions::withDefaults() && {
    SpaceTemplateDetailActions d = std::move(*this);
    if (!d.confirm)
        d.confirm = [](SpaceConfirm v, std::function<void()>) {
            qInfo("saved work: no confirm dialog for \"%s\"", qPrintable(v.title));
        };
    if (!d.askText)
        d.askText = [](SpaceTextAsk ask, std::function<void(QString)>) {
            qInfo("saved work: no text dialog for \"%s\"", qPrintable(ask.title));
        };
    if (!d.refreshAfterCopy)
        d.refreshAfterCopy = [](qint64) {};
    if (!d.toSharePage)
        d.toSharePage = [](SpaceEnum, qint64 id) {
            qInfo("saved work: no share page in this layout (%lld)", static_cast<long long>(id));
        };
    if (!d.isOverlayShowing)
        d.isOverlayShowing = [](const QString&) { return false; };
    if (!d.dismissOverlay)
        d.dismissOverlay = [](const QString&) { UiHooks::dismiss(); };
    return d;
}

// The base is initialised before m_phone, so deps.detail is read before deps is moved from.
// Changing this to move deps earlier would hand the base an emptied object.
SpaceTemplateDetailLogic::SpaceTemplateDetailLogic(SpaceEntity entity, SpaceTemplateDetailActions deps,
                                                   QObject* parent)
    : SpaceDetailDesktopDialogLogic(std::move(entity), deps.detail, parent)
    , m_phone(std::move(deps).withDefaults()) {
    // copy and askTitleName call this toast directly, and calling an empty std::function throws.
    if (!m_phone.detail.toast)
        m_phone.detail.toast = [](const QString& text) { UiHooks::toast(text); };
}

void SpaceTemplateDetailLogic::copySpaceTemplate() {
    if (!state().detail)
        return;
    QPointer<SpaceTemplateDetailLogic> self(this);
    m_phone.confirm(SpaceConfirm{QStringLiteral("复制模板"), QStringLiteral("复制模板新增到我的空间"),
                                 QStringLiteral("取消"), QStringLiteral("确定")},
                    [self] {
                        // Checked again because the page or its record may have changed between
                        // the question and the answer.
                        if (!self || !self->state().detail)
                            return;
                        const SpaceEntity& e = self->entity();
                        const std::optional<CardTemplateEntity>& doc = self->state().detail->structureData;
                        // a copy the service could not open again is not sent
                        if (!e.type || !e.width || !e.height || !doc)
                            return;
                        // copy takes its arguments by value because e and doc refer into this
                        // object, which may be gone when the coroutine resumes. A work without a
                        // collection is copied to group -1.
                        startDetached(self->copy(self->m_phone, e.collectionId.value_or(-1), *e.type,
                                                 e.title.value_or(QString()),
                                                 e.thumbnailUrl.value_or(QString()), *e.width, *e.height,
                                                 *doc),
                                      QStringLiteral("saved work copy"));
                    });
}

// Uses only its parameters and no member, so a copy under way can finish, show its toast and
// refresh the list after the page has closed.
QCoro::Task<void> SpaceTemplateDetailLogic::copy(SpaceTemplateDetailActions actions, qint64 groupId,
                                                 TemplateType type, QString fileName, QString fileUrl,
                                                 double width, double height, CardTemplateEntity document) {
    std::optional<SpaceDetailEntity> made =
        co_await api::call(&ApiSpaceProvider::createSpaces, groupId, 0, type, std::move(fileName),
                           std::move(fileUrl), width, height, std::move(document));
    // No result means the service made no copy: neither the toast nor the refresh follows.
    if (!made)
        co_return;
    actions.detail.toast(QStringLiteral("复制成功"));
    actions.refreshAfterCopy(groupId);
}

void SpaceTemplateDetailLogic::askTitleName() {
    // the rename sends the document: nothing before the record arrived
    if (!state().detail)
        return;
    QPointer<SpaceTemplateDetailLogic> self(this);
    m_phone.askText(SpaceTextAsk{QStringLiteral("编辑名称"), shownTitle(), QStringLiteral("请输入")},
                    [self](QString text) {
                        // An empty answer is ignored without a message, whereas one to three units
                        // get the toast below.
                        if (!self || text.isEmpty())
                            return;
                        // size() counts UTF-16 units, not visible characters: "abc" is 3 and
                        // refused, while two emoji of two units each make 4 and pass.
                        if (text.size() < kMinTitleLength) {
                            self->m_phone.detail.toast(QStringLiteral("名称不能少于4个字符"));
                            return;
                        }
                        // The title is set first because editTitleName is given no name of its
                        // own.
                        self->setTitleText(text);
                        startDetached(self->editTitleName(), QStringLiteral("saved work rename"));
                    });
}

void SpaceTemplateDetailLogic::toTemplateSharePage() {
    // the route's item is the work: its id serves while the record is still loading
    qint64 id = entity().id.value_or(0);
    // The loaded record's id wins over the entity's. With entity id 7 and a record without an id
    // the result stays 7; with neither it is 0.
    if (state().detail && state().detail->id)
        id = *state().detail->id;
    m_phone.toSharePage(SpaceEnum::space_template, id);
}

void SpaceTemplateDetailLogic::startDownloadSources() {
    if (!state().detail)
        return;
    startDetached(downloadSources(), QStringLiteral("saved work preload"));
}

bool SpaceTemplateDetailLogic::stopPreload() {
    // The tag is copied before cancel(), so the overlay dismissed is the one that was checked,
    // even if cancelling changes the preloader's state.
    const QString tag = preloader().state().progressTag;
    if (!m_phone.isOverlayShowing(tag))
        return false;
    preloader().cancel();
    m_phone.dismissOverlay(tag);
    return true;
}
