#include "common/app_theme_util.h"

#include "common/global/global.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QStandardPaths>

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
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                        QStringLiteral("/app_theme_font/");
    QDir().mkpath(dir);
    return dir;
}

bool AppThemeUtil::useLoadThemeFont(const QString& title) {
    QFile f(themeFontDir() + title + QStringLiteral(".ttf"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const int id = QFontDatabase::addApplicationFontFromData(f.readAll());
    if (id < 0)
        return false;
    // make the family reachable under the title the styles use
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (!families.contains(title) && !families.isEmpty())
        QFont::insertSubstitution(title, families.first());
    return true;
}

QCoro::Task<void> AppThemeUtil::loadThemeFont() {
    for (const ThemeFont& f : themeFonts())
        if (QFile::exists(themeFontDir() + f.title + QStringLiteral(".ttf")))
            useLoadThemeFont(f.title);
    co_return;
}
