/*
 * Reads the file on one worker pool and cuts the picture on another, with coroutines that hand the
 * results back to imageRead and to the callback in finish. The state is filled in a fixed order:
 * bytes, image, crop area, viewReady, and then update() announces it. Until viewReady is set,
 * finish starts no cut.
 */
#include "widget/crop/crop_image_logic.h"

#include "common/base/task_guard.h"
#include "common/base/work_pools.h"
#include "widget/crop/crop_geometry.h"

#include <QBuffer>
#include <QCoro/QCoroFuture>
#include <QFile>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

namespace {
std::optional<QByteArray> readAll(const QString& path) {
    QFile f(path);
    // Nothing is returned only when the file cannot be opened; an empty file yields an empty array
    // and is turned away later, when decoding gives a null image.
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

// The path is taken by value because the coroutine is suspended at co_await, when a reference to
// the caller's string could already dangle.
QCoro::Task<std::optional<QByteArray>> readFile(QString path) {
    QFuture<std::optional<QByteArray>> future = QtConcurrent::run(WorkPools::io(), readAll, path);
    std::optional<QByteArray> bytes = co_await future;
    co_return bytes;
}

QCoro::Task<QByteArray> cropInBackground(QImage image, QRectF area, bool circle) {
    QFuture<QByteArray> future =
        QtConcurrent::run(WorkPools::cpu(), &CropGeometry::crop, image, area, circle);
    QByteArray bytes = co_await future;
    co_return bytes;
}

QImage decode(const QByteArray& bytes) {
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf);
    reader.setAutoTransform(true); // phone photos stand upright
    return reader.read();
}
} // namespace

CropImageLogic::CropImageLogic(QString file, std::optional<double> radio, QObject* parent)
    : Logic(parent)
    , m_file(std::move(file))
    , m_radio(radio) {}

void CropImageLogic::onInit() {
    Logic::onInit();
    // No value means a square. A value of 0 passes through unchanged, and that is what circle()
    // tests for.
    state.ratio = m_radio.value_or(1.0);
    guardTask(
        this, readFile(m_file), [this](std::optional<QByteArray> bytes) { imageRead(std::move(bytes)); },
        QStringLiteral("crop page read"));
}

void CropImageLogic::imageRead(std::optional<QByteArray> bytes) {
    if (!bytes) {
        qWarning() << "crop page: cannot read" << m_file;
        return;
    }
    state.imageBytes = std::move(bytes);
    state.image = decode(*state.imageBytes);
    if (state.image.isNull()) {
        qWarning() << "crop page: not a picture" << m_file;
        return;
    }
    state.cropArea = CropGeometry::initialRect(QSizeF(state.image.size()), state.ratio);
    state.viewReady = true;
    update({kBodyId});
}

void CropImageLogic::setCropArea(const QRectF& area) {
    state.cropArea = area;
}

void CropImageLogic::finish() {
    state.finishPressed = true;
    // m_cropping turns away further presses while a cut is running, so two cuts cannot overlap and
    // both report a result.
    if (!state.viewReady || m_cropping)
        return;
    m_cropping = true;
    // The cut works on its own copies, so dragging on does not affect it. QImage shares its pixels
    // until one side writes, which keeps the copy cheap.
    const QImage image = state.image;
    const QRectF area = state.cropArea;
    const bool round = circle();
    guardTask(this, cropInBackground(image, area, round), [this](QByteArray bytes) {
        m_cropping = false;
        state.croppedBytes = bytes;
        Q_EMIT cropped();
        // An empty result still emits cropped() but does not reach onFinished, so the page is not
        // closed and the button can be pressed again.
        if (state.finishPressed && !bytes.isEmpty() && onFinished)
            onFinished(bytes);
    });
}
