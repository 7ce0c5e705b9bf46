#pragma once
// Putting local pictures, videos and fonts into the user's asset space: the quota check, the file
// dialog, the object-storage uploads and the asset record. The flows are shared by every place
// that uploads into the space; each caller says where the records land and what follows.
#include "common/http/cos_upload_dio.h"
#include "common/utils/file_picker_util.h"
#include "model/asset/assets_entity.h"
#include "model/space/enum/space_enum.h"
#include "model/space/space_stats_entity.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>

// The two files the font naming dialog makes: the sample picture and the packed font.
struct SpaceFontFiles {
    QString coverPath;
    QString zipPath;
    QString name; // as typed: the record's title (the zip's file name may be a safe stand-in)
};

// What the flows need from outside; withDefaults() fills the empty members with the real file
// dialogs, storage, media tool and overlays, tests hand in fakes. The records go through the space
// provider (api::call).
struct SpaceUploadActions {
    std::function<QCoro::Task<Picked<std::vector<FilesEntity>>>()> selectMultiImage;
    std::function<QCoro::Task<Picked<FilesEntity>>()> selectVideo;
    // One ".ttf" or ".otf" file.
    std::function<QCoro::Task<Picked<QString>>()> selectFont;
    // The font naming dialog for the picked file; none when it was closed without a result. The
    // default refuses (the window binds the dialog).
    std::function<QCoro::Task<std::optional<SpaceFontFiles>>(QString fontPath)> nameFont;
    std::function<QCoro::Task<CosUploadResult>(QString path, ResourceType kind, CosUploadDio::Progress)>
        uploadFile;
    // The media tool's re-encode at that size (it shows its own progress); none when it failed.
    std::function<QCoro::Task<std::optional<QString>>(QString path, QSizeF size, double seconds)>
        compressVideo;
    // Writes PNG bytes into the cache; empty when it failed.
    std::function<QString(const QByteArray&)> saveImage;
    // The loading overlay: text with a fraction, or busy without one.
    std::function<void(QString text, std::optional<double> progress)> showLoading;
    std::function<void()> dismissLoading;
    // The overlay's error state.
    std::function<void(QString text)> showError;
    std::function<void(QString text)> toast;

    static std::shared_ptr<const SpaceUploadActions> withDefaults(SpaceUploadActions deps);
};

// The image upload's counters; reset when an image upload starts.
struct SpaceUploadCounters {
    int uploadTotal = 0;
    int uploadSuccessCount = 0;
    int uploadFailCount = 0;
};

// Where the records of one upload go: the group of the list that was current when the flow
// looked it up, and that list.
struct SpaceUploadTarget {
    qint64 collectionId = -1;
    // Puts a returned record at the top of the list and redraws it.
    std::function<void(AssetsEntity)> insert;
};

class SpaceUploadFlow {
public:
    static inline const QString kNoSpace = QStringLiteral("可用空间不足，请清理后再试");
    static inline const QString kUploading = QStringLiteral("正在上传中");
    static inline const QString kUploadFailed = QStringLiteral("上传失败");
    static inline const QString kUploaded = QStringLiteral("上传成功");
    static inline const QString kCompressFailed = QStringLiteral("视频压缩失败");
    static inline const QString kUnreadableVideo = QStringLiteral("无法读取该视频，请换一个");

    // Room left: the used size strictly below the limit (an absent value counts as 0).
    static bool hasRoom(const SpaceStatsEntity& quota);
    // "上传完成：成功N个，失败M个".
    static QString summary(int success, int fail);

    struct Hooks {
        // The owner of the flow (a tab controller); once it is gone the flow stops quietly.
        QPointer<QObject> owner;
        // The image counters, inside the owner.
        SpaceUploadCounters* counters = nullptr;
        // The current group's list, looked up once the files are picked; none: the records are
        // still sent to the current group but shown nowhere.
        std::function<SpaceUploadTarget()> target;
        // After the whole upload, once the records are in their list: the space reloads its quota
        // and the first group's list, the picker only the list.
        std::function<void()> finished;
    };

    // Several pictures, all sent at once; one summary toast after the last.
    static QCoro::Task<void> uploadImages(std::shared_ptr<const SpaceUploadActions> deps,
                                          SpaceStatsEntity quota, Hooks hooks);
    // One video of at most 60 s, re-encoded with its short side at most 1080, with its cover.
    static QCoro::Task<void> uploadVideo(std::shared_ptr<const SpaceUploadActions> deps,
                                         SpaceStatsEntity quota, Hooks hooks);
    // One font, named and packed by the naming dialog; the local zip goes once it is stored.
    static QCoro::Task<void> uploadFont(std::shared_ptr<const SpaceUploadActions> deps,
                                        SpaceStatsEntity quota, Hooks hooks);

private:
    static QCoro::Task<void> uploadImg(std::shared_ptr<const SpaceUploadActions> deps, FilesEntity file,
                                       SpaceUploadTarget target, Hooks hooks);
    static void showProgress(const SpaceUploadActions& deps, const Hooks& hooks);
    // Stores the file with progress under "正在上传中"; none after the error was shown.
    static QCoro::Task<std::optional<QString>>
    sendWithProgress(std::shared_ptr<const SpaceUploadActions> deps, QString path, ResourceType kind);
    // A cover picture; none after "上传失败" was shown.
    static QCoro::Task<std::optional<QString>> sendCover(std::shared_ptr<const SpaceUploadActions> deps,
                                                         QString path);
    // The record's answer ends the flow: success shown and the record listed, or only the overlay
    // gone (the service has said what went wrong).
    static void finishSingle(const SpaceUploadActions& deps, const Hooks& hooks,
                             const SpaceUploadTarget& target, std::optional<AssetsEntity> record);
};
