/*
 * Shows one agreement document in a web view below a bar with a close button and the title. The
 * constructor registers the logic with the route's argument, and build lays out the bar first and
 * then the view, which loads the address from getURL. Navigation inside the view is put to
 * AgreementsLogic::acceptNavigation.
 */
#include "page/agreement/agreements_page.h"

#include "common/global/web_view_environment.h"
#include "common/router/router.h"
#include "page/agreement/agreements_logic.h"
#include "res/screen_util.h"
#include "widget/page_back.h"
#include "widget/ui_icon_button.h"
#include "widget/ui_label.h"

#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {
class AgreementWebPage : public QWebEnginePage {
public:
    AgreementWebPage(QWebEngineProfile* profile, QObject* parent)
        : QWebEnginePage(profile, parent) {}

protected:
    // The navigation type and the main-frame flag are ignored, so frames inside the document
    // follow the same rule as the document itself.
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        return AgreementsLogic::acceptNavigation(url);
    }
    // links asking for a new window take the same test
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
};
} // namespace

AgreementsPage::AgreementsPage(QWidget* parent)
    : Page(parent) {
    setObjectName(QStringLiteral("AgreementsPage"));
    // Without a router the argument is empty, which gives no title and the terms document.
    const QVariant argument = Router::instance() ? Router::instance()->arguments() : QVariant();
    m_logic = &Get::put<AgreementsLogic>(std::make_unique<AgreementsLogic>(argument));
    setLogic(m_logic);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // build returns at once while m_logic is null, so the logic is set before this.
    rebuild();
}

AgreementsPage::~AgreementsPage() {
    if (m_view) {
        QWebEnginePage* page = m_view->page();
        m_view->setPage(nullptr);
        delete page;
    }
}

AgreementsLogic* AgreementsPage::agreementsLogic() const {
    return m_logic;
}
QWebEngineView* AgreementsPage::webView() const {
    return m_view;
}

void AgreementsPage::build() {
    if (!m_logic)
        return;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(Wi(12), Wi(8), Wi(12), Wi(8));
    UiLoadImage::Args back;
    back.url = QStringLiteral("assets/images/svg/card/icon_close.svg");
    back.loadType = LoadType::svg;
    back.width = W(14);
    back.height = W(14);
    back.fit = BoxFit::contain;
    auto* close = new UiIconButton(back, QMarginsF(W(5), W(5), W(5), W(5)), this);
    connect(close, &QAbstractButton::clicked, this, [] { PageBack::run(); });
    bar->addWidget(close);
    auto* title =
        new UiLabel(m_logic->state.title, TextStyle{QColor(0x33, 0x33, 0x33), sp(16), 500, {}}, this);
    title->setAlignment(Qt::AlignCenter);
    bar->addWidget(title, 1);
    // Balances the close button, 14 of icon plus 5 of padding on both sides, so the title stays
    // centred.
    bar->addSpacing(Wi(24));
    col->addLayout(bar);
    auto* profile = qobject_cast<QWebEngineProfile*>(WebViewEnvironment::webViewEnvironment());
    // With no shared profile the page is just the bar, and the stretch holds it at the top.
    if (!profile) {
        col->addStretch(1);
        return;
    }
    AgreementsLogic* logic = m_logic;
    m_view = keep(QStringLiteral("webView"), this, [profile, logic](QWidget* p) {
        auto* v = new QWebEngineView(p);
        // Set before load, which would otherwise start in the view's default page, without this
        // profile and link test.
        v->setPage(new AgreementWebPage(profile, v));
        v->load(logic->getURL());
        return v;
    });
    m_view->setParent(this);
    col->addWidget(m_view, 1);
}
