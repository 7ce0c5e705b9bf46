/*
 * Shows the account menu below an anchor button and the profile dialog it leads to, both closed
 * through OverlayHost by their tags. The menu is built from the current user and built again when
 * userInfo changes. The profile dialog keeps its working data in a DesktopUserInfoSettingLogic
 * held by the Get registry and draws it in named sections, so a hover or a new phone number
 * redraws one part and leaves the rest alone. The static steps between surfaces close the current
 * one before opening the next, so they must not rely on its members.
 */
#include "page/login/desktop/desktop_user_info_dialog.h"

#include "common/base/connect_detached.h"
#include "page/tabbar/tabbar_mine/mine_actions.h"

#include "common/api/api_service.h"
#include "common/base/overlay_host.h"
#include "common/base/task_guard.h"
#include "common/base/work_pools.h"
#include "common/global/global_bloc.h"
#include "common/http/ui_hooks.h"
#include "common/utils/common_utils.h"
#include "common/utils/file_utils.h"
#include "common/utils/string_util.h"
#include "page/login/desktop/desktop_change_phone_dialog.h"
#include "page/login/logic/user_info_logic.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_button_style.h"
#include "res/ui_decorations.h"
#include "widget/dialog/common/dialog_action_button.h"
#include "widget/dialog/common/normal_dialog.h"
#include "widget/dialog/home/dialog_close_button.h"
#include "widget/dialog_route.h"
#include "widget/ui_box.h"
#include "widget/ui_button.h"
#include "widget/ui_icon_button.h"
#include "widget/ui_label.h"
#include "widget/ui_load_image.h"

#include <QCoro/QCoroFuture>
#include <QEnterEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {
const QString kAvatarPlaceholder = QStringLiteral("assets/images/img/common/icon_avatar_placeholder.png");

// Returns a copy of the user, or a default one when no GlobalBloc is registered, so callers need
// no null check but must expect absent fields.
UserModelEntity currentUser() {
    GlobalBloc* bloc = Get::find<GlobalBloc>();
    return bloc ? bloc->state().userInfo() : UserModelEntity{};
}

// The radius is half the side, which makes the square a circle: 74 wide gives a radius of 37. With
// an empty path neither url nor loadType is set, and just the placeholder is given.
QWidget* avatar(const QString& path, double size, QWidget* parent) {
    UiLoadImage::Args a;
    a.placeholder = kAvatarPlaceholder;
    if (!path.isEmpty()) {
        a.url = StringUtil::oss(path);
        a.loadType = LoadType::network;
    }
    a.width = size;
    a.height = size;
    a.radius = size / 2;
    a.fit = BoxFit::cover;
    return new UiLoadImage(a, parent);
}

// The text is aligned left so that an entry can hold something at its right end, as the cache
// entry does with its size.
UiButton* menuEntry(const QString& text, QWidget* parent) {
    ButtonStyle st = UiButtonStyle::whiteButtonStyle();
    auto* b = new UiButton(text, st, TextStyle{QColor(0x33, 0x33, 0x33), sp(12), 500, {}}, parent);
    st.padding = QMarginsF(W(10), W(9), W(10), W(9));
    b->setButtonStyle(st);
    b->setFixedHeight(Wi(35));
    b->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return b;
}
} // namespace

// ---- account menu ----------------------------------------------------------------------------

DesktopUserInfoDialog::DesktopUserInfoDialog(QWidget* parent)
    : QWidget(parent) {
    setObjectName(kTag);
    setFixedWidth(Wi(300));
    build();
    // A change of user rebuilds the whole menu, not just the header, so the cache size is measured
    // again as well. Pointers to widgets from an earlier build must not be kept across this.
    if (GlobalBloc* bloc = Get::find<GlobalBloc>())
        bloc->state().userInfo.listen(this, [this] {
            qDeleteAll(children());
            delete layout();
            build();
        });
}

DesktopUserInfoDialog* DesktopUserInfoDialog::show(QWidget* button) {
    OverlayHost* host = OverlayHost::instance();
    if (!host)
        return nullptr;
    // Without a button the rectangle stays null, and the menu is placed relative to the window's
    // origin.
    QRect anchor;
    if (button)
        anchor = QRect(button->mapTo(host->window(), QPoint(0, 0)), button->size());
    // The button was mapped to the window, but the menu is placed inside the host, so the host's
    // own offset in the window is taken off.
    anchor.translate(-host->mapTo(host->window(), QPoint(0, 0)));
    // An earlier menu goes first, so that two are not open under the same tag.
    host->dismissTag(kTag);
    auto* menu = new DesktopUserInfoDialog;
    // The size is settled before placing, since the anchor below is worked out from the menu's
    // width.
    menu->adjustSize();
    OverlayOptions o;
    o.barrierColor = Qt::transparent;
    o.tag = kTag;
    // Lines up the right edges. QRect::right() and bottom() name the last pixel inside, hence the
    // + 1: a button at x 900, 40 wide, has right() 939, and a menu 300 wide starts at 939 - 300 +
    // 1 = 640 and also ends at 939.
    o.anchor = QPoint(anchor.right() - menu->width() + 1, anchor.bottom() + 1 + Wi(8));
    o.alignment = Qt::AlignLeft | Qt::AlignTop;
    host->show(menu, o);
    return menu;
}

// Empty until the background measurement started in build has finished.
QString DesktopUserInfoDialog::cacheSizeText() const {
    return m_cacheSize ? m_cacheSize->text() : QString();
}

// Expects a widget without a layout, because Qt refuses a second one on the same widget. The user
// is read once here, so the header shows the values of this moment until the next build.
void DesktopUserInfoDialog::build() {
    const UserModelEntity user = currentUser();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new UiBox(UiDecorations::desktopDialogBoxDecoration(), this);
    outer->addWidget(box);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(Wi(16), Wi(16), Wi(16), Wi(14));
    col->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setSpacing(Wi(10));
    header->addWidget(avatar(user.avatarUrl.value_or(QString()), W(44), box));
    auto* name = new UiLabel(UserInfoText::nickname(user), TextStyle{Qt::black, sp(13), 500, {}}, box);
    name->setObjectName(QStringLiteral("nickname"));
    // Plain text keeps a nickname that contains markup from being rendered as rich text.
    name->setTextFormat(Qt::PlainText);
    auto* phone = new UiLabel(UserInfoText::phoneInBrackets(user),
                              TextStyle{QColor(0x99, 0x99, 0x9A), sp(9), {}, {}}, box);
    phone->setObjectName(QStringLiteral("phone"));
    phone->setTextFormat(Qt::PlainText);
    header->addWidget(name);
    header->addWidget(phone);
    header->addStretch(1);
    col->addLayout(header);
    col->addSpacing(Wi(16));
    auto* line = new QFrame(box);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background:#EAEAED;"));
    col->addWidget(line);
    col->addSpacing(Wi(13));

    auto* profile = menuEntry(QStringLiteral("个人资料"), box);
    // The lambda captures nothing, because the call closes this menu before the profile dialog
    // opens.
    connect(profile, &QAbstractButton::clicked, this, [] { presentSettingDialog(); });
    col->addWidget(profile);
    col->addSpacing(Wi(6));

    auto* cache = menuEntry(QStringLiteral("清除缓存"), box);
    // A layout on the button itself puts the size label over its right end, while the button draws
    // its own text at the left.
    auto* cl = new QHBoxLayout(cache);
    cl->setContentsMargins(0, 0, Wi(10), 0);
    cl->addStretch(1);
    m_cacheSize = new UiLabel(QString(), TextStyle{QColor(0x99, 0x99, 0x9A), sp(12), 500, {}}, cache);
    m_cacheSize->setObjectName(QStringLiteral("cacheSize"));
    // Clicks on the size pass through to the button below; otherwise that part of the entry would
    // not respond.
    m_cacheSize->setAttribute(Qt::WA_TransparentForMouseEvents);
    cl->addWidget(m_cacheSize);
    // Holds the label of this build. The member may point to a newer label, or to none, by the
    // time the result arrives.
    QPointer<QLabel> sizeLabel = m_cacheSize;
    // As a child of the menu the watcher goes with it, and then no result is delivered. The
    // measurement on the pool is not stopped by that.
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this, [watcher, sizeLabel] {
        if (sizeLabel)
            sizeLabel->setText(watcher->result());
        // Deletion is deferred because the watcher is still emitting its signal here.
        watcher->deleteLater();
    });
    // Measuring runs on the io pool so the window does not freeze meanwhile. The future is set
    // after the connection, so that finished cannot be missed.
    watcher->setFuture(QtConcurrent::run(WorkPools::io(), [] { return FileUtils::getCacheDirectorySize(); }));
    connect(cache, &QAbstractButton::clicked, this, &DesktopUserInfoDialog::confirmClearCache);
    col->addWidget(cache);
    col->addSpacing(Wi(6));

    auto* site = menuEntry(QStringLiteral("官方网站"), box);
    connect(site, &QAbstractButton::clicked, this, [] {
        // A returned value is an error text; it goes to the log and the user sees no message.
        if (auto error = CommonUtils::openOfficialWebsite())
            qInfo("account menu: %s", qPrintable(*error));
    });
    col->addWidget(site);
    col->addSpacing(Wi(6));

    auto* update = menuEntry(QStringLiteral("检查更新"), box);
    connect(update, &QAbstractButton::clicked, this, [] {
        // Runs detached, so the click returns at once and the check does not depend on the menu
        // staying open.
        startDetached(ApiService::to().commonProvider().getAppVersion(true), QStringLiteral("version check"));
    });
    col->addWidget(update);
    col->addSpacing(Wi(6));

    auto* out = menuEntry(QStringLiteral("退出登录"), box);
    connect(out, &QAbstractButton::clicked, this, [] { logout(); });
    col->addWidget(out);
}

void DesktopUserInfoDialog::confirmClearCache() {
    DesktopDialogValues v;
    v.title = QStringLiteral("清除缓存");
    v.content = QStringLiteral("本地缓存的内容将被清理");
    v.cancelText = QStringLiteral("取消");
    v.confirmText = QStringLiteral("确定");
    // Captures nothing from the menu, so confirming still works if the menu has gone in the
    // meantime.
    v.onConfirm = [] {
        UiHooks::loading();
        const QString dir = FileUtils::cacheRoot();
        // The directory is passed as an argument, not captured: a coroutine copies its parameters
        // into its frame, while captures live in the lambda object, which is destroyed at the end
        // of this statement, possibly before the task resumes.
        startDetached(
            [](QString dir) -> QCoro::Task<void> {
                // The loading display stays up during the wait and is taken down before the toast,
                // which shows whatever message clearCache returned.
                const QString message = co_await AccountMenuActions::clearCache(dir);
                UiHooks::dismiss();
                UiHooks::toast(message);
            }(dir),
            QStringLiteral("clear cache"));
    };
    NormalDialog::show(std::move(v), false);
}

void DesktopUserInfoDialog::presentSettingDialog() {
    if (OverlayHost* host = OverlayHost::instance())
        host->dismissTag(kTag);
    DesktopUserInfoSettingDialog::show();
}

void DesktopUserInfoDialog::logout() {
    // the service hears of it first (silent, short), the session ends here whatever it answers
    if (Get::find<GlobalBloc>())
        startDetached(MineAccount::logout(), QStringLiteral("logout"));
    // The menu closes even when there is no GlobalBloc and so no logout was started.
    if (OverlayHost* host = OverlayHost::instance())
        host->dismissTag(kTag);
}

// ---- profile dialog --------------------------------------------------------------------------

DesktopUserInfoSettingDialog::DesktopUserInfoSettingDialog(QWidget* parent)
    : Page(parent) {
    setObjectName(kTag);
    // The registry owns the logic and this dialog keeps a guarded pointer, which turns null if the
    // logic is destroyed elsewhere.
    m_logic = &Get::put<DesktopUserInfoSettingLogic>(std::make_unique<DesktopUserInfoSettingLogic>());
    setLogic(m_logic);
    setFixedWidth(Wi(395));
    // Only the phone section follows the user here, so a nickname being typed is left alone when
    // userInfo changes.
    if (GlobalBloc* bloc = Get::find<GlobalBloc>())
        bloc->state().userInfo.listen(this, [this] { refresh({QStringLiteral("phone")}); });
    // Comes last because build returns at once without m_logic. It also has to be called from this
    // constructor: during the base constructor a virtual call would not reach this class's build.
    rebuild();
}

// Removes the logic this dialog put into the registry, and skips that when it is already gone.
DesktopUserInfoSettingDialog::~DesktopUserInfoSettingDialog() {
    if (m_logic)
        Get::removeInstance(m_logic.data());
}

DesktopUserInfoSettingLogic* DesktopUserInfoSettingDialog::settingLogic() const {
    return m_logic;
}
QLineEdit* DesktopUserInfoSettingDialog::nicknameField() const {
    return m_nickname;
}

DesktopUserInfoSettingDialog* DesktopUserInfoSettingDialog::show() {
    return DialogRoute::openTagged<DesktopUserInfoSettingDialog>(kTag);
}

void DesktopUserInfoSettingDialog::build() {
    if (!m_logic)
        return;
    DesktopUserInfoSettingLogic* logic = m_logic;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new UiBox(UiDecorations::whiteRound8(), this);
    outer->addWidget(card);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(0, 0, 0, Wi(106));
    col->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, Wi(9), 0);
    top->addStretch(1);
    auto* close = dialogCloseButton(card);
    connect(close, &QAbstractButton::clicked, this, [] {
        if (OverlayHost* host = OverlayHost::instance())
            host->dismissTag(kTag);
    });
    top->addWidget(close);
    auto* topHost = new QWidget(card);
    topHost->setFixedHeight(Wi(48));
    topHost->setLayout(top);
    col->addWidget(topHost);
    col->addSpacing(Wi(2));

    // The builder reads the logic afresh on each run, so changing isHover and refreshing "avatar"
    // is enough to add or drop the cover.
    QWidget* av = section(QStringLiteral("avatar"), card, [logic](QWidget* host) {
        auto* l = new QVBoxLayout(host);
        l->setContentsMargins(0, 0, 0, 0);
        QWidget* img = avatar(logic->avatarUrl, W(74), host);
        l->addWidget(img);
        if (logic->isHover) {
            auto* cover = new QLabel(QStringLiteral("上传"), img);
            cover->setAlignment(Qt::AlignCenter);
            cover->setGeometry(0, 0, Wi(74), Wi(74));
            // The radius of 37 is half of 74, so the cover matches the round picture. An alpha of
            // 102 out of 255 darkens it by 40 percent.
            cover->setStyleSheet(QStringLiteral("background:rgba(0,0,0,102);color:white;border-radius:%1px;"
                                                "font-size:%2px;font-weight:500;")
                                     .arg(Wi(37))
                                     .arg(qRound(sp(14))));
            // The cover must not take the mouse, or the release that starts the upload would land
            // on it.
            cover->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
    });
    // Size, cursor and event filter are set on the returned widget, outside the builder, which
    // runs again at each refresh.
    av->setFixedSize(Wi(74), Wi(74));
    av->setCursor(Qt::PointingHandCursor);
    av->setAttribute(Qt::WA_Hover);
    av->installEventFilter(this);
    m_avatar = av;
    col->addWidget(av, 0, Qt::AlignHCenter);
    col->addSpacing(Wi(34));

    auto* block = new QVBoxLayout;
    block->setContentsMargins(Wi(30), 0, Wi(30), 0);
    block->setSpacing(0);
    const TextStyle labelStyle{QColor(0x50, 0x50, 0x5A), sp(13), {}, {}};
    block->addWidget(new UiLabel(QStringLiteral("昵称"), labelStyle, card));
    block->addSpacing(Wi(12));
    auto* nameBox = new QWidget(card);
    nameBox->setObjectName(QStringLiteral("nameBox"));
    nameBox->setFixedHeight(Wi(44));
    // The #nameBox selector limits the border to the box. A rule without a selector would apply to
    // the field and button inside it too.
    nameBox->setStyleSheet(
        QStringLiteral("#nameBox{border:1px solid #D5D5DA;border-radius:%1px;}").arg(Wi(8)));
    auto* nl = new QHBoxLayout(nameBox);
    nl->setContentsMargins(Wi(14), 0, Wi(8), 0);
    // The field is kept across rebuilds, so typed text and the cursor are not lost. The lambda
    // sets up what a new field needs; what depends on the current build is done after it.
    m_nickname = keep(QStringLiteral("nickname"), nameBox, [logic](QWidget* p) {
        auto* e = new QLineEdit(p);
        e->setMaxLength(DesktopUserInfoSettingLogic::kNicknameMaxLength);
        e->setPlaceholderText(QStringLiteral("请输入昵称"));
        e->setFrame(false);
        e->setText(logic->nickname);
        e->setStyleSheet(QStringLiteral("QLineEdit{background:transparent;color:#333333;border:none;}"));
        return e;
    });
    // A kept field may still belong to an earlier box, so it is moved into the new one.
    m_nickname->setParent(nameBox);
    QFont f = m_nickname->font();
    f.setPixelSize(qMax(1, qRound(sp(14))));
    m_nickname->setFont(f);
    // Drops the connection of an earlier build. Without this, each rebuild would add one more and
    // a single keystroke would call onChanged several times.
    m_nickname->disconnect(this);
    // textEdited reports typing but not setText, so text set by code does not count as a change by
    // the user.
    connect(m_nickname, &QLineEdit::textEdited, this, [logic](const QString& t) { logic->onChanged(t); });
    nl->addWidget(m_nickname, 1);
    QWidget* save = section(QStringLiteral("save"), nameBox, [logic](QWidget* host) {
        auto* l = new QHBoxLayout(host);
        l->setContentsMargins(0, 0, 0, 0);
        // The section stays empty, with its layout in place, while there is nothing to save.
        if (!logic->isShowSave)
            return;
        UiButton* b =
            makeDialogActionButton({QStringLiteral("保存"), UiButtonStyle::themeButtonStyleR5(),
                                    TextStyle{Qt::white, sp(15), 500, {}}, 33, 76, QStringLiteral("save")},
                                   host);
        connectDetached(b, &QAbstractButton::clicked, logic, &DesktopUserInfoSettingLogic::saveNickName,
                        QStringLiteral("nickname"));
        l->addWidget(b);
    });
    nl->addWidget(save);
    block->addWidget(nameBox);
    block->addSpacing(Wi(34));
    block->addWidget(new UiLabel(QStringLiteral("手机号"), labelStyle, card));
    block->addSpacing(Wi(12));
    // Redrawn when userInfo changes, so after a first number is bound the button changes from 绑定
    // to 换绑 along with the number shown.
    QWidget* phoneBox = section(QStringLiteral("phone"), card, [logic](QWidget* host) {
        host->setObjectName(QStringLiteral("phoneBox"));
        host->setStyleSheet(
            QStringLiteral("#phoneBox{background:#F8F8FA;border:1px solid #D5D5DA;border-radius:%1px;}")
                .arg(Wi(8)));
        auto* l = new QHBoxLayout(host);
        l->setContentsMargins(Wi(14), 0, Wi(8), 0);
        auto* number = new UiLabel(logic->phone(), TextStyle{QColor(0x66, 0x66, 0x6A), sp(15), {}, {}}, host);
        number->setObjectName(QStringLiteral("phoneNumber"));
        number->setTextFormat(Qt::PlainText);
        l->addWidget(number);
        l->addStretch(1);
        auto* b =
            new UiButton(logic->hasPhone() ? QStringLiteral("换绑") : QStringLiteral("绑定"),
                         UiButtonStyle::themeButtonStyleR5(), TextStyle{Qt::white, sp(15), 500, {}}, host);
        b->setObjectName(QStringLiteral("changePhone"));
        b->setFixedSize(Wi(76), Wi(33));
        // Tied to the host rather than the dialog; changPhone is static and closes the dialog that
        // holds this button.
        QObject::connect(b, &QAbstractButton::clicked, host, [] { changPhone(); });
        l->addWidget(b);
    });
    phoneBox->setFixedHeight(Wi(44));
    block->addWidget(phoneBox);
    col->addLayout(block);
}

void DesktopUserInfoSettingDialog::changPhone() {
    // changing a number and binding a first one share one dialog
    if (OverlayHost* overlays = OverlayHost::instance())
        overlays->dismissTag(kTag);
    DesktopChangePhoneDialog::show();
}

bool DesktopUserInfoSettingDialog::eventFilter(QObject* watched, QEvent* e) {
    // Other watched objects, and events arriving once the logic is gone, go straight to the base
    // class.
    if (watched == m_avatar && m_logic) {
        if (e->type() == QEvent::Enter || e->type() == QEvent::Leave) {
            // Enter sets the flag and Leave clears it. Both events then continue to the base
            // class, so normal hover handling is kept.
            m_logic->isHover = e->type() == QEvent::Enter;
            refresh({QStringLiteral("avatar")});
        } else if (e->type() == QEvent::MouseButtonRelease) {
            // Releasing the mouse on the avatar starts the photo choice detached. Returning true
            // ends the event here, so the widget does not handle it as well.
            startDetached(m_logic->willPresentPhotos(), QStringLiteral("avatar"));
            return true;
        }
    }
    return Page::eventFilter(watched, e);
}
