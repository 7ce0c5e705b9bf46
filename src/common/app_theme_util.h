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
    // Registers the theme font files already present; the download comes with the file utilities.
    static QCoro::Task<void> loadThemeFont();
    // Registers the theme font file of that title under the family name title.
    static bool useLoadThemeFont(const QString& title);
};
