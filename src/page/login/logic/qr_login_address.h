#pragma once
// The open platform's QR-connect address and the test that tells its callback apart from every
// other navigation of the QR page.
#include <QString>
#include <QUrl>
#include <optional>

class QrLoginAddress {
public:
    static constexpr int kStateLength = 80;

    // Settings: "openPlatformOrigin" (default: the API host's origin), "openPlatformWebAppId".
    static QString openPlatformOrigin();
    static QString webAppId();
    // Scheme, host and port of the REST service.
    static QString restOrigin();
    // The service's callback address (two slashes before "auth" on purpose).
    static QString redirectUri();
    // 80 letters and digits from the system's random source.
    static QString newState();
    static QUrl qrConnectUrl(const QString& state);
    // The QR image address for the page's src, or nothing when src is not a plain path.
    static std::optional<QString> qrImageUrl(const QString& src);

    enum class Kind {
        // a page of the open platform: load it
        Allow,
        // the callback address: never loaded
        Callback,
        // anything else: refused
        Refuse,
    };
    struct Verdict {
        Kind kind = Kind::Refuse;
        // Callback only: the code when the state is the expected one, else empty
        QString code;
        bool stateMatches = false;
    };
    static Verdict classify(const QUrl& url, const QString& expectedState);
};
