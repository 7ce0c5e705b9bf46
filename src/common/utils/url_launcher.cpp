/*
 * Decides which links may be opened and hands them to one replaceable launcher. isAllowed() is
 * wider than the desktop launcher: the app schemes pass it, yet DesktopUrlLauncher refuses them.
 */
#include "common/utils/url_launcher.h"

#include <QDebug>
#include <QDesktopServices>

namespace {
std::unique_ptr<UrlLauncher>& slot() {
    static std::unique_ptr<UrlLauncher> launcher;
    return launcher;
}
bool isWebPage(const QUrl& url) {
    // QUrl lower-cases the scheme when it parses, so "HTTPS" matches too.
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}
} // namespace

bool UrlLauncher::isAllowed(const QUrl& url) {
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme();
    return isWebPage(url) || scheme == QLatin1String("snssdk1128") || scheme == QLatin1String("kwai") ||
           scheme == QLatin1String("xhsdiscover");
}

UrlLauncher& UrlLauncher::instance() {
    // Built on first use, and again after setInstance() was given null.
    if (!slot())
        slot() = std::make_unique<DesktopUrlLauncher>();
    return *slot();
}

void UrlLauncher::setInstance(std::unique_ptr<UrlLauncher> launcher) {
    // This destroys the previous launcher, so a reference from instance() must not be kept across
    // it.
    slot() = std::move(launcher);
}

bool DesktopUrlLauncher::canLaunch(const QUrl& url) {
    return isWebPage(url);
}

bool DesktopUrlLauncher::launch(const QUrl& url) {
    if (!canLaunch(url)) {
        qWarning() << "not opened, scheme not allowed:" << url.scheme();
        return false;
    }
    return QDesktopServices::openUrl(url);
}
