#pragma once
// Opens outside links. Only https pages and the profile app links of the maker's short-video and
// lifestyle accounts may be opened; any other scheme (http, file, javascript, ...) is refused.
#include <QUrl>
#include <memory>

class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    // Whether a handler would open the link (false for links outside the allow-list).
    virtual bool canLaunch(const QUrl& url) = 0;
    // Opens the link; false when it was refused or could not be opened.
    virtual bool launch(const QUrl& url) = 0;

    static bool isAllowed(const QUrl& url);

    // The launcher in use: the desktop's browser unless a test put its own in.
    static UrlLauncher& instance();
    static void setInstance(std::unique_ptr<UrlLauncher> launcher);
};

// The desktop's launcher: https through the default browser; the phone apps' links are not handled
// on a desktop, so they are never reported openable.
class DesktopUrlLauncher : public UrlLauncher {
public:
    bool canLaunch(const QUrl& url) override;
    bool launch(const QUrl& url) override;
};
