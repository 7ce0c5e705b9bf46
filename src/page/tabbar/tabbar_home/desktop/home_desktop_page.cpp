/*
 * Builds the desktop main window from named sections: a top bar over a row that holds the
 * scrolling menu and the current body. Data flows from the logic's state and GlobalBloc into the
 * section builders, and clicks and typing go back as calls on HomeDesktopLogic. The constructor
 * ties observables to section names, so a change refreshes one part of the window instead of the
 * whole page. The binding registers the controller with the window's dialogs, router and loading
 * overlay filled in, which keeps the controller free of direct widget calls. The builders read
 * state afresh on each run, while pieces obtained through keep, such as the search field, can come
 * back already set up and are therefore only brought up to date.
 */
#include "page/tabbar/tabbar_home/desktop/home_desktop_page.h"

#include "common/base/overlay_host.h"
#include "common/global/global_bloc.h"
#include "common/router/router.h"
#include "common/utils/string_util.h"
#include "page/login/desktop/desktop_login_dialog.h"
#include "page/login/desktop/desktop_user_info_dialog.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_colors.h"
#include "res/ui_text_styles.h"
#include "widget/dialog/common/app_dialogs.h"
#include "widget/dialog/common/normal_dialog.h"
#include "widget/dialog/home/create_canvas_type_select_dialog.h"
#include "widget/dialog/home/template_add_type_select_dialog.h"
#include "widget/ui_assets.h"
#include "widget/ui_button.h"
#include "widget/ui_icon_button.h"
#include "widget/ui_label.h"
#include "widget/ui_load_image.h"

#include <QEnterEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this wrapper sits at global scope, ahead
// of the anonymous one.
static void initHomeDesktopAssets() {
    Q_INIT_RESOURCE(home_desktop_assets);
}

namespace {
const QString kLogo = QStringLiteral("assets/images/img/home/icon_home_title.png");
const QString kSearchIcon = QStringLiteral("assets/images/svg/home/icon_search.svg");
const QString kGroupIcon = QStringLiteral("assets/images/svg/mine/icon_group_tag.svg");
const QString kAvatarPlaceholder = QStringLiteral("assets/images/img/common/icon_avatar_placeholder.png");
const QString kAnonymous = QStringLiteral("匿名用户");

// Renders at physical pixels and then tags the pixmap with the ratio, so it keeps its logical size
// and stays sharp. With size 16 and dpr 2 the image is 32 by 32 pixels but is drawn as 16 by 16.
QPixmap svgPixmap(const QString& asset, int size, const QColor& color, qreal dpr) {
    const QImage img = UiLoadImage::renderSvg(UiAssets::bytes(asset), QSize(size, size) * dpr, color);
    QPixmap pm = QPixmap::fromImage(img);
    pm.setDevicePixelRatio(dpr);
    return pm;
}

// w and h are in design units. The image arguments take the W scale, and the widget itself is
// fixed to the whole-pixel Wi scale. Mouse events pass through to whatever lies beneath.
UiLoadImage* assetImage(const QString& path, double w, double h, QWidget* parent,
                        LoadType type = LoadType::asset) {
    UiLoadImage::Args a;
    a.url = path;
    a.loadType = type;
    a.fit = BoxFit::contain;
    a.width = W(w);
    a.height = W(h);
    auto* img = new UiLoadImage(a, parent);
    img->setFixedSize(Wi(w), Wi(h));
    img->setAttribute(Qt::WA_TransparentForMouseEvents);
    return img;
}
} // namespace

// ---- menu entry ----------------------------------------------------------------------------

HomeMenuButton::HomeMenuButton(const TagEntity& entry, bool selected, QWidget* parent)
    : QAbstractButton(parent)
    , m_entry(entry)
    , m_selected(selected) {
    setCursor(Qt::PointingHandCursor);
    // The name goes into the button's own text, which paintEvent reads back through text(). An
    // entry without a name gives an icon-only button.
    setText(entry.name.value_or(QString()));
    setFixedSize(Wi(184), Wi(40));
    setObjectName(QStringLiteral("menu:") + entry.value.value_or(QString()));
}

QSize HomeMenuButton::sizeHint() const {
    return {Wi(184), Wi(40)};
}

// Hover is tracked by hand because paintEvent draws the whole button itself; update() is what
// makes the new flag show.
void HomeMenuButton::enterEvent(QEnterEvent* e) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(e);
}

void HomeMenuButton::leaveEvent(QEvent* e) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(e);
}

// Paints in the order background, icon, text. An entry that is neither selected, hovered nor
// pressed gets no background, so the menu's own shows through.
void HomeMenuButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_selected || m_hovered || isDown()) {
        QColor fill(0xF4, 0xF6, 0xFB);
        // Selection outranks the pointer: a selected entry keeps this fill even while hovered or
        // pressed. Otherwise pressed wins over hovered, since a pressed button is normally hovered
        // too.
        if (!m_selected)
            fill = isDown() ? QColor(0xEC, 0xEF, 0xF6) : QColor(0xF7, 0xF8, 0xFC);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(rect(), W(8), W(8));
    }
    const QColor textColor = m_selected ? QColor(Qt::black) : QColor(UiColors::secondaryTextDark);
    const int icon = Wi(16);
    const int x = Wi(16);
    const QString cover = m_entry.coverUrl.value_or(QString());
    // The icon is tinted with the text colour, so both change together on selection. Without a
    // cover nothing is drawn here, yet the text still starts at the same x and names stay aligned.
    if (!cover.isEmpty())
        p.drawPixmap(x, (height() - icon) / 2, svgPixmap(cover, icon, textColor, devicePixelRatioF()));
    TextStyle st = m_selected ? UiTextStyles::textBlack14MediumStyle() : UiTextStyles::textBlack14Style();
    st.color = textColor;
    p.setFont(st.toFont(font()));
    p.setPen(textColor);
    // At scale 1 the text starts at 16 + 16 + 10 = 42 and has 184 - 16 - 16 - 14 = 138 pixels,
    // ending 4 before the right edge. A longer name is cut off there, not elided.
    p.drawText(QRect(x + icon + Wi(10), 0, width() - x - icon - Wi(14), height()),
               Qt::AlignVCenter | Qt::AlignLeft, text());
}

// ---- page ----------------------------------------------------------------------------------

void HomeDesktopBinding::dependencies() {
    // windowDeps gets an empty set here, so the controller receives the window's own routes,
    // dialogs and overlay calls.
    Get::create<HomeDesktopLogic>(HomeDesktopBodyTable::entries(), windowDeps());
}

// Resources are registered first, since the builders load images from them. The page tolerates a
// missing controller: it then skips the listeners, and the builders check m_logic before reading
// state.
HomeDesktopPage::HomeDesktopPage(QWidget* parent)
    : Page(parent) {
    initHomeDesktopAssets();
    setObjectName(QStringLiteral("HomeDesktopPage"));
    m_logic = logicAs<HomeDesktopLogic>();
    setLogic(m_logic);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    if (!m_logic)
        return;
    // Showing or hiding the search box changes the bar's layout, so the whole bar is rebuilt.
    m_logic->state.showSearch.listen(this, [this] { refresh({QStringLiteral("appBar")}); });
    // Typing changes searchText on the way through the logic, so only the strip beside the field
    // is refreshed and the field being typed in is left alone.
    m_logic->state.searchText.listen(this, [this] { refresh({QStringLiteral("searchTrail")}); });
    if (GlobalBloc* bloc = Get::find<GlobalBloc>()) {
        // Login state decides both the group button and the account area, hence the whole bar; a
        // change of user data touches the account area only.
        bloc->state().isLogin.listen(this, [this] { refresh({QStringLiteral("appBar")}); });
        bloc->state().userInfo.listen(this, [this] { refresh({QStringLiteral("account")}); });
    }
}

// Fills only the members that are still empty, so a caller can pass its own function for one
// action and keep the window's for the rest. cacheFolders is passed through as it came.
HomeDesktopActions HomeDesktopBinding::windowDeps(HomeDesktopActions d) {
    if (!d.toNamed)
        d.toNamed = [](const QString& route, const QVariant& args) {
            // The router is looked up at call time, not captured. Without one the result is false,
            // which the controller reads as nothing opened.
            Router* r = Router::instance();
            return r && r->toNamed(route, args);
        };
    if (!d.presentLoginDialog)
        d.presentLoginDialog = [] { DesktopLoginDialog::show(); };
    if (!d.presentUserInfoDialog)
        d.presentUserInfoDialog = [](QWidget* anchor) { DesktopUserInfoDialog::show(anchor); };
    if (!d.openCreateCanvasDialog)
        d.openCreateCanvasDialog = [] { CreateCanvasTypeSelectDialog::show(); };
    if (!d.openTemplateAddTypeDialog)
        d.openTemplateAddTypeDialog = [] { TemplateAddTypeSelectDialog::show(); };
    if (!d.joinOfficialGroup)
        d.joinOfficialGroup = [](QWidget* anchor) { OfficialGroupDialog::show(anchor); };
    if (!d.showDraftDialog)
        d.showDraftDialog = [](std::function<void()> onContinue, std::function<void()> onDiscard) {
            DesktopDialogValues v;
            v.title = QStringLiteral("温馨提示");
            v.content = QStringLiteral("检测到上次编辑的草稿未完成，是否继续编辑？");
            v.cancelText = QStringLiteral("放弃草稿");
            v.confirmText = QStringLiteral("继续编辑");
            // Confirm carries on with the draft and cancel discards it. Swapping the two would
            // throw away the user's work on the confirm button.
            v.onConfirm = std::move(onContinue);
            v.onCancel = std::move(onDiscard);
            NormalDialog::show(std::move(v), false);
        };
    if (!d.showToolProgress)
        d.showToolProgress = [](double fraction, const QString& status) {
            // The mask is black at alpha 0x99, that is 153 of 255 or 60 percent. Without an
            // overlay host the progress is simply not shown.
            if (OverlayHost* host = OverlayHost::instance())
                host->showLoading(status, fraction, QColor(0, 0, 0, 0x99));
        };
    if (!d.closeToolProgress)
        d.closeToolProgress = [] {
            if (OverlayHost* host = OverlayHost::instance())
                host->dismissLoading();
        };
    return d;
}

void HomeDesktopPage::build() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    QWidget* bar = section(QStringLiteral("appBar"), this, [this](QWidget* host) { buildAppBar(host); });
    bar->setFixedHeight(Wi(50));
    col->addWidget(bar);
    auto* line = new QFrame(this);
    // One real pixel, deliberately outside the Wi scaling used for the other sizes here.
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette lp = line->palette();
    lp.setColor(QPalette::Window, QColor(0xEE, 0xEE, 0xF0));
    line->setPalette(lp);
    col->addWidget(line);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* scroll = keep(QStringLiteral("menuScroll"), this, [](QWidget* parent) {
        auto* s = new QScrollArea(parent);
        s->setFrameShape(QFrame::NoFrame);
        s->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        s->setWidgetResizable(true);
        s->viewport()->setAutoFillBackground(false);
        s->verticalScrollBar()->setStyleSheet(QStringLiteral(
            "QScrollBar:vertical{width:6px;background:transparent;margin:0;}"
            "QScrollBar::handle:vertical{background:#D5D5DA;border-radius:3px;min-height:24px;}"
            "QScrollBar::add-line,QScrollBar::sub-line{height:0;}"
            "QScrollBar::add-page,QScrollBar::sub-page{background:transparent;}"));
        return s;
    });
    // Matches the menu's content at scale 1: entries 184 wide plus side margins of 18 twice make
    // 220. Change these numbers together, as the horizontal scroll bar is switched off.
    scroll->setFixedWidth(Wi(220));
    QWidget* menu =
        section(QStringLiteral("menu"), scroll->viewport(), [this](QWidget* host) { buildLeftOrder(host); });
    // setWidget takes ownership and deletes the widget it replaces, so it is called only when the
    // section is not already the one inside.
    if (scroll->widget() != menu)
        scroll->setWidget(menu);
    row->addWidget(scroll);
    // Kept in a QPointer, so currentBody sees null instead of a dangling pointer if the section is
    // destroyed.
    m_content = section(QStringLiteral("content"), this, [this](QWidget* host) { buildContent(host); });
    row->addWidget(m_content, 1);
    col->addLayout(row, 1);
}

void HomeDesktopPage::buildAppBar(QWidget* host) {
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(Wi(20), 0, Wi(20), 0);
    row->setSpacing(Wi(16));
    row->addWidget(assetImage(kLogo, 95, 48, host));
    if (m_logic && m_logic->state.showSearch()) {
        auto* field = keep(QStringLiteral("search"), host, [this](QWidget* parent) {
            auto* f = new QLineEdit(parent);
            f->setObjectName(QStringLiteral("searchField"));
            f->setPlaceholderText(QStringLiteral("搜索"));
            f->setMaxLength(100);
            f->setClearButtonEnabled(false);
            // textEdited fires for user input only. The setText further down and the clear
            // button's clear() therefore do not loop back into inputChange.
            QObject::connect(f, &QLineEdit::textEdited, this, [this](const QString& t) {
                if (m_logic)
                    m_logic->inputChange(t);
            });
            QObject::connect(f, &QLineEdit::returnPressed, this, [this] {
                if (m_logic)
                    m_logic->searchData();
            });
            return f;
        });
        // the leading icon is drawn at the design scale, which a line-edit action is not
        auto* icon = field->findChild<QLabel*>(QStringLiteral("searchIcon"));
        // The field may come back from keep with its icon already attached, so the label is looked
        // up by name first and no second one is stacked on top.
        if (!icon) {
            icon = new QLabel(field);
            icon->setObjectName(QStringLiteral("searchIcon"));
            icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        icon->setPixmap(svgPixmap(kSearchIcon, Wi(16), QColor(UiColors::hintText), devicePixelRatioF()));
        // Centres the icon by hand: in a field 34 high, a 16 icon sits at y = (34 - 16) / 2 = 9
        // and spans x from 10 to 26.
        icon->setGeometry(Wi(10), (Wi(34) - Wi(16)) / 2, Wi(16), Wi(16));
        icon->show();
        // Together with the style sheet's left padding of 6 this puts the text at 28 or beyond,
        // clear of the icon that ends at 26.
        field->setTextMargins(Wi(22), 0, 0, 0);
        // Restores the logic's text after a rebuild. The comparison matters because setText moves
        // the cursor to the end and clears the undo history, even for equal text.
        if (field->text() != m_logic->state.searchController.text)
            field->setText(m_logic->state.searchController.text);
        field->setFixedSize(Wi(500), Wi(34));
        const QColor primary = ThemeConfig::primaryColor();
        field->setStyleSheet(
            QStringLiteral("QLineEdit{border:1px solid #D5D5DA;border-radius:%1px;padding:0 %2px;"
                           "background:#FFFFFF;color:#333333;font-size:%3px;}"
                           "QLineEdit:focus{border:1px solid %4;}")
                .arg(Wi(8))
                .arg(Wi(6))
                .arg(Wi(14))
                .arg(primary.name()));
        auto* box = new QHBoxLayout;
        box->setSpacing(Wi(8));
        box->addWidget(field);
        // A section of its own inside the bar, so that it can be refreshed while typing without
        // touching the field.
        box->addWidget(
            section(QStringLiteral("searchTrail"), host, [this](QWidget* h) { buildSearchTrail(h); }));
        row->addLayout(box);
    }
    row->addStretch(1);
    GlobalBloc* bloc = Get::find<GlobalBloc>();
    const bool loggedIn = bloc && bloc->isLogin();
    if (loggedIn) {
        // icon before the text: the button draws an icon only on its own, so both go in a row
        auto* group = new UiButton(QString(), UiButtonStyle::themeLightButtonStyle(), std::nullopt, host);
        group->setObjectName(QStringLiteral("officialGroupButton"));
        group->setAccessibleName(QStringLiteral("官方交流群"));
        group->setCursor(Qt::PointingHandCursor);
        auto* inner = new QHBoxLayout(group);
        inner->setContentsMargins(Wi(14), 0, Wi(14), 0);
        inner->setSpacing(Wi(6));
        auto* icon = new QLabel(group);
        icon->setPixmap(svgPixmap(kGroupIcon, Wi(16), ThemeConfig::primaryColor(), devicePixelRatioF()));
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        inner->addWidget(icon);
        const TextStyle groupText = UiTextStyles::textBlack14Style().copyWith(ThemeConfig::primaryColor());
        auto* label = new UiLabel(QStringLiteral("官方交流群"), groupText, group);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        inner->addWidget(label);
        // The width is summed by hand from the margins (14 twice), icon, gap and measured text
        // plus 2 pixels of slack. Text 70 wide at scale 1 gives 28 + 16 + 6 + 70 + 2 = 122.
        // Changing the inner layout means changing this sum.
        group->setFixedSize(Wi(28) + Wi(16) + Wi(6) +
                                QFontMetrics(groupText.toFont(font())).horizontalAdvance(label->text()) + 2,
                            Wi(34));
        // The button itself is passed along as the anchor for the popover.
        QObject::connect(group, &QAbstractButton::clicked, this, [this, group] {
            if (m_logic)
                m_logic->joinOfficialGroup(group);
        });
        row->addWidget(group);
    }
    row->addWidget(section(QStringLiteral("account"), host, [this](QWidget* h) { buildAccount(h); }));
}

// Holds the clear icon, a divider and the search button, which exist only while there is text to
// search for.
void HomeDesktopPage::buildSearchTrail(QWidget* host) {
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Wi(8));
    if (!m_logic || m_logic->state.searchText().isEmpty()) {
        // The empty strip still keeps a fixed width, so the row does not collapse around the
        // field.
        host->setFixedWidth(Wi(72));
        return;
    }
    // Undoes the fixed width set for the empty case, because setFixedWidth pins both minimum and
    // maximum and would otherwise squeeze the buttons on a reused host.
    host->setMinimumWidth(0);
    host->setMaximumWidth(QWIDGETSIZE_MAX);
    UiLoadImage::Args a;
    a.url = QString::fromLatin1(UiAssets::kIconClose);
    a.loadType = LoadType::svg;
    a.width = W(14);
    a.height = W(14);
    a.color = QColor(UiColors::hintText);
    auto* clear = new UiIconButton(a, QMarginsF(W(3), W(3), W(3), W(3)), host);
    clear->setObjectName(QStringLiteral("searchClear"));
    clear->setCursor(Qt::PointingHandCursor);
    // Both sides have to be cleared: emptying the field from code emits no textEdited, so the
    // logic would not hear of it by itself.
    QObject::connect(clear, &QAbstractButton::clicked, this, [this] {
        if (m_logic)
            m_logic->clearInputKey();
        if (QLineEdit* f = searchField())
            f->clear();
    });
    row->addWidget(clear);
    auto* divider = new QFrame(host);
    divider->setFixedSize(1, Wi(16));
    divider->setStyleSheet(QStringLiteral("background:#D5D5DA;"));
    row->addWidget(divider);
    auto* go = new UiButton(QStringLiteral("搜索"), UiButtonStyle::themeButtonStyleR8(),
                            UiTextStyles::textWhite14Style(), host);
    go->setObjectName(QStringLiteral("searchButton"));
    go->setFixedSize(Wi(64), Wi(32));
    // m_logic can be the direct receiver, since the early return above has ruled out null.
    QObject::connect(go, &QAbstractButton::clicked, m_logic, &HomeDesktopLogic::searchData);
    row->addWidget(go);
}

void HomeDesktopPage::buildAccount(QWidget* host) {
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(0, 0, 0, 0);
    GlobalBloc* bloc = Get::find<GlobalBloc>();
    // Without a bloc the user counts as logged out, and only the login button is built.
    if (!bloc || !bloc->isLogin()) {
        auto* login = new UiButton(QStringLiteral("登录/注册"), UiButtonStyle::themeButtonStyle(),
                                   UiTextStyles::textWhite14Style(), host);
        login->setObjectName(QStringLiteral("loginButton"));
        login->setFixedSize(Wi(96), Wi(34));
        QObject::connect(login, &QAbstractButton::clicked, m_logic, &HomeDesktopLogic::presentLoginDialog);
        row->addWidget(login);
        return;
    }
    const UserModelEntity& user = bloc->state().userInfo.value();
    auto* button = new QPushButton(host);
    button->setObjectName(QStringLiteral("accountButton"));
    button->setCursor(Qt::PointingHandCursor);
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    const TextStyle nickStyle = UiTextStyles::textBlack14Style();
    const QFontMetrics nickMetrics(nickStyle.toFont(font()));
    // The fallback covers a missing nickname only; one that is present but empty stays empty.
    const QString nick = user.nickname.value_or(kAnonymous);
    // Space left for the name at the widest size: 118 - 34 for the avatar - 6 for the gap = 78.
    const int room = Wi(118) - Wi(34) - Wi(6);
    const QString shown = nickMetrics.elidedText(nick, Qt::ElideRight, room);
    // The button follows the name's width within limits. At scale 1 a name 20 wide gives 62 and is
    // raised to 75, while one 78 wide gives 120 and is cut to 118.
    button->setFixedSize(
        std::clamp(Wi(34) + Wi(6) + nickMetrics.horizontalAdvance(shown) + 2, Wi(75), Wi(118)), Wi(40));
    auto* inner = new QHBoxLayout(button);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(Wi(6));
    const QString avatar = user.avatarUrl.value_or(QString());
    UiLoadImage::Args a;
    // Load type and address must agree: an empty avatar uses the bundled picture as an asset, any
    // other goes through StringUtil::oss and is loaded from the network. The radius of 17 is half
    // the side, which makes the picture round.
    a.loadType = avatar.isEmpty() ? LoadType::asset : LoadType::network;
    a.url = avatar.isEmpty() ? kAvatarPlaceholder : StringUtil::oss(avatar);
    a.placeholder = kAvatarPlaceholder;
    a.width = W(34);
    a.height = W(34);
    a.radius = W(17);
    a.fit = BoxFit::cover;
    auto* img = new UiLoadImage(a, button);
    img->setObjectName(QStringLiteral("avatar"));
    img->setFixedSize(Wi(34), Wi(34));
    img->setAttribute(Qt::WA_TransparentForMouseEvents);
    inner->addWidget(img);
    // service text: never read as markup
    auto* name = new UiLabel(QString(), nickStyle, button);
    name->setObjectName(QStringLiteral("nickname"));
    name->setTextFormat(Qt::PlainText);
    name->setText(shown);
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    inner->addWidget(name, 1);
    QObject::connect(button, &QAbstractButton::clicked, this, [this, button] {
        if (m_logic)
            m_logic->presentUserInfoDialog(button);
    });
    row->addWidget(button);
}

// Buttons receive their selected flag at construction and have no setter for it, so a change of
// the current entry shows only once this section is built again.
void HomeDesktopPage::buildLeftOrder(QWidget* host) {
    auto* col = new QVBoxLayout(host);
    col->setContentsMargins(Wi(18), Wi(12), Wi(18), Wi(12));
    col->setSpacing(Wi(4));
    if (!m_logic)
        return;
    const QString current = m_logic->state.currentValue();
    for (const HomeMenuGroup& group : m_logic->state.menuList) {
        // A group with an empty tab has no heading; its entries follow straight on from what is
        // above.
        if (!group.tab.isEmpty()) {
            auto* title = new UiLabel(
                group.tab, UiTextStyles::textBlack12Style().copyWith(QColor(UiColors::hintText)), host);
            title->setContentsMargins(Wi(6), Wi(10), 0, Wi(4));
            col->addWidget(title);
        }
        for (const TagEntity& entry : group.child) {
            auto* b = new HomeMenuButton(entry, entry.value.value_or(QString()) == current, host);
            // The entry is captured by copy, so a click stays valid even if menuList changes after
            // the button was made.
            QObject::connect(b, &QAbstractButton::clicked, this, [this, entry] {
                if (m_logic)
                    m_logic->selectTab(entry);
            });
            col->addWidget(b);
        }
    }
    col->addStretch(1);
}

// Shows the body that belongs to the current value. The area stays an empty box when the table has
// no entry for the value, the entry has no factory, or the factory yields no widget.
void HomeDesktopPage::buildContent(QWidget* host) {
    auto* box = new QVBoxLayout(host);
    box->setContentsMargins(0, 0, 0, 0);
    if (!m_logic)
        return;
    const QString value = m_logic->state.currentValue();
    const HomeDesktopBody* b = m_logic->body(value);
    if (!b || !b->body)
        return;
    // bodies are views over long-lived controllers; a tool body is new for each tool
    QWidget* w =
        keep(QStringLiteral("body:") + value, host, [b](QWidget* parent) { return b->body(parent); });
    if (w)
        box->addWidget(w);
}

// Null while the search box is not part of the bar, so callers have to check.
QLineEdit* HomeDesktopPage::searchField() const {
    return findChild<QLineEdit*>(QStringLiteral("searchField"));
}

// Picks the first direct child of the content area that is not hidden. Child widgets count as
// hidden until they are first shown, so while the page itself is not visible the first child is
// taken regardless.
QWidget* HomeDesktopPage::currentBody() const {
    if (!m_content)
        return nullptr;
    const auto kids = m_content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : kids)
        if (!w->isHidden() || !isVisible())
            return w;
    return nullptr;
}

// The search covers the whole widget tree, which is how it reaches the buttons nested in the
// scroll area.
QList<HomeMenuButton*> HomeDesktopPage::menuButtons() const {
    return findChildren<HomeMenuButton*>();
}
