/*
 * Renders the collage to PNG bytes and takes one export through progress dialog, rendering and
 * saving. runExport reaches the outside through CollageExportActions and calls its functions
 * unchecked, so fillExportDefaults has to run first; renderPng alone may stay empty. m_exporting
 * keeps a second export out until the first has its result.
 */
#include "page/tool/collage/logic/collage_export.h"

#include "common/base/get.h"
#include "common/utils/file_picker_util.h"
#include "common/utils/file_utils.h"
#include "page/tool/collage/logic/collage_controller.h"
#include "page/tool/collage/render/collage_renderer.h"
#include "widget/dialog/common/saver_progress_logic.h"

#include <QBuffer>
#include <QCoroTimer>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QUuid>
#include <chrono>

namespace {
QCoro::Task<void> collageExportWait(int ms) {
    co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
}
} // namespace

void CollageExportActions::fillExportDefaults(bool ownToasts) {
    if (!showProgress)
        showProgress = [](QString) {};
    if (!findProgress)
        findProgress = [](QString tag) { return Get::find<SaverProgressLogic>(tag); };
    if (!newTag)
        newTag = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); };
    if (!wait)
        wait = &collageExportWait;
    if (!checkStoragePermission)
        checkStoragePermission = [] { return PermissionUtil::checkStoragePermission(); };
    if (!devicePixelRatio)
        devicePixelRatio = [](QObject*) { return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0; };
    if (!saveImage)
        saveImage = [ownToasts](QByteArray bytes) {
            return FileUtils::saveImageBytesWithDialog(std::move(bytes), ownToasts);
        };
}

QByteArray collagePngOfSnapshot(CollageController& controller, const QColor& fallback, double dpr) {
    const QImage image = CollageRenderer::render(CollageRenderer::snapshot(controller, fallback), dpr);
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed encode may leave part of a PNG in bytes, so an empty array is returned, which
    // runExport takes as nothing to save.
    if (!image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

QCoro::Task<void> CollageController::runExport(CollageExportActions d, CollageExportTexts texts) {
    if (m_exporting || !d.checkStoragePermission())
        co_return;
    // Set before the first co_await, so a call made while this one is suspended returns at the
    // check above.
    m_exporting = true;
    QPointer<CollageController> self(this);
    const QString tag = d.newTag();
    d.showProgress(tag);
    co_await d.wait(CollageExportActions::kProgressLookupMs);
    // The controller can be destroyed during a wait; self is tested before members are touched
    // again.
    if (!self)
        co_return;
    // Held as a QPointer because the dialog's controller may be gone by the time the save dialog
    // closes.
    QPointer<SaverProgressLogic> progress = d.findProgress(tag);
    m_viewModel->progressLogic = progress;
    if (progress) {
        progress->showPercentage = false;
        progress->title = texts.exporting;
    }
    QObject* canvas = m_viewModel->repaintKey.data();
    const QByteArray bytes = d.renderPng ? d.renderPng(canvas, d.devicePixelRatio(canvas)) : QByteArray();
    QString written;
    // Without bytes the save dialog is skipped and written stays empty, which ends as failed, just
    // like a cancelled save.
    if (!bytes.isEmpty()) {
        written = co_await d.saveImage(bytes);
        if (!self)
            co_return;
    }
    const bool saved = !written.isEmpty();
    // Cleared before the progress check, or an export without a dialog would block later ones.
    m_exporting = false;
    if (!progress)
        co_return;
    if (saved) {
        progress->title = texts.exported;
        progress->progress = 100.0;
        progress->subtitle = texts.exportedHint + QLatin1Char('\n') + QDir::toNativeSeparators(written);
    } else {
        progress->failed = true;
    }
}
