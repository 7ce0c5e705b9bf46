#pragma once
#include <QCoro/QCoroTask>
#include <QString>
#include <vector>

struct ThemeFont {
    QString title; // the font family name
    QString fileName;
    QString address;
};

class AppThemeUtil {
public:
    static std::vector<ThemeFont> themeFonts();
    // The theme font folder: the app's support folder + "/app_theme_font/".
    static QString themeFontDir();
    // Downloads the theme fonts that are missing (both at once) and registers them.
    static QCoro::Task<void> loadThemeFont();
    // One theme font: downloaded and unpacked when its file is missing, then registered.
    // False when the download or the registration failed.
    static QCoro::Task<bool> downloadTextFont(QString title, QString address, QString fileName);
    // Registers the theme font file of that title under the family name title.
    static bool useLoadThemeFont(const QString& title);
};
