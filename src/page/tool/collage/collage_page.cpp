/*
 * Lays out the phone collage page: an app bar, the canvas with the crop panel over its lower edge,
 * and a menu bar at the bottom. Clicks go to CollageLogic, whose state decides which menu the bar
 * shows and whether the crop panel is visible. Both are sections that are built anew on refresh:
 * the bar on a controller update, the panel when cropHidden changes. The canvas reports its view
 * scale back into the same state. Without a CollageLogic the bar and the panel stay empty.
 */
#include "page/tool/collage/collage_page.h"

#include "page/tool/collage/dialog/collage_crop_dialog.h"
#include "page/tool/collage/dialog/collage_sheet.h"
#include "page/tool/collage/logic/collage_logic.h"
#include "page/tool/collage/view/collage_canvas.h"
#include "res/screen_util.h"
#include "res/ui_text_styles.h"
#include "widget/ui_label.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

// Outside any namespace: resource initialisers are global functions.
static void initCollagePageAssets() {
    // Resources compiled into a static library need this call, as the linker may otherwise leave
    // their initialiser out and the icons would not be found.
    Q_INIT_RESOURCE(collage_page_assets);
    Q_INIT_RESOURCE(desktop_collage_assets); // the template menu's icon
    Q_INIT_RESOURCE(source_assets);          // the menus' back icon
}

namespace {

// The same orange as the #FA6F19 in the tutorial badge's style sheet; change both together.
const QColor kCollageOrange(0xFA, 0x6F, 0x19);

// The app bar's white back arrow.
class CollageBackArrow : public QAbstractButton {
public:
    explicit CollageBackArrow(QWidget* parent)
        : QAbstractButton(parent) {
        setObjectName(QStringLiteral("back"));
        setAccessibleName(QStringLiteral("返回"));
        setCursor(Qt::PointingHandCursor);
        // Not scaled, because paintEvent draws around the fixed centre (15, 15).
        setFixedSize(30, 30);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // an arrow 22 wide, centred
        const QPointF c(15, 15);
        // The shaft runs from (6, 15) to (24, 15); the two strokes of the head start at (14, 7)
        // and (14, 23) and meet at the shaft's left end.
        p.drawLine(c + QPointF(-9, 0), c + QPointF(9, 0));
        p.drawPolyline(QPolygonF{c + QPointF(-1, -8), c + QPointF(-9, 0), c + QPointF(-1, 8)});
    }
};

// "教程" on orange, then the prompt: the title, which opens the tutorial.
class CollageTutorialLink : public QAbstractButton {
public:
    explicit CollageTutorialLink(QWidget* parent)
        : QAbstractButton(parent) {
        setObjectName(QStringLiteral("tutorial"));
        setText(QStringLiteral("如何拼图？点击查看"));
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(Wi(6));
        auto* badge = new UiLabel(QStringLiteral("教程"), UiTextStyles::textWhite12Style(), this);
        badge->setObjectName(QStringLiteral("badge"));
        badge->setAlignment(Qt::AlignCenter);
        badge->setStyleSheet(QStringLiteral("background:#FA6F19; border-radius:%1px; padding:%2px %3px;")
                                 .arg(Wi(4))
                                 .arg(Wi(1))
                                 .arg(Wi(5)));
        // The labels let the mouse through, so a click on the badge or the prompt reaches the
        // button beneath.
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(badge);
        auto* prompt = new UiLabel(text(), UiTextStyles::textBlack12Style().copyWith(kCollageOrange), this);
        prompt->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(prompt);
    }

protected:
    // The child labels show the text. The override is required by QAbstractButton and stays empty,
    // or the text would appear twice.
    void paintEvent(QPaintEvent*) override {}
};

// One menu entry: its icon over its title.
class CollageMenuButton : public QAbstractButton {
public:
    // The title is also the object name and the button's text. The stretches above and below keep
    // the icon and the label centred at whatever height the bar gives.
    CollageMenuButton(const QString& title, const QString& icon, QWidget* parent)
        : QAbstractButton(parent) {
        setObjectName(title);
        setText(title);
        setCursor(Qt::PointingHandCursor);
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(Wi(4));
        col->addStretch();
        col->addWidget(CollageSheet::icon(icon, QSize(Wi(20), Wi(20)), this), 0, Qt::AlignHCenter);
        auto* label = new UiLabel(title, UiTextStyles::textBlack9Style().copyWith(QColor(Qt::black)), this);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        col->addWidget(label, 0, Qt::AlignHCenter);
        col->addStretch();
    }

protected:
    void paintEvent(QPaintEvent*) override {}
};

// The back button of the picture and background menus.
class CollageMenuBack : public QAbstractButton {
public:
    explicit CollageMenuBack(QWidget* parent)
        : QAbstractButton(parent) {
        setObjectName(QStringLiteral("back"));
        setAccessibleName(QStringLiteral("返回"));
        setCursor(Qt::PointingHandCursor);
        setFixedSize(Wi(39), Wi(50));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(CollageSheet::icon(QStringLiteral("assets/images/svg/card/icon_back.svg"),
                                          QSize(Wi(20), Wi(20)), this),
                       0, Qt::AlignCenter);
    }

protected:
    // Draws just the light rounded plate; the icon is a child widget and is painted after its
    // parent, so it lies on top.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF8, 0xF8, 0xFA));
        p.drawRoundedRect(QRectF(rect()), W(8), W(8));
    }
};

} // namespace

CollagePage::CollagePage(QWidget* parent)
    : Page(parent) {
    // Comes first, since the menus' icons are loaded from these resources.
    initCollagePageAssets();
    setObjectName(QStringLiteral("CollagePage"));
    // A QWidget subclass needs this attribute to paint the background from its style sheet.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("CollagePage { background: black; }"));
    m_bottomInset = CollageSheet::bottomInset();
    // The controller is registered under its base type, so it is cast back here. Another kind of
    // controller, or none, gives null, which the later code checks for.
    m_logic = qobject_cast<CollageLogic*>(logicAs<CollageController>());
    setLogic(m_logic);
    if (m_logic)
        m_logic->state().cropHidden.listen(this, [this] { refresh({QStringLiteral("cropPanel")}); });
}

// Looks at direct children only and gives an empty list before the bar exists. The list is a
// snapshot: take it again after a refresh, because buildBottomBar makes new buttons.
QList<QAbstractButton*> CollagePage::menuButtons() const {
    QList<QAbstractButton*> out;
    if (!m_bottomBar)
        return out;
    // in the order they were made: the back button, then the entries
    for (QAbstractButton* b : m_bottomBar->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        out << b;
    return out;
}

void CollagePage::build() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(buildAppBar());

    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("body"));
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_canvas = new CollageCanvas(CollageCanvas::kPhoneFallback, body);
    // The canvas knows how large it is shown; writing the scale into the state lets the controller
    // use it without asking the canvas.
    connect(m_canvas.data(), &CollageCanvas::viewScaleChanged, this, [this](double viewScale) {
        if (m_logic)
            m_logic->state().viewScale = viewScale;
    });
    grid->addWidget(m_canvas, 0, 0);
    m_cropHost = section(QStringLiteral("cropPanel"), body, [this](QWidget* host) { buildCropPanel(host); });
    // Shares cell (0, 0) with the canvas, so the panel covers the lower edge and does not shrink
    // the picture. It lies on top because it is created after the canvas, an order that has to
    // stay.
    grid->addWidget(m_cropHost, 0, 0, Qt::AlignBottom);
    col->addWidget(body, 1);

    m_bottomBar = section(QStringLiteral("bottomBar"), this, [this](QWidget* host) { buildBottomBar(host); });
    // The "#bottomBar" selector below matches this name, which keeps the white background off the
    // child widgets.
    m_bottomBar->setObjectName(QStringLiteral("bottomBar"));
    m_bottomBar->setAttribute(Qt::WA_StyledBackground);
    m_bottomBar->setStyleSheet(QStringLiteral("#bottomBar { background: white; }"));
    // The inset is added to the height here and taken off again as the bottom margin in
    // buildBottomBar, so the buttons keep the full kBottomBarHeight above it.
    m_bottomBar->setFixedHeight(Wi(kBottomBarHeight) + m_bottomInset);
    col->addWidget(m_bottomBar);
}

void CollagePage::onUpdated(const QStringList&) {
    // the canvas follows the controller itself; the panel follows cropHidden
    refresh({QStringLiteral("bottomBar")});
}

QWidget* CollagePage::buildAppBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("appBar"));
    bar->setFixedHeight(kAppBarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(Wi(8), 0, Wi(14), 0);
    row->setSpacing(Wi(8));
    auto* back = new CollageBackArrow(bar);
    // Goes through the callback that the binding supplied and not to the router directly.
    connect(back, &QAbstractButton::clicked, this, [this] {
        if (m_logic)
            m_logic->deps().back();
    });
    m_back = back;
    row->addWidget(back);
    auto* tutorial = new CollageTutorialLink(bar);
    // With the controller as receiver, Qt removes the connection when it is destroyed, so no check
    // is needed at click time.
    connect(tutorial, &QAbstractButton::clicked, m_logic, &CollageLogic::toHelperCenterPage);
    m_tutorial = tutorial;
    row->addWidget(tutorial);
    row->addStretch(1);
    auto* save = new QPushButton(QStringLiteral("保存"), bar);
    save->setObjectName(QStringLiteral("save"));
    save->setFlat(true);
    save->setCursor(Qt::PointingHandCursor);
    save->setFont(UiTextStyles::textWhite15Style().toFont(save->font()));
    save->setStyleSheet(
        QStringLiteral("QPushButton { color: white; border: none; background: transparent; }"));
    connect(save, &QPushButton::clicked, m_logic, &CollageLogic::startExport);
    m_save = save;
    row->addWidget(save);
    return bar;
}

// Shows the menu that menuIndex selects: 0 home, 1 picture, 2 background. Other values, or no
// controller, leave the bar empty but with its layout in place.
void CollagePage::buildBottomBar(QWidget* host) {
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(Wi(8), 0, Wi(8), m_bottomInset);
    row->setSpacing(0);
    if (!m_logic)
        return;
    const CollageState& s = m_logic->state();
    const std::vector<MenuEntity>* menu = s.menuIndex == 0   ? &s.homeMenu
                                          : s.menuIndex == 1 ? &s.imageMenu
                                          : s.menuIndex == 2 ? &s.backgroundMenu
                                                             : nullptr;
    if (!menu)
        return;
    // The home menu is the top level, so it gets no back button.
    if (menu != &s.homeMenu) {
        auto* back = new CollageMenuBack(host);
        connect(back, &QAbstractButton::clicked, m_logic, &CollageLogic::onMenuBack);
        row->addWidget(back, 0, Qt::AlignVCenter);
    }
    for (const MenuEntity& entry : *menu) {
        auto* button = new CollageMenuButton(entry.menuName.value_or(QString()),
                                             entry.menuIcon.value_or(QString()), host);
        // Copied, so that the click does not depend on the entry, which belongs to the
        // controller's state.
        const BottomMenu type = entry.menuType;
        connect(button, &QAbstractButton::clicked, this, [this, type] {
            if (m_logic)
                m_logic->onActions(type);
        });
        // Equal stretch shares out the width: four entries in the home menu get about a quarter of
        // the row each.
        row->addWidget(button, 1);
    }
}

void CollagePage::buildCropPanel(QWidget* host) {
    auto* col = new QVBoxLayout(host);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Cleared before the early return, so cropDialog() gives null while the panel is hidden.
    m_crop = nullptr;
    if (!m_logic || m_logic->state().cropHidden.value()) {
        // An empty host is hidden as well, so it does not lie over the canvas.
        host->hide();
        return;
    }
    // a new panel each time, starting at the selected picture's angle
    QPointer<CollageLogic> logic = m_logic;
    // The first callback passes on an angle in whole degrees, the second the end of the change,
    // where the value may be unset and is handed on as it is. Both check the controller, which may
    // be gone by then.
    m_crop = new CollageCropDialog(
        m_logic->getSelectedWidgetRotation(),
        [logic](int degrees) {
            if (logic)
                logic->setRotation(degrees);
        },
        [logic](std::optional<int> degrees) {
            if (logic)
                logic->onRotationChangeEnd(degrees);
        },
        host);
    col->addWidget(m_crop);
    // Undoes the hide() of an earlier run on the same host.
    host->show();
}

CollageLogic* CollagePage::collageLogic() const {
    return m_logic;
}

CollageCanvas* CollagePage::canvas() const {
    return m_canvas;
}

CollageCropDialog* CollagePage::cropDialog() const {
    return m_crop;
}

QWidget* CollagePage::bottomBar() const {
    return m_bottomBar;
}

QAbstractButton* CollagePage::tutorialButton() const {
    return m_tutorial;
}

QAbstractButton* CollagePage::saveButton() const {
    return m_save;
}

// The arrow in the app bar, which leaves the page. The menus' back button has the same object
// name, "back", so a search by name over the whole page can find either.
QAbstractButton* CollagePage::backButton() const {
    return m_back;
}
