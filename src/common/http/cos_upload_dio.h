#pragma once
// Puts one local file into the object storage: the service signs the key, the file goes up with
// a signed PUT straight to the storage host. Callers keep the key, not an address.
#include "common/utils/json_util.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

// The kind of an upload; its position selects the key prefix. The reserved positions are never
// passed by the program.
enum class ResourceType {
    reserved0,
    reserved1,
    reserved2,
    avatar,     // 3
    background, // 4
    reserved5,
    reserved6,
    asset_video, // 7
    asset_image, // 8
    reserved9,
    asset_file,         // 10
    system_asset_video, // 11
    system_asset_image, // 12
    reserved13,
    reserved14,
    reserved15,
    reserved16,
    moment_image, // 17
    reserved18,
};

// The outcome of an upload: the key, or the failure text.
struct CosUploadResult {
    std::optional<QString> key;
    QString error;
    bool ok() const { return key.has_value(); }
};

class CosUploadDio {
public:
    using Progress = std::function<void(qint64 sent, qint64 total)>;
    using Success = std::function<void(const QString& key)>;

    // Uploads localPath. Only files inside the app's cache folder, or files the user picked in
    // this run (the picked-files registry), leave the machine. onSuccess runs once with the key;
    // a failure gives "getStsDirectSign fail" or "上传失败 " and the cause.
    static QCoro::Task<CosUploadResult> upload(QString localPath, ResourceType resourceType,
                                               Progress onProgress = {}, Success onSuccess = {});

    // Prefix + user id + md5 of the path + the path's extension.
    static QString getResourcePath(const QString& localPath, ResourceType resourceType);

    // Where the signed PUT goes: scheme from the "cosScheme" setting, else https (http for a
    // loopback host), then the host of the signature and the key. Invalid for a bad host.
    static QUrl storageUrl(const QString& cosHost, const QString& key);

    // Inside the app's cache folder (links resolved), or picked by the user in this run.
    static bool mayUpload(const QString& localPath);

private:
    static QCoro::Task<std::optional<Json>> getStsDirectSign(QString key);
};
