#pragma once
// What saving a collage as a PNG file needs from outside, the same for both collage pages: the
// progress dialog under a tag, the renderer of the canvas and the save dialog. The binding
// installs the window's, tests install fakes.
#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <functional>

class QObject;
class SaverProgressLogic;

struct CollageExportActions {
    static constexpr int kProgressLookupMs = 100;

    // The progress dialog opened under tag, and its controller looked up by that tag.
    std::function<void(QString tag)> showProgress;
    std::function<SaverProgressLogic*(QString tag)> findProgress;
    std::function<QString()> newTag;
    std::function<QCoro::Task<void>(int ms)> wait;
    std::function<bool()> checkStoragePermission;
    // The canvas registered as repaintKey as saved: PNG bytes at dpr pixels per template pixel;
    // empty when nothing shows.
    std::function<QByteArray(QObject* repaintKey, double dpr)> renderPng;
    // The pixel ratio of the window the canvas is in.
    std::function<double(QObject* repaintKey)> devicePixelRatio;
    // The save dialog and the write: the file written, empty when cancelled or not written.
    std::function<QCoro::Task<QString>(QByteArray bytes)> saveImage;

    // Fills every empty member with the app's own; ownToasts: the save reports its outcome itself.
    void fillExportDefaults(bool ownToasts);
};

// The texts the progress dialog shows while and after saving; the saved file's place follows
// the hint on a line of its own, so the user knows where the picture went.
struct CollageExportTexts {
    QString exporting;
    QString exported;
    QString exportedHint;
};
