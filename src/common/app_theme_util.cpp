/*
 * Fetches the theme fonts from the asset host when their files are missing and registers them
 * under their titles. loadThemeFont starts one downloadTextFont task for each entry of themeFonts;
 * a task checks for the unpacked file, downloads the archive if it has to, then registers the font
 * through FileUtils.
 */
#include "common/app_theme_util.h"

#include "common/global/global.h"
#include "common/utils/download_util.h"
#include "common/utils/file_utils.h"

#include <QFileInfo>

std::vector<ThemeFont> AppThemeUtil::themeFonts() {
    const QString base = Global::assetHost() + QStringLiteral("/app_assets/fonts/");
    return {
        {QStringLiteral("HarmonyOS_Sans_SC_Medium"), QStringLiteral("HarmonyOS_Sans_SC_Medium.zip"),
         base + QStringLiteral("HarmonyOS_Sans_SC_Medium.zip")},
        {QStringLiteral("HarmonyOS_Sans_SC_Bold"), QStringLiteral("HarmonyOS_Sans_SC_Bold.zip"),
         base + QStringLiteral("HarmonyOS_Sans_SC_Bold.zip")},
    };
}

QString AppThemeUtil::themeFontDir() {
    return FileUtils::getAppThemeFontDirectoryPath();
}

bool AppThemeUtil::useLoadThemeFont(const QString& title) {
    return FileUtils::useLoadThemeFont(title);
}

// The strings are taken by value because the coroutine still needs them after its wait, when the
// list that loadThemeFont read them from is already gone.
QCoro::Task<bool> AppThemeUtil::downloadTextFont(QString title, QString address, QString fileName) {
    if (!QFileInfo::exists(FileUtils::themeFontFilePath(title))) {
        const DownloadResult r =
            co_await DownloadUtil::downloadFontFile(address, fileName, title, {}, {}, true);
        if (!r.ok()) {
            // the platform font stands in until a later start succeeds
            qWarning().noquote() << "theme font" << title << "not downloaded:" << r.message();
            co_return false;
        }
    }
    co_return useLoadThemeFont(title);
}

QCoro::Task<void> AppThemeUtil::loadThemeFont() {
    // both downloads run at once; tasks start eagerly
    std::vector<QCoro::Task<bool>> running;
    for (const ThemeFont& f : themeFonts())
        running.push_back(downloadTextFont(f.title, f.address, f.fileName));
    // Waiting for the tasks in turn does not serialise them; a failed font only yields false here.
    for (auto& t : running)
        co_await std::move(t);
}
