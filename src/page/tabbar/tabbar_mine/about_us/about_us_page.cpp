/*
 * Builds the about page from static parts: the logo, the app name, the version text and the filing
 * number, stacked in one column inside the shared page scaffold. Both texts that need working out
 * come from static functions of the logic, so build() reads no logic instance. The binding and the
 * page constructor each register the logic only when it is absent, so either may run first.
 */
#include "page/tabbar/tabbar_mine/about_us/about_us_page.h"

#include "common/global/global.h"
#include "page/tabbar/tabbar_mine/mine_routes.h"
#include "res/screen_util.h"
#include "widget/page_parts.h"
#include "widget/ui_label.h"
#include "widget/ui_load_image.h"
#include "widget/ui_scaffold.h"

#include <QVBoxLayout>

// With a Global::appVersion of 1.2.0 this gives "v1.2.0"; an empty version leaves just the "v".
QString AboutUsLogic::versionText() {
    return QStringLiteral("v") + Global::appVersion;
}

QString AboutUsLogic::filingNumber() {
    return Global::setting(QStringLiteral("filingNumber"), QStringLiteral("MIVORA_FILING_NUMBER"), QString());
}

void AboutUsBinding::dependencies() {
    if (!Get::isRegistered<AboutUsLogic>())
        Get::put<AboutUsLogic>(std::make_unique<AboutUsLogic>());
}

AboutUsPage::AboutUsPage(QWidget* parent)
    : Page(parent) {
    setObjectName(QStringLiteral("AboutUsPage"));
    if (!logicAs<AboutUsLogic>())
        Get::put<AboutUsLogic>(std::make_unique<AboutUsLogic>());
    rebuild();
}

void AboutUsPage::build() {
    QVBoxLayout* col = nullptr;
    QWidget* body = PageParts::body(&col, QMargins(0, 0, 0, Wi(20)));
    col->addSpacing(Wi(111));
    UiLoadImage::Args logo;
    logo.url = QStringLiteral("assets/images/img/common/icon_logo.png");
    logo.placeholder = QStringLiteral("assets/images/img/common/icon_image_placeholder.png");
    logo.loadType = LoadType::asset;
    logo.width = W(86);
    logo.height = W(86);
    logo.fit = BoxFit::cover;
    auto* image = new UiLoadImage(logo, body);
    image->setObjectName(QStringLiteral("logo"));
    col->addWidget(image, 0, Qt::AlignHCenter);
    col->addSpacing(Wi(20));
    auto* name =
        new UiLabel(Global::appName, TextStyle{QColor::fromRgb(0x33, 0x33, 0x33), sp(20), 500, {}}, body);
    name->setObjectName(QStringLiteral("appName"));
    col->addWidget(name, 0, Qt::AlignHCenter);
    col->addSpacing(Wi(10));
    auto* version = new UiLabel(AboutUsLogic::versionText(),
                                TextStyle{QColor::fromRgb(0x64, 0x64, 0x64), sp(14), {}, {}}, body);
    version->setObjectName(QStringLiteral("version"));
    col->addWidget(version, 0, Qt::AlignHCenter);
    // The stretch takes up the spare height, which pushes the filing number to the bottom, 20
    // units above the edge because of the body margin.
    col->addStretch(1);
    auto* filing = new UiLabel(AboutUsLogic::filingNumber(),
                               TextStyle{QColor::fromRgb(0x33, 0x33, 0x33), sp(12), {}, {}}, body);
    filing->setObjectName(QStringLiteral("filingNumber"));
    // Plain text keeps a configured value with angle brackets from being read as markup.
    filing->setTextFormat(Qt::PlainText);
    col->addWidget(filing, 0, Qt::AlignHCenter);

    UiScaffold::Args a;
    a.title = MineRoutes::aboutUsPage.title;
    a.backgroundColor = Qt::white;
    a.body = body;
    PageParts::fill(this, a);
}
