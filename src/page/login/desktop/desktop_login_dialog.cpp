/*
 * Draws a rounded panel with a tinted area on the left and a login column on the right, where
 * state.isWechatLogin decides whether the SMS pane or the QR pane is visible. For the QR pane a
 * web view loads a page, with DesktopLoginLogic ruling on its navigation; a script then reads the
 * image source, and the resulting picture or a spinner lies over the view. Without a web
 * environment neither the view nor the pane switch is made. The constructor registers the logic
 * before rebuild(), and the destructor removes it.
 */
#include "page/login/desktop/desktop_login_dialog.h"

#include "common/global/web_view_environment.h"
#include "common/utils/flash_click.h"
#include "page/login/desktop/desktop_login_fields.h"
#include "page/login/logic/desktop_login_logic.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_button_style.h"
#include "widget/dialog/common/dialog_action_button.h"
#include "widget/dialog_route.h"
#include "widget/ui_button.h"
#include "widget/ui_icon_button.h"
#include "widget/ui_label.h"
#include "widget/ui_load_image.h"
#include "widget/ui_spinner.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpressionValidator>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this function stands outside the anonymous
// one below.
static void initLoginAssets() {
    Q_INIT_RESOURCE(login_assets);
}

namespace {
// Hands every navigation to the controller; the callback and foreign pages never load.
class QrLoginPage : public QWebEnginePage {
public:
    QrLoginPage(QWebEngineProfile* profile, QPointer<DesktopLoginLogic> logic, QObject* parent)
        : QWebEnginePage(profile, parent)
        , m_logic(std::move(logic)) {}
    QrLoginPage(QPointer<DesktopLoginLogic> logic, QObject* parent)
        : QWebEnginePage(parent)
        , m_logic(std::move(logic)) {}

protected:
    // Once the logic is gone every request is refused, so a page that outlives it for a moment
    // loads nothing more.
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        return m_logic && m_logic->acceptNavigation(url);
    }
    // Returning null turns down pages that ask for a new window or tab.
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
    // The empty body keeps the page's console messages out of the application's log.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                  const QString&) override {}

private:
    QPointer<DesktopLoginLogic> m_logic;
};

QLineEdit* field(const QString& hint, int maxLength, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setPlaceholderText(hint);
    e->setMaxLength(maxLength);
    e->setFixedHeight(Wi(44));
    e->setInputMethodHints(Qt::ImhDigitsOnly);
    // Starts from a named family instead of the widget's own font; Qt substitutes another if that
    // family is not available.
    QFont f(QStringLiteral("HarmonyOS_Sans_SC_Regular"));
    f.setPixelSize(qMax(1, qRound(sp(14))));
    e->setFont(f);
    DesktopLoginFields::styleOutlined(e);
    return e;
}

// The size serves as both width and height, and contain fits the whole icon into that square
// without distortion.
UiLoadImage::Args svgIcon(const QString& path, double size) {
    UiLoadImage::Args a;
    a.url = path;
    a.loadType = LoadType::svg;
    a.width = size;
    a.height = size;
    a.fit = BoxFit::contain;
    return a;
}
} // namespace

DesktopLoginDialog::DesktopLoginDialog(QWidget* parent)
    : Page(parent) {
    // Comes before rebuild(), so the resources are registered by the time the widgets are created.
    initLoginAssets();
    setObjectName(kTag);
    // Leaves the corners outside the rounded shape of paintEvent() see-through instead of filled.
    setAttribute(Qt::WA_TranslucentBackground);
    m_logic = &Get::put<DesktopLoginLogic>(std::make_unique<DesktopLoginLogic>());
    setLogic(m_logic);
    setFixedSize(Wi(748), Wi(488));
    connect(m_logic, &DesktopLoginLogic::closeRequested, this, [this] { close(); });
    // A reload gives the existing view a new address rather than making another view; with no view
    // the request is dropped.
    connect(m_logic, &DesktopLoginLogic::qrReloadRequested, this, [this](const QUrl& url) {
        if (m_webView)
            m_webView->load(url);
    });
    rebuild();
}

DesktopLoginDialog::~DesktopLoginDialog() {
    if (m_webView) {
        // the page goes before the view so it never outlives its profile's users
        QWebEnginePage* page = m_webView->page();
        m_webView->setPage(nullptr);
        delete page;
    }
    // Get holds the logic, so it is removed here; the next dialog registers a fresh one in its
    // constructor.
    if (m_logic)
        Get::removeInstance(m_logic.data());
}

DesktopLoginLogic* DesktopLoginDialog::loginLogic() const {
    return m_logic;
}
QWebEngineView* DesktopLoginDialog::webView() const {
    return m_webView;
}
QLineEdit* DesktopLoginDialog::phoneField() const {
    return m_phone;
}
QLineEdit* DesktopLoginDialog::codeField() const {
    return m_code;
}
UiButton* DesktopLoginDialog::codeButton() const {
    return m_codeButton;
}

// Returns null when there is no overlay host or the dialog is already open, so a caller has to
// check the result.
DesktopLoginDialog* DesktopLoginDialog::show() {
    OverlayHost* host = OverlayHost::instance();
    if (!host || host->isShowing(kTag))
        return nullptr;
    OverlayOptions o = DialogRoute::defaults();
    // A click outside the panel must not close it; that leaves the close icon and the logic's
    // closeRequested.
    o.barrierDismissible = false;
    return DialogRoute::openTagged<DesktopLoginDialog>(kTag, o);
}

// Hides QWidget::close(): the overlay entry is dismissed by tag, so the host takes the dialog down
// instead of the widget just closing itself.
void DesktopLoginDialog::close() {
    if (OverlayHost* host = OverlayHost::instance())
        host->dismissTag(kTag);
}

void DesktopLoginDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), W(12), W(12));
    // The clip has to be set before the fills, as it rounds the corners of both the white ground
    // and the tint.
    p.setClipPath(clip);
    p.fillRect(rect(), Qt::white);
    // the picture side of the panel: a soft wash of the theme colour
    const QRectF art(0, 0, width() - W(480), height());
    // In design units the tinted area is 748 - 480 = 268 wide, just what the column leaves free.
    // The gradient runs from its top left to its bottom right, from alpha 60 (about 24%) down to
    // 20 (about 8%).
    QLinearGradient g(art.topLeft(), art.bottomRight());
    QColor a = ThemeConfig::primaryColor();
    QColor b = a.lighter(160);
    a.setAlpha(60);
    b.setAlpha(20);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    p.fillRect(art, g);
}

void DesktopLoginDialog::build() {
    if (!m_logic)
        return;
    DesktopLoginLogic* logic = m_logic;
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The stretch takes up the left part that paintEvent() tints and pushes the column to the
    // right edge.
    outer->addStretch(1);
    m_column = new QWidget(this);
    m_column->setFixedWidth(Wi(480));
    // Key presses that a child ignores travel up to the column, so Enter can also be caught when
    // neither field has the focus.
    m_column->installEventFilter(this);
    outer->addWidget(m_column);

    auto* col = new QVBoxLayout(m_column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->addStretch(1);
    auto* closeIcon =
        new UiIconButton(svgIcon(QStringLiteral("assets/images/svg/card/icon_close.svg"), W(16)),
                         QMarginsF(W(16), W(16), W(16), W(16)), m_column);
    closeIcon->setObjectName(QStringLiteral("close"));
    connect(closeIcon, &QAbstractButton::clicked, this, &DesktopLoginDialog::close);
    top->addWidget(closeIcon);
    col->addLayout(top);
    col->addSpacing(Wi(15));

    TextStyle titleStyle{QColor(0x33, 0x33, 0x33), sp(22), 700, {}};
    auto* title = new UiLabel(logic->state.isWechatLogin ? QStringLiteral("微信扫码登录")
                                                         : QStringLiteral("短信验证码登录"),
                              titleStyle, m_column);
    title->setAlignment(Qt::AlignHCenter);
    col->addWidget(title);

    // SMS pane (kept in the tree, hidden on the QR pane)
    auto* sms = new QWidget(m_column);
    auto* s = new QVBoxLayout(sms);
    s->setContentsMargins(Wi(88), 0, Wi(88), 0);
    s->setSpacing(0);
    s->addSpacing(Wi(34));
    // The key lets a rebuild take over the existing field with its text. It is then moved into the
    // new pane, and its old connections to this dialog are dropped, so that one edit calls
    // setPhone() once.
    m_phone = keep(QStringLiteral("phone"), sms, [](QWidget* p) {
        return field(QStringLiteral("请输入您的手机号"), DesktopLoginLogic::kPhoneMaxLength, p);
    });
    m_phone->setParent(sms);
    m_phone->setValidator(nullptr);
    m_phone->disconnect(this);
    connect(m_phone, &QLineEdit::textEdited, this, [logic](const QString& t) { logic->setPhone(t); });
    // Repeating this on a kept field is harmless, since Qt holds a filter object once per watched
    // object.
    m_phone->installEventFilter(this);
    s->addWidget(m_phone);
    s->addSpacing(Wi(14));
    // The column's 480 units less two margins of 88 leave 304; the button's 124 and the gap of 14
    // leave 166 for the code field.
    auto* row = new QHBoxLayout;
    row->setSpacing(Wi(14));
    m_code = keep(QStringLiteral("code"), sms, [](QWidget* p) {
        return field(QStringLiteral("请输入验证码"), DesktopLoginLogic::kCodeMaxLength, p);
    });
    m_code->setParent(sms);
    m_code->disconnect(this);
    DesktopLoginFields::bindCode(m_code, this, logic);
    m_code->installEventFilter(this);
    row->addWidget(m_code, 1);
    // A section of its own lets the countdown label be renewed without touching the fields;
    // m_codeButton then points to the new button.
    auto* codeHost = section(QStringLiteral("codeButton"), sms, [this, logic](QWidget* host) {
        auto* l = new QHBoxLayout(host);
        l->setContentsMargins(0, 0, 0, 0);
        m_codeButton = new UiButton(logic->sms.countdown.text(), UiButtonStyle::themeLightButtonStyle(),
                                    TextStyle{ThemeConfig::primaryColor(), sp(14), 500, {}}, host);
        m_codeButton->setObjectName(QStringLiteral("codeButton"));
        m_codeButton->setFixedSize(Wi(124), Wi(44));
        connect(m_codeButton, &QAbstractButton::clicked, logic,
                onTapDebounce([logic] { logic->onCodeTap(); }));
        l->addWidget(m_codeButton);
    });
    row->addWidget(codeHost);
    s->addLayout(row);
    s->addSpacing(Wi(45));
    auto* login =
        dialogActionButton({QStringLiteral("登录/注册"), UiButtonStyle::themeButtonStyleR8(),
                            TextStyle{Qt::white, sp(15), 500, {}}, 44, 0, QStringLiteral("loginButton")},
                           sms, logic, &DesktopLoginLogic::onLoginTap);
    s->addWidget(login);
    s->addSpacing(Wi(66));
    // Both panes are built each time and one is hidden. A hidden widget takes no room in the
    // layout, so no gap remains.
    sms->setVisible(!logic->state.isWechatLogin);
    col->addWidget(sms);

    // QR pane
    auto* qr = new QWidget(m_column);
    auto* q = new QVBoxLayout(qr);
    q->setContentsMargins(0, Wi(52), 0, Wi(83));
    // The square is filled even while its pane is hidden, so the web page can start loading before
    // the user switches to it.
    auto* square = section(QStringLiteral("qr"), qr, [this](QWidget* host) { buildQrSquare(host); });
    square->setFixedSize(Wi(156), Wi(156));
    q->addWidget(square, 0, Qt::AlignHCenter);
    qr->setVisible(logic->state.isWechatLogin);
    col->addWidget(qr);

    col->addStretch(1);
    if (WebViewEnvironment::webViewEnvironment()) {
        // The icon stands for the pane the switch leads to: a phone on the QR pane, WeChat on the
        // SMS pane.
        const QString icon = logic->state.isWechatLogin
                                 ? QStringLiteral("assets/images/svg/login/icon_phone.svg")
                                 : QStringLiteral("assets/images/svg/login/icon_wechat.svg");
        auto* sw = new UiIconButton(svgIcon(icon, W(44)), {}, m_column);
        sw->setObjectName(QStringLiteral("paneSwitch"));
        connect(sw, &QAbstractButton::clicked, logic, [logic] { logic->switchPane(); });
        col->addWidget(sw, 0, Qt::AlignHCenter);
        col->addSpacing(Wi(24));
        m_switch = sw;
    }
}

void DesktopLoginDialog::buildQrSquare(QWidget* host) {
    DesktopLoginLogic* logic = m_logic;
    auto* stack = new QStackedLayout(host);
    // StackAll keeps every layer visible and raises the current one, so the web view goes on
    // living beneath the picture or spinner.
    stack->setStackingMode(QStackedLayout::StackAll);
    // The cast gives null for a missing environment as well as for an object of another type.
    auto* profile = qobject_cast<QWebEngineProfile*>(WebViewEnvironment::webViewEnvironment());
    // With no environment no web view is made: the dialog offers SMS only.
    if (profile) {
        // The lambda makes the view when none is kept under this key; later fills reuse it, so
        // refreshing the square does not load the page again.
        QWebEngineView* view = keep(QStringLiteral("webView"), host, [this, profile, logic](QWidget* p) {
            auto* v = new QWebEngineView(p);
            v->setPage(new QrLoginPage(profile, logic, v));
            v->setFixedSize(Wi(156), Wi(156));
            // 156 / 400 = 0.39, so at scale 1 the 156-pixel square shows 400 CSS pixels of the
            // page.
            v->setZoomFactor(156.0 / 400.0);
            // The success flag is ignored; the address the view ended up at decides, through
            // wantsQrImage(), whether the script runs.
            connect(v, &QWebEngineView::loadFinished, this, [this, v](bool) {
                if (!m_logic || !m_logic->wantsQrImage(v->url()))
                    return;
                // The script answers asynchronously, possibly after the dialog has closed, so the
                // callback holds a guarded pointer to the logic and not the dialog itself.
                QPointer<DesktopLoginLogic> l = m_logic;
                v->page()->runJavaScript(DesktopLoginLogic::kQrImageScript, [l](const QVariant& r) {
                    if (l)
                        l->onQrImageSource(r);
                });
            });
            // Loading starts last, once the page and the loadFinished handler are in place.
            v->load(logic->nextQrConnectUrl());
            return v;
        });
        view->setParent(host);
        m_webView = view;
        stack->addWidget(view);
    }
    // An empty address means the picture is not known yet, and the spinner is shown. Either layer
    // is made current after the web view was added, which puts it on top.
    if (!logic->state.qrCodeUrl.isEmpty()) {
        UiLoadImage::Args a;
        a.url = logic->state.qrCodeUrl;
        a.loadType = LoadType::network;
        a.width = W(156);
        a.height = W(156);
        a.fit = BoxFit::cover;
        auto* img = new UiLoadImage(a, host);
        img->setObjectName(QStringLiteral("qrImage"));
        stack->addWidget(img);
        stack->setCurrentWidget(img);
    } else {
        auto* cover = new QWidget(host);
        auto* l = new QVBoxLayout(cover);
        auto* spin = new UiSpinner(ThemeConfig::primaryColor(), W(2), cover);
        spin->setFixedSize(Wi(28), Wi(28));
        l->addWidget(spin, 0, Qt::AlignCenter);
        stack->addWidget(cover);
        stack->setCurrentWidget(cover);
    }
}

// Return and the keypad's Enter both start the login from either field or the column; other events
// go on to the base class.
bool DesktopLoginDialog::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress && (watched == m_phone || watched == m_code || watched == m_column)) {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && m_logic) {
            m_logic->onLoginTap();
            // Ends the event here. If it went on, a field could pass the same Enter up to the
            // column, and onLoginTap() would run twice.
            return true;
        }
    }
    return Page::eventFilter(watched, e);
}
