/*
 * Picks the title and address of an agreement document from the route argument and decides which
 * links it may follow. onInit stores the title in state, getURL builds the address on docHost, and
 * classify compares links with that same docHost before acceptNavigation acts on the answer.
 */
#include "page/agreement/agreements_logic.h"

#include "common/global/global.h"
#include "common/utils/url_launcher.h"

AgreementsLogic::AgreementsLogic(QVariant argument)
    : m_argument(std::move(argument)) {}

void AgreementsLogic::onInit() {
    state.title = getPageTitle();
}

QString AgreementsLogic::getPageTitle() const {
    // canConvert can also hold for other types, such as an integer, so the exact type id is
    // compared too.
    if (!m_argument.canConvert<AgreementsType>() || m_argument.userType() != qMetaTypeId<AgreementsType>())
        return {};
    switch (m_argument.value<AgreementsType>()) {
    case AgreementsType::privateAgreementType:
        return QStringLiteral("用户协议及隐私政策");
    case AgreementsType::serviceAgreementType:
        return QStringLiteral("用户协议");
    case AgreementsType::closeAccountAgreementType:
        return QStringLiteral("注销协议");
    }
    return {};
}

QUrl AgreementsLogic::getURL() const {
    const bool privacy = m_argument.userType() == qMetaTypeId<AgreementsType>() &&
                         m_argument.value<AgreementsType>() == AgreementsType::privateAgreementType;
    return QUrl(docHost() + (privacy ? QStringLiteral("/privacy.html") : QStringLiteral("/terms.html")));
}

QString AgreementsLogic::docHost() {
    QString host =
        Global::setting(QStringLiteral("docHost"), QStringLiteral("MIVORA_DOC_HOST"), Global::apiHost());
    // getURL appends paths that begin with a slash, so trailing slashes are cut to avoid a double
    // one.
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    return host;
}

AgreementsLogic::Link AgreementsLogic::classify(const QUrl& url) {
    const QUrl host(docHost());
    // Fills in the default port, so an https host written with :443 equals the same host without
    // it.
    const auto port = [](const QUrl& u) { return u.port(u.scheme() == QLatin1String("https") ? 443 : 80); };
    if (url.isValid() && url.scheme() == host.scheme() &&
        url.host().compare(host.host(), Qt::CaseInsensitive) == 0 && port(url) == port(host) &&
        url.userInfo().isEmpty())
        return Link::Load;
    if (url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty())
        return Link::External;
    return Link::Refuse;
}

bool AgreementsLogic::acceptNavigation(const QUrl& url) {
    switch (classify(url)) {
    case Link::Load:
        return true;
    case Link::External:
        UrlLauncher::instance().launch(url);
        return false;
    case Link::Refuse:
        return false;
    }
    return false;
}

void AgreementsBinding::dependencies() {
    // the page makes its controller with the route's argument
}
