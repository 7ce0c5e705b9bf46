#pragma once
// The agreement page's controller: the title and document address chosen by the route argument,
// and which links the document may follow.
#include "common/base/logic.h"

#include <QUrl>
#include <QVariant>

enum class AgreementsType {
    privateAgreementType,
    serviceAgreementType,
    closeAccountAgreementType,
};
Q_DECLARE_METATYPE(AgreementsType)

struct AgreementsState {
    QString title;
};

class AgreementsLogic : public Logic {
    Q_OBJECT
public:
    // argument: the route's argument, an AgreementsType (anything else gives no title).
    explicit AgreementsLogic(QVariant argument = {});

    AgreementsState state;

    void onInit() override;
    QString getPageTitle() const;
    QUrl getURL() const;

    // Setting "docHost" (default: the API host).
    static QString docHost();

    enum class Link {
        // stays in the view (the document host)
        Load,
        // other https links open in the system browser
        External,
        // any other scheme goes nowhere
        Refuse,
    };
    static Link classify(const QUrl& url);
    // Applies classify: true when the view may load url; external links go to the launcher.
    static bool acceptNavigation(const QUrl& url);

private:
    QVariant m_argument;
};

// The route entry's binding.
struct AgreementsBinding {
    static void dependencies();
};
