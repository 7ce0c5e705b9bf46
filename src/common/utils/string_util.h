#pragma once
#include <QColor>
#include <QString>
#include <functional>

// Object-storage and thumbnail addresses, colour texts and date texts built from stored values.
class StringUtil {
public:
    // Where the base addresses, the theme colour and the pixel ratio come from. Unset, they are
    // Global::cdnDomain, Global::assetHost(), 0xFF1965E5 and the screen's ratio; the app points the
    // colour at the session's theme colour, tests pin all four.
    static void setCdnDomainSource(std::function<QString()> source);
    static void setAssetHostSource(std::function<QString()> source);
    static void setPrimaryColorSource(std::function<QColor()> source);
    static void setPixelRatioSource(std::function<double()> source);

    static QString oss(const QString& path);
    static QString ossApp(const QString& path);

    static QString thumbnail(const QString& url);
    static QString thumbnailWFix(const QString& url, double width);
    static QString thumbnailHFix(const QString& url, double height);
    static QString thumbnailWH(const QString& url, double width, double height);

    // "#rrggbb" (any first character) as an opaque colour; anything else gives the theme's primary
    // colour. For the interface only: drawing a document passes its own fallback to
    // ColorUtil::hexToColor (RenderContext::color).
    static QColor hexToColor(const QString& text);
    static QColor primaryColor();

    static QString timeToMdhm(const QString& text);
    static QString timeToYMdhm(const QString& text);
};
