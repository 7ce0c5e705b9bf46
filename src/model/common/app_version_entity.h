#pragma once
#include "common/utils/json_util.h"

// The answer of the version check.
struct AppVersionEntity {
    std::optional<bool> isUpdate;
    std::optional<bool> isForceUpdate;
    std::optional<QString> versionNumber;
    std::optional<QString> forceVersionNumber;
    std::optional<QString> versionRating; // selects the slogan of the update dialog
    std::optional<qint64> packageSize;
    std::optional<QString> updateTime;
    std::optional<QString> updateContent;
    std::optional<QString> downloadLink;

    template <class V> void visit(V& v) {
        v("isUpdate", isUpdate);
        v("isForceUpdate", isForceUpdate);
        v("versionNumber", versionNumber);
        v("forceVersionNumber", forceVersionNumber);
        v("versionRating", versionRating);
        v("packageSize", packageSize);
        v("updateTime", updateTime);
        v("updateContent", updateContent);
        v("downloadLink", downloadLink);
    }

    // Lenient: a member of the wrong kind reads as absent.
    static AppVersionEntity fromJson(const Json& j) { return json::readRecord<AppVersionEntity>(j); }
    // Strict: a member of the wrong kind fails the read.
    static std::optional<AppVersionEntity> tryFromJson(const Json& j) {
        return json::readRecordStrict<AppVersionEntity>(j);
    }
    Json toJson() const { return json::writeRecord(*this); }
};
