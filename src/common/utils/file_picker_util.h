#pragma once
// Every local file enters through the open-file dialog here. Picked files are measured (pictures:
// pixel size; videos: probe and still frame) and remembered as picked in this run.
#include "common/utils/json_util.h"
#include "model/asset/files_entity.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

template <class T> struct Picked {
    std::optional<T> value;
    QString error; // the picker's message when nothing usable was picked
    bool ok() const { return value.has_value(); }
};

class PermissionUtil {
public:
    // The desktop grants every permission.
    static bool checkPermission() { return true; }
    static bool checkStoragePermission() { return checkPermission(); }
    // Rationale texts for the gate, built from the application's name.
    static QString photoAuthority();
    static QString storageAuthority();
    static QString videoAuthority();
    static QString fileAuthority();
};

// Width, height and duration of a probed video, each from the first source that gives a non-zero
// number (duration: last stream, first stream, format; sizes: first stream, last stream).
struct VideoFacts {
    double width = 0;
    double height = 0;
    double duration = 0;
    static VideoFacts fromProbe(const std::optional<Json>& probe);
};

class FilePickerUtil {
public:
    static inline const QString kNoImage = QStringLiteral("未选择图片");
    static inline const QString kNoVideo = QStringLiteral("未选择视频");
    static inline const QString kNoFile = QStringLiteral("未选择文件");
    static inline const QString kTooLong = QStringLiteral("视频时长不能超过60秒");
    static constexpr double kMaxVideoSeconds = 60.0;

    // canSelectVideo and maxTime are accepted for callers' sake; the desktop dialog offers pictures.
    static QCoro::Task<Picked<FilesEntity>> selectSingleImage(bool canSelectVideo = false, int maxTime = 0);
    // Every picked picture, in the dialog's order.
    static QCoro::Task<Picked<std::vector<FilesEntity>>> selectMultiImage();
    static QCoro::Task<Picked<FilesEntity>> selectVideo();
    static QCoro::Task<Picked<QString>> selectSingleFileAllowedExtensions(QStringList extensions);

    // The record of a picture file (its decoded size), or none when it cannot be read.
    static std::optional<FilesEntity> imageEntity(const QString& file);
    // The record of a video file: probe and still frame when they can be made, else the file only.
    static QCoro::Task<FilesEntity> videoEntity(QString file);
};
