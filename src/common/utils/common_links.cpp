/*
 * Builds the profile and web site addresses from settings and opens them through UrlLauncher.
 * Profiles are tried in list order until one can be launched; the web site gets one attempt and
 * reports failure as text.
 */
#include "common/global/global.h"
#include "common/utils/common_utils.h"
#include "common/utils/url_launcher.h"

namespace {
QString account(const char* key, const char* env) {
    return Global::setting(QLatin1String(key), QLatin1String(env), QString());
}
} // namespace

QString CommonUtils::officialWebsite() {
    return Global::setting(QStringLiteral("officialWebsite"), QStringLiteral("MIVORA_OFFICIAL_WEBSITE"),
                           QStringLiteral("https://mivora.example"));
}

QList<QUrl> CommonUtils::weMediaLinks() {
    const QString douyin = account("douyinAccountId", "MIVORA_DOUYIN_ID");
    const QString douyinSec = account("douyinSecUid", "MIVORA_DOUYIN_SEC_UID");
    const QString kuaishou = account("kuaishouAccountId", "MIVORA_KUAISHOU_ID");
    const QString xhs = account("xiaohongshuAccountId", "MIVORA_XIAOHONGSHU_ID");
    // Encoding keeps an id within its path segment: "a/b" becomes "a%2Fb". The result is plain
    // ASCII, so Latin-1 loses nothing.
    auto enc = [](const QString& s) { return QString::fromLatin1(QUrl::toPercentEncoding(s)); };
    QList<QUrl> out;
    // The order is the order of attempts. The Douyin web link takes the sec uid and falls back to
    // the account id when that is empty.
    out << QUrl(QStringLiteral("snssdk1128://user/profile/") + enc(douyin))
        << QUrl(QStringLiteral("kwai://profile/") + enc(kuaishou))
        << QUrl(QStringLiteral("xhsdiscover://user/") + enc(xhs))
        << QUrl(QStringLiteral("https://www.douyin.com/user/") +
                enc(douyinSec.isEmpty() ? douyin : douyinSec) + QStringLiteral("?from_tab_name=main"))
        << QUrl(QStringLiteral("https://www.kuaishou.com/profile/") + enc(kuaishou))
        << QUrl(QStringLiteral("https://www.xiaohongshu.com/user/profile/") + enc(xhs));
    return out;
}

bool CommonUtils::openWeMediaApp() {
    UrlLauncher& launcher = UrlLauncher::instance();
    for (const QUrl& url : weMediaLinks()) {
        // The first launchable address decides the result: if its launch fails, later ones are not
        // tried.
        if (UrlLauncher::isAllowed(url) && launcher.canLaunch(url))
            return launcher.launch(url);
    }
    return false;
}

std::optional<QString> CommonUtils::openOfficialWebsite() {
    const QString address = officialWebsite();
    const QUrl url(address);
    // The check comes first, so an address that is not allowed does not reach launch().
    if (!UrlLauncher::isAllowed(url) || !UrlLauncher::instance().launch(url))
        return QStringLiteral("Could not launch ") + address;
    return std::nullopt;
}
