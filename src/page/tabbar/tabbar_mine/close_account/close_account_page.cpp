/*
 * Builds the page that explains the conditions for closing an account and starts the closing. The
 * conditions sit in a scroll area, while the tick, the agreement link and the confirm button form
 * a separate section below it named "bottom". Taps go to the logic; when its isAgree value
 * changes, the page refreshes that section alone, which makes the tick anew from the state. The
 * dialogs the logic asks for are supplied here as functions, so the logic itself knows no widgets.
 */
#include "page/tabbar/tabbar_mine/close_account/close_account_page.h"

#include "common/base/overlay_host.h"
#include "page/tabbar/tabbar_mine/close_account/close_account_agreement_dialog.h"
#include "page/tabbar/tabbar_mine/close_account/close_account_logic.h"
#include "page/tabbar/tabbar_mine/mine_routes.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_button_style.h"
#include "widget/dialog/common/normal_dialog.h"
#include "widget/page_parts.h"
#include "widget/painted_widget.h"
#include "widget/ui_button.h"
#include "widget/ui_label.h"
#include "widget/ui_load_image.h"
#include "widget/ui_scaffold.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScroller>
#include <QVBoxLayout>

namespace {
const char* const kCloseAccountTickOn = "assets/images/svg/common/icon_checkbox_select.svg";
const char* const kCloseAccountTickOff = "assets/images/svg/common/icon_checkbox_normal.svg";

// A round dot in the theme colour.
PaintedWidget* closeAccountDot(QWidget* parent) {
    auto* dot = new PaintedWidget(
        [](QPainter& p, const QRectF& r) {
            p.setPen(Qt::NoPen);
            p.setBrush(ThemeConfig::primaryColor());
            p.drawEllipse(r);
        },
        parent);
    dot->setFixedSize(Wi(10), Wi(10));
    return dot;
}

// The tick box: a 14 × 14 icon inside a 20 × 20 tap area.
class CloseAccountTick : public QAbstractButton {
public:
    // The icon is chosen once from the given state. A later change does not swap it, so the owner
    // has to create a new tick, as the "bottom" section does on refresh.
    CloseAccountTick(bool on, QWidget* parent)
        : QAbstractButton(parent) {
        setFixedSize(Wi(20), Wi(20));
        setCursor(Qt::PointingHandCursor);
        setCheckable(true);
        setChecked(on);
        UiLoadImage::Args a;
        a.url = QString::fromLatin1(on ? kCloseAccountTickOn : kCloseAccountTickOff);
        a.loadType = LoadType::svg;
        a.width = W(14);
        a.height = W(14);
        a.placeholder = QString();
        auto* icon = new UiLoadImage(a, this);
        // Lets clicks on the icon fall through to the button; otherwise the child would sit in
        // front of much of the tap area.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Centres the icon: (20 − 14) ÷ 2 = 3 units on each side.
        icon->move(Wi(3), Wi(3));
    }

protected:
    // QAbstractButton leaves paintEvent pure virtual, so an override is required; it draws nothing
    // because the child icon is the whole picture.
    void paintEvent(QPaintEvent*) override {}
};

QWidget* closeAccountCondition(const QString& heading, const QString& explanation, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* head = new QHBoxLayout;
    head->setSpacing(Wi(10));
    head->addWidget(closeAccountDot(w));
    head->addWidget(new UiLabel(heading, TextStyle{QColor::fromRgb(0x33, 0x33, 0x33), sp(16), 500, {}}, w),
                    1);
    col->addLayout(head);
    col->addSpacing(Wi(10));
    auto* text = new UiLabel(explanation, TextStyle{QColor::fromRgb(0x99, 0x99, 0x9A), sp(14), {}, {}}, w);
    text->setWordWrap(true);
    // The indent of 20 is the dot's 10 plus the row spacing of 10, which lines the explanation up
    // with the heading text; change the three together.
    text->setContentsMargins(Wi(20), 0, 0, 0);
    col->addWidget(text);
    return w;
}

void presentCloseAccountConfirm(std::function<void()> onConfirm) {
    DesktopDialogValues v;
    v.title = QStringLiteral("温馨提示");
    // Builds the notice on demand rather than passing a finished widget, with the waiting time
    // picked out in the theme colour.
    v.richContent = [] {
        const QString grey = QStringLiteral("#646464");
        auto* l = new UiLabel(QString(), TextStyle{QColor(grey), sp(13), {}, {}});
        l->setObjectName(QStringLiteral("closeAccountNotice"));
        l->setWordWrap(true);
        l->setTextFormat(Qt::RichText);
        l->setText(
            QStringLiteral(
                "<span style='color:%1'>如果确认在您提交注销申请后，</span>"
                "<span style='color:%2'>7*24</span>"
                "<span "
                "style='color:%1'>小时内不要对账号进行任何操作，您的账号冷静期结束后才可成功注销</span>")
                .arg(grey, ThemeConfig::primaryColor().name()));
        return l;
    };
    v.cancelText = QStringLiteral("取消");
    v.confirmText = QStringLiteral("确定");
    v.onConfirm = std::move(onConfirm);
    NormalDialog::show(std::move(v));
}

// Wraps the two real dialogs as the functions the logic calls, so the order of the flow stays in
// the logic and only the showing is done here.
CloseAccountDialogs realCloseAccountDialogs() {
    CloseAccountDialogs d;
    d.presentAgreement = [](std::function<void()> onAgree, std::function<void()> onAgreement) {
        // overlays sit above the routes: the agreement page shows once the dialog is out of the way
        auto openAgreement = [onAgreement] {
            if (OverlayHost* host = OverlayHost::instance())
                host->dismissTag(QString::fromLatin1(CloseAccountAgreementDialog::kTag));
            if (onAgreement)
                onAgreement();
        };
        // onAgree goes through unchanged, since the dialog closes itself after agreeing; only the
        // link needs the wrapper that closes it first.
        CloseAccountAgreementDialog::show(std::move(onAgree), openAgreement);
    };
    d.presentConfirm = [](std::function<void()> onConfirm) {
        presentCloseAccountConfirm(std::move(onConfirm));
    };
    return d;
}

// Used by both the binding and the page's own fallback, so the logic has the same navigator and
// dialogs whichever registers it.
std::unique_ptr<CloseAccountLogic> makeCloseAccountLogic() {
    return std::make_unique<CloseAccountLogic>(MineActions::real(), MineNavigator::router(),
                                               realCloseAccountDialogs());
}
} // namespace

CloseAccountDialogs CloseAccountPage::realDialogs() {
    return realCloseAccountDialogs();
}

void CloseAccountBinding::dependencies() {
    if (!Get::isRegistered<CloseAccountLogic>())
        Get::put<CloseAccountLogic>(makeCloseAccountLogic());
}

CloseAccountPage::CloseAccountPage(QWidget* parent)
    : Page(parent) {
    setObjectName(QStringLiteral("CloseAccountPage"));
    m_logic = logicAs<CloseAccountLogic>();
    if (!m_logic)
        m_logic = &Get::put<CloseAccountLogic>(makeCloseAccountLogic());
    setLogic(m_logic);
    // Set up once here rather than in build(), which may run again and would then add a second
    // listener.
    m_logic->state.isAgree.listen(this, [this] { refresh({QStringLiteral("bottom")}); });
    rebuild();
}

void CloseAccountPage::build() {
    // m_logic is a QPointer and turns null once the logic is gone; a build after that adds
    // nothing.
    if (!m_logic)
        return;
    CloseAccountLogic* logic = m_logic;

    auto* body = new QWidget;
    auto* bodyCol = new QVBoxLayout(body);
    bodyCol->setContentsMargins(0, 0, 0, 0);
    bodyCol->setSpacing(0);

    auto* scroll = new QScrollArea(body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // Dragging with the left button scrolls the page, as a finger would.
    QScroller::grabGesture(scroll->viewport(), QScroller::LeftMouseButtonGesture);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(Wi(30), Wi(20), Wi(30), Wi(20));
    col->setSpacing(0);
    col->addWidget(new UiLabel(QStringLiteral("申请注销账号"),
                               TextStyle{QColor::fromRgb(0x33, 0x33, 0x33), sp(18), 500, {}}, content));
    auto* lead = new UiLabel(QStringLiteral("为保障你的账号安全，在申请注销前，需同时满足以下条件："),
                             TextStyle{QColor::fromRgb(0x99, 0x99, 0x9A), sp(15), {}, {}}, content);
    lead->setWordWrap(true);
    col->addWidget(lead);
    col->addSpacing(Wi(40));
    col->addWidget(closeAccountCondition(
        QStringLiteral("账号处于安全状态"),
        QStringLiteral("在最近两周内，你没有进行密码修改、手机换绑等敏感操作"), content));
    col->addSpacing(Wi(16));
    col->addWidget(closeAccountCondition(
        QStringLiteral("非风险类账号"),
        QStringLiteral("最近6个月内，您的账号未曾被封号或处在封号中，且与平台/其他用户不存在未结的争议纠纷，"
                       "包括但不限于被投诉、举报或违反法律法规"),
        content));
    col->addSpacing(Wi(16));
    col->addWidget(closeAccountCondition(
        QStringLiteral("收益已结清或得到妥善处理"),
        QStringLiteral("账号内如有未结清的收益，请在申请注销前结清；注销后未结清的收益将视为自动放弃"),
        content));
    // Keeps the conditions at the top when the viewport is taller than they are.
    col->addStretch(1);
    scroll->setWidget(content);
    bodyCol->addWidget(scroll, 1);

    // This function runs for the first build and again for each refresh of "bottom", so all it
    // needs is made inside. m_tick and m_confirm then point to the newest widgets; do not hold on
    // to a raw pointer from before a refresh.
    QWidget* bottom = section(QStringLiteral("bottom"), body, [this, logic](QWidget* host) {
        auto* l = new QVBoxLayout(host);
        l->setContentsMargins(Wi(16), 0, Wi(16), Wi(12));
        l->setSpacing(0);
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        // Given as the receiver below, so Qt drops the connections when the logic is destroyed.
        QPointer<CloseAccountLogic> guard(logic);
        m_tick = new CloseAccountTick(logic->state.isAgree(), host);
        m_tick->setObjectName(QStringLiteral("tick"));
        // The button's own checked flag is not what counts: toggleAgree flips the state, and the
        // section is rebuilt from it.
        QObject::connect(m_tick, &QAbstractButton::clicked, guard, &CloseAccountLogic::toggleAgree);
        row->addWidget(m_tick);
        row->addWidget(new UiLabel(QStringLiteral("我已阅读并同意"),
                                   TextStyle{QColor(0, 0, 0, 178), sp(12), {}, {}}, host));
        auto* link = new UiButton(QStringLiteral("《注销协议》"), ButtonStyle{},
                                  TextStyle{ThemeConfig::primaryColor(), sp(12), {}, {}}, host);
        link->setObjectName(QStringLiteral("agreementLink"));
        link->setCursor(Qt::PointingHandCursor);
        QObject::connect(link, &QAbstractButton::clicked, guard, &CloseAccountLogic::toAgreement);
        row->addWidget(link);
        row->addStretch(1);
        l->addLayout(row);
        l->addSpacing(Wi(10));
        m_confirm = new UiButton(QStringLiteral("确认注销"), UiButtonStyle::themeButtonStyleR8(),
                                 TextStyle{Qt::white, sp(15), 500, {}}, host);
        m_confirm->setObjectName(QStringLiteral("confirm"));
        m_confirm->setFixedHeight(Wi(48));
        // Stays enabled without the tick, since didTap then offers the consent dialog instead.
        QObject::connect(m_confirm, &QAbstractButton::clicked, guard, &CloseAccountLogic::didTap);
        l->addWidget(m_confirm);
    });
    bodyCol->addWidget(bottom);

    UiScaffold::Args a;
    a.title = MineRoutes::closeAccountPage.title;
    a.backgroundColor = QColor::fromRgb(0xF8, 0xF8, 0xFA);
    a.body = body;
    PageParts::fill(this, a);
}

CloseAccountLogic* CloseAccountPage::closeLogic() const {
    return m_logic;
}

UiButton* CloseAccountPage::confirmButton() const {
    return m_confirm;
}

QAbstractButton* CloseAccountPage::tickBox() const {
    return m_tick;
}
