#pragma once
// App-wide statics: package information, hosts and the service's settings.
#include "common/utils/json_util.h"

#include <QString>
#include <optional>

struct OfficialGroup {
    std::optional<QString> name;
    std::optional<QString> qrUrl;
    template <class V> void visit(V& v) {
        v("name", name);
        v("qr_url", qrUrl);
    }
    static OfficialGroup fromJson(const Json& j) { return json::readRecord<OfficialGroup>(j); }
    Json toJson() const { return json::writeRecord(*this); }
};

// The data of the service's settings reply; other keys are ignored.
struct SettingConfig {
    std::optional<OfficialGroup> officialGroup;
    std::optional<QString> cdnDomain;
    template <class V> void visit(V& v) {
        v("official_group", officialGroup);
        v("cdn_domain", cdnDomain);
    }
    static SettingConfig fromJson(const Json& j) { return json::readRecord<SettingConfig>(j); }
    Json toJson() const { return json::writeRecord(*this); }
};

class Global {
public:
    static inline QString appName = QStringLiteral("Mivora");
    static inline QString appVersion;
    static inline QString buildNumber;
    static inline const QString channel = QStringLiteral("official_website");
    static inline QString cdnDomain;
    static inline std::optional<SettingConfig> settingConfig;

    // Settings without a fixed value: read from mivora.ini beside the preferences, overridden by
    // the environment (MIVORA_API_HOST, MIVORA_ASSET_HOST, ...); defaults point at the local
    // stand-in service.
    static QString setting(const QString& key, const QString& envName, const QString& fallback);
    static QString apiHost();
    // The API host unless an asset host of its own is set.
    static QString assetHost();

    // Fills appName/appVersion/buildNumber from the application's own information.
    static void readPackageInfo();
};
