/*
 * Holds the state behind the saved-work dialog and runs its network and file work as coroutines.
 * It starts with the list item, loads the full record on init, and calls update after changes the
 * view has to show. Results that concern the list go out through entityChanged. Each coroutine
 * takes a guarded pointer to the controller before its first wait and checks it afterwards, since
 * the controller may be gone by then. Opening the editor runs in stages: preload the sources,
 * store the prepared document, push the route, then take over what the editor returns.
 */
#include "page/tabbar/tabbar_home/detail/space_detail_desktop_dialog_logic.h"

#include "common/api/api_service.h"
#include "common/http/ui_hooks.h"
#include "common/utils/download_util.h"
#include "common/utils/file_utils.h"
#include "common/utils/string_util.h"
#include "page/module/space/api/api_space_provider.h"

#include <QDateTime>

// Consumes the object it is called on and fills each empty handler, so the controller can call
// them without checking. The preload settings pass through unchanged.
SpaceDetailActions SpaceDetailActions::withDefaults() && {
    SpaceDetailActions d = std::move(*this);
    if (!d.dismissLoading)
        d.dismissLoading = [] { UiHooks::dismiss(); };
    if (!d.toast)
        d.toast = [](const QString& text) { UiHooks::toast(text); };
    if (!d.checkStoragePermission)
        d.checkStoragePermission = [] { return true; };
    if (!d.imageCacheDirectory)
        d.imageCacheDirectory = [] { return FileUtils::getImageCacheDirectoryPath(); };
    if (!d.fullUrl)
        d.fullUrl = [](QString path) { return StringUtil::oss(path); };
    if (!d.downloadFile)
        d.downloadFile = [](QString url, QString target, Progress progress) -> QCoro::Task<bool> {
            const DownloadResult r = co_await DownloadUtil::downloadFile(std::move(url), std::move(target),
                                                                         {}, std::move(progress));
            co_return r.ok();
        };
    if (!d.showProgress)
        d.showProgress = [](double, const QString&) {};
    if (!d.saveImage)
        d.saveImage = [](QString file) { return FileUtils::saveImageToLocalWithFile(std::move(file)); };
    if (!d.pushRoute)
        d.pushRoute = [](const QString& route, const QVariant&, std::function<void(const QVariant&)>) {
            qInfo("saved work: no window to open %s", qPrintable(route));
        };
    if (!d.entityChanged)
        d.entityChanged = [](const SpaceEntity&) {};
    return d;
}

SpaceDetailDesktopDialogLogic::SpaceDetailDesktopDialogLogic(SpaceEntity entity, SpaceDetailActions deps,
                                                             QObject* parent)
    : Logic(parent)
    , m_entity(std::move(entity))
    , m_deps(std::move(deps).withDefaults()) {
    // Built from m_deps after its defaults are filled, and owned by this controller as its QObject
    // parent.
    m_preloader = new TemplatePreloader(m_deps.preload, this);
}

void SpaceDetailDesktopDialogLogic::onInit() {
    startDetached(getSpaceDetail(), QStringLiteral("saved work detail"));
}

// The flag is needed besides the cancel: downloadSources reads it after its wait, so a preload
// that still finishes does not open an editor for a closed dialog.
void SpaceDetailDesktopDialogLogic::onClose() {
    m_closed = true;
    if (m_preloader)
        m_preloader->cancel();
    m_deps.dismissLoading();
}

QCoro::Task<void> SpaceDetailDesktopDialogLogic::getSpaceDetail() {
    QPointer<SpaceDetailDesktopDialogLogic> self(this);
    std::optional<SpaceDetailEntity> detail =
        co_await api::call(&ApiSpaceProvider::getSpaces, m_entity.id.value_or(0));
    // A failed load leaves detail empty, and the dialog goes on with what the list item holds.
    if (!self || !detail)
        co_return;
    m_state.detail = std::move(detail);
    update();
}

void SpaceDetailDesktopDialogLogic::startEditTitle() {
    m_state.isEditTitle = true;
    // The state is cut to the same limit as the field, so a title of 25 characters starts as its
    // first 20.
    m_state.titleController = m_entity.title.value_or(QString()).left(kTitleMaxLength);
    update();
}

void SpaceDetailDesktopDialogLogic::endEditTitle() {
    // The delayed call from the view can arrive after the mode has ended; returning here spares a
    // needless refresh.
    if (!m_state.isEditTitle)
        return;
    m_state.isEditTitle = false;
    update();
}

void SpaceDetailDesktopDialogLogic::setTitleText(const QString& text) {
    m_state.titleController = text.left(kTitleMaxLength);
}

// Sends the new title together with the document and cover address already held. The local title
// and the list item change only after the server has accepted it, so a failure leaves both as they
// were.
QCoro::Task<void> SpaceDetailDesktopDialogLogic::editTitleName() {
    QPointer<SpaceDetailDesktopDialogLogic> self(this);
    QString title = m_state.titleController;
    if (title.isEmpty())
        title = kUntitledTitle;
    std::optional<CardTemplateEntity> document;
    if (m_state.detail)
        document = m_state.detail->structureData;
    // The sizes are read before the document is moved into the call below. Without a document both
    // are sent as 0.
    const double width = document ? document->width : 0;
    const double height = document ? document->height : 0;
    std::optional<SpaceDetailEntity> saved =
        co_await api::call(&ApiSpaceProvider::updateSpaces, m_entity.id.value_or(0), std::move(document),
                           m_entity.thumbnailUrl.value_or(QString()), title, width, height);
    if (!self || !saved)
        co_return;
    m_entity.title = title;
    if (m_state.detail)
        m_state.detail->title = title;
    m_deps.entityChanged(m_entity);
    update();
}

// Downloads the cover to a cache file and then passes that file to saveImage. The overlay is taken
// down on both outcomes, and a failed download also shows a toast.
QCoro::Task<void> SpaceDetailDesktopDialogLogic::saveImage() {
    QPointer<SpaceDetailDesktopDialogLogic> self(this);
    if (!m_deps.checkStoragePermission())
        co_return;
    // The file name is appended directly, so imageCacheDirectory has to return a path that ends
    // with a separator. The millisecond time keeps successive saves apart.
    const QString target = m_deps.imageCacheDirectory() +
                           QString::number(QDateTime::currentMSecsSinceEpoch()) + QStringLiteral(".png");
    auto showProgress = m_deps.showProgress;
    auto progress = [showProgress](qint64 received, qint64 total) {
        // 512 of 2048 bytes gives 0.25. A total that is unknown or zero gives 0 and avoids the
        // division.
        showProgress(total > 0 ? double(received) / double(total) : 0.0, QStringLiteral("下载进度"));
    };
    // The handler is copied into the coroutine's frame, so it stays alive during the wait even if
    // the controller and m_deps are destroyed. The same holds for showProgress and save.
    auto download = m_deps.downloadFile;
    const bool ok =
        co_await download(m_deps.fullUrl(m_entity.thumbnailUrl.value_or(QString())), target, progress);
    if (!self)
        co_return;
    if (!ok) {
        // the overlay must not stay after a failed download
        m_deps.dismissLoading();
        m_deps.toast(QStringLiteral("图片保存失败"));
        co_return;
    }
    auto save = m_deps.saveImage;
    co_await save(target);
    if (!self)
        co_return;
    m_deps.dismissLoading();
}

void SpaceDetailDesktopDialogLogic::shareTemplate() {
    m_deps.toast(QStringLiteral("暂未开放"));
}

void SpaceDetailDesktopDialogLogic::toUseTemplatePage() {
    if (!m_state.detail)
        return;
    startDetached(downloadSources(), QStringLiteral("saved work preload"));
}

QCoro::Task<void> SpaceDetailDesktopDialogLogic::downloadSources() {
    QPointer<SpaceDetailDesktopDialogLogic> self(this);
    if (!m_state.detail)
        co_return;
    if (!m_state.detail->structureData) {
        m_deps.toast(QStringLiteral("任务执行失败"));
        co_return;
    }
    QPointer<TemplatePreloader> preloader = m_preloader;
    std::optional<CardTemplateEntity> document =
        co_await preloader->downloadSources(*m_state.detail->structureData);
    // Closing and destruction are separate events, so both are checked. The record is checked
    // again because the next line writes into it.
    if (!self || !document || m_closed || !m_state.detail)
        co_return;
    m_state.detail->structureData = std::move(document);
    toTemplateEditPage();
}

void SpaceDetailDesktopDialogLogic::toTemplateEditPage() {
    if (!m_state.detail)
        return;
    QPointer<SpaceDetailDesktopDialogLogic> self(this);
    // The editor may return long after the push, so the callback holds a guarded pointer and drops
    // the result when the controller is gone.
    m_deps.pushRoute(kEditRoute, QVariant::fromValue(*m_state.detail), [self](const QVariant& result) {
        if (self)
            self->editorReturned(result);
    });
}

void SpaceDetailDesktopDialogLogic::editorReturned(const QVariant& result) {
    // canConvert alone would also accept a type that merely converts to the record, so the exact
    // type is required too. An empty result, as from an editor left without saving, ends here.
    if (!result.canConvert<SpaceDetailEntity>() ||
        result.metaType() != QMetaType::fromType<SpaceDetailEntity>())
        return;
    SpaceDetailEntity saved = result.value<SpaceDetailEntity>();
    // The cover address has to be read before saved is moved into the state on the next line.
    m_entity.thumbnailUrl = saved.thumbnailUrl;
    m_state.detail = std::move(saved);
    m_deps.entityChanged(m_entity);
    update();
}
