/*
 * Builds the address of the open platform's QR page and sorts the addresses that page then tries
 * to open. A caller makes a state with newState(), puts it into qrConnectUrl() and later hands the
 * same string to classify(), which compares it with the state that comes back. redirectUri() feeds
 * both the address sent out and the test for its return, so the two cannot drift apart. Nothing is
 * kept between calls: the settings and the API host are read anew each time.
 */
#include "page/login/logic/qr_login_address.h"

#include "common/global/global.h"

#include <QRandomGenerator>
#include <QUrlQuery>

namespace {
QString originOf(const QUrl& url) {
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString(QUrl::StripTrailingSlash);
}

// Compares scheme, host and port, filling in the scheme's default port when none is written. An
// https address without a port therefore equals the same one with port 443, while http falls back
// to 80.
bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
               b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

// Gathers the differences of all characters with XOR and OR instead of stopping at the first one,
// so the time taken doesn't tell how many leading characters were right. The length test comes
// first because the loop indexes both strings by a's size.
bool constantTimeEquals(const QString& a, const QString& b) {
    if (a.size() != b.size())
        return false;
    ushort diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= a[i].unicode() ^ b[i].unicode();
    return diff == 0;
}
} // namespace

QString QrLoginAddress::openPlatformOrigin() {
    return Global::setting(QStringLiteral("openPlatformOrigin"),
                           QStringLiteral("MIVORA_OPEN_PLATFORM_ORIGIN"), restOrigin());
}

QString QrLoginAddress::webAppId() {
    return Global::setting(QStringLiteral("openPlatformWebAppId"),
                           QStringLiteral("MIVORA_OPEN_PLATFORM_APP_ID"), QStringLiteral("wxdev0mivora0web"));
}

QString QrLoginAddress::restOrigin() {
    return originOf(QUrl(Global::apiHost()));
}

QString QrLoginAddress::redirectUri() {
    return restOrigin() + QStringLiteral("/api/v1//auth/wechat/web_login_callback");
}

QString QrLoginAddress::newState() {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString out;
    out.reserve(kStateLength);
    auto* rng = QRandomGenerator::system();
    // bounded(62) yields 0 to 61, which covers the 26 + 26 + 10 characters and never the string's
    // closing zero. A change to the alphabet must change this number too.
    for (int i = 0; i < kStateLength; ++i)
        out.append(QLatin1Char(kAlphabet[rng->bounded(62)]));
    return out;
}

QUrl QrLoginAddress::qrConnectUrl(const QString& state) {
    // The values are percent-encoded because the redirect address has its own colon and slashes,
    // which become %3A and %2F and so stay inside their parameter.
    const auto enc = [](const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    const QString text = openPlatformOrigin() + QStringLiteral("/connect/qrconnect?appid=") +
                         enc(webAppId()) + QStringLiteral("&redirect_uri=") + enc(redirectUri()) +
                         QStringLiteral("&response_type=code&scope=snsapi_login&state=") + enc(state) +
                         QStringLiteral("#wechat");
    // Strict parsing gives an invalid QUrl for malformed text rather than a silently repaired one.
    return QUrl(text, QUrl::StrictMode);
}

std::optional<QString> QrLoginAddress::qrImageUrl(const QString& src) {
    // The leading slash matters because src is simply appended to the origin: without it, text
    // such as ".x" would lengthen the host name. An empty src fails the same test.
    if (!src.startsWith(QLatin1Char('/')) || src.startsWith(QLatin1String("//")) ||
        src.contains(QLatin1Char('\\')))
        return std::nullopt;
    // Only visible ASCII passes, so a space (0x20), a control character or a non-ASCII letter
    // rejects the whole src.
    for (const QChar c : src) {
        if (c.unicode() < 0x21 || c.unicode() > 0x7e)
            return std::nullopt;
    }
    return openPlatformOrigin() + src;
}

QrLoginAddress::Verdict QrLoginAddress::classify(const QUrl& url, const QString& expectedState) {
    Verdict v;
    const QUrl redirect(redirectUri());
    // The callback is tested before the platform. By default both share the API host's origin, so
    // in the other order the callback would come out as Allow and be loaded.
    if (url.isValid() && sameOrigin(url, redirect) &&
        url.path(QUrl::FullyEncoded) == redirect.path(QUrl::FullyEncoded)) {
        v.kind = Kind::Callback;
        const QUrlQuery q(url);
        const QString state = q.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
        // An empty expected state never matches; otherwise a callback without a state would equal
        // it. The kind stays Callback on a mismatch, so callers must look at stateMatches as well.
        v.stateMatches = !expectedState.isEmpty() && constantTimeEquals(state, expectedState);
        if (v.stateMatches)
            v.code = q.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
        return v;
    }
    const QUrl platform(openPlatformOrigin());
    // Addresses that carry a user name or password stay at the default verdict, Refuse, as do
    // invalid ones.
    if (url.isValid() && sameOrigin(url, platform) && url.userInfo().isEmpty())
        v.kind = Kind::Allow;
    return v;
}
