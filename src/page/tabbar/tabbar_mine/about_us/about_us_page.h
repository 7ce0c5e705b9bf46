#pragma once
// The phone-layout about page ("关于我们"): logo, name, version and the site's filing number.
#include "common/base/logic.h"
#include "common/base/page.h"

struct AboutUsState {};

class AboutUsLogic : public Logic {
    Q_OBJECT
public:
    AboutUsState state;

    // "v" and the version as the package gives it, without the build number
    static QString versionText();
    // setting "filingNumber" (MIVORA_FILING_NUMBER), empty by default
    static QString filingNumber();
};

class AboutUsPage : public Page {
    Q_OBJECT
public:
    explicit AboutUsPage(QWidget* parent = nullptr);

protected:
    void build() override;
};

struct AboutUsBinding {
    static void dependencies();
};
