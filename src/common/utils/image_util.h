#pragma once
// Picture helpers of the core: PNG bytes into the composition cache, picture size, the crop page
// (reached through a hook the window sets) and emptying the composition cache.
#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>

class ImageUtil {
public:
    // Opens the crop page on a picture at an aspect ratio (square when none); gives the cropped
    // PNG bytes, or none when the page was left without a result.
    using CropPage =
        std::function<QCoro::Task<std::optional<QByteArray>>(QString path, std::optional<double> radio)>;
    static inline CropPage openCropPage;

    // Writes bytes to {cache}/CacheComposite/{t}.png and gives the path (empty when it failed).
    static QString saveImage(const QByteArray& bytes);
    // The pixel size of the picture's first frame; none when it cannot be read.
    static std::optional<QSizeF> getImageSize(const QString& file);
    // The crop page's result as {cache}/{t}.png, or empty text when left without cropping.
    static QCoro::Task<QString> cropImage(QString path, std::optional<double> radio = std::nullopt);
    static QString imageCompressAndGetFile(const QString& file) { return file; }
    // Deletes the composition cache with its content and creates it again, empty.
    static void deleteCacheCompositeFile();
    // A fresh {dir}{t}{ext} that no file holds yet.
    static QString clockPath(const QString& dir, const QString& ext);
};
