/*
 * Builds addresses, colours and date texts from stored values. The base addresses, theme colour
 * and pixel ratio come from replaceable functions held in one static Sources. They are called
 * again at each use, so a changed theme or screen ratio shows in the next result without any
 * reset.
 */
#include "common/utils/string_util.h"
#include "common/global/global.h"
#include "common/utils/color_util.h"
#include "common/utils/date_util.h"
#include "common/utils/timeline_util.h"
#include <QGuiApplication>
#include <cmath>

namespace {
// An empty function stands for the default. Test it before calling, because calling an empty
// std::function throws.
struct Sources {
    std::function<QString()> cdnDomain;
    std::function<QString()> assetHost;
    std::function<QColor()> primaryColor;
    std::function<double()> pixelRatio;
};
Sources& sources() {
    static Sources s;
    return s;
}

double pixelRatio() {
    if (sources().pixelRatio)
        return sources().pixelRatio();
    // qGuiApp is null while no QGuiApplication exists; the ratio is then 1.
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

// Whole device pixels of a logical length; a length that is no finite number gives 0.
QString devicePixels(double logical) {
    // Fractions are cut off, not rounded: 100.5 at a ratio of 1.5 is 150.75 and gives "150".
    const double v = std::trunc(logical * pixelRatio());
    // Tested before the cast, since converting NaN or a value too large for qint64 is undefined
    // behaviour.
    if (!std::isfinite(v) || v < -2e9 || v > 2e9)
        return QStringLiteral("0");
    return QString::number(static_cast<qint64>(v));
}
} // namespace

void StringUtil::setCdnDomainSource(std::function<QString()> s) {
    sources().cdnDomain = std::move(s);
}
void StringUtil::setAssetHostSource(std::function<QString()> s) {
    sources().assetHost = std::move(s);
}
void StringUtil::setPrimaryColorSource(std::function<QColor()> s) {
    sources().primaryColor = std::move(s);
}
void StringUtil::setPixelRatioSource(std::function<double()> s) {
    sources().pixelRatio = std::move(s);
}

QString StringUtil::oss(const QString& path) {
    // Base and path are joined without a separator, so one of them has to bring the slash.
    return (sources().cdnDomain ? sources().cdnDomain() : Global::cdnDomain) + path;
}

QString StringUtil::ossApp(const QString& path) {
    return (sources().assetHost ? sources().assetHost() : Global::assetHost()) + path;
}

QString StringUtil::thumbnail(const QString& url) {
    // The query is appended as it stands, so url should not already carry one.
    return url + QStringLiteral("?imageView2/format/webp/q/80!");
}

QString StringUtil::thumbnailWFix(const QString& url, double width) {
    // Only the width is sent, in device pixels: 100 at a ratio of 2 asks for "w/200".
    return url + QStringLiteral("?imageView2/2/w/") + devicePixels(width) + QStringLiteral("/format/webp");
}

QString StringUtil::thumbnailHFix(const QString& url, double height) {
    return url + QStringLiteral("?imageView2/2/h/") + devicePixels(height) + QStringLiteral("/format/webp");
}

QString StringUtil::thumbnailWH(const QString& url, double width, double height) {
    return url + QStringLiteral("?imageView2/1/w/") + devicePixels(width) + QStringLiteral("/h/") +
           devicePixels(height) + QStringLiteral("/format/webp/q/80!");
}

QColor StringUtil::primaryColor() {
    return sources().primaryColor ? sources().primaryColor() : QColor::fromRgba(0xFF1965E5);
}

QColor StringUtil::hexToColor(const QString& text) {
    // The invalid QColor passed as fallback marks a failed parse, so primaryColor() is asked only
    // when it is needed.
    const QColor parsed = ColorUtil::hexToColor(text, QColor());
    return parsed.isValid() ? parsed : primaryColor();
}

QString StringUtil::timeToMdhm(const QString& text) {
    if (text.isEmpty())
        return {};
    const QDateTime d = DateUtil::parse(text);
    // An invalid date stops here, before it can be turned into milliseconds and worded as if it
    // were a real moment.
    return d.isValid() ? TimelineUtil::formatByDateTime(d) : QString();
}

QString StringUtil::timeToYMdhm(const QString& text) {
    if (text.isEmpty())
        return {};
    return DateUtil::formatDateStr(text, QStringLiteral("yyyy-MM-dd HH:mm"));
}
