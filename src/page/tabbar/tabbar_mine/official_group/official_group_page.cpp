/*
 * Builds a white card over a gradient backdrop, with a QR image and a button that starts saving
 * it. The constructor obtains the logic before rebuild(), because build() returns early without
 * one. The pictures and labels on the card are siblings of the card rather than its children, so
 * the card repositions them whenever it moves or resizes. The title artwork also lies outside the
 * layouts: placeArtwork() finds it by object name and sets its geometry after a build and on each
 * resize.
 */
#include "page/tabbar/tabbar_mine/official_group/official_group_page.h"

#include "common/base/connect_detached.h"
#include "page/tabbar/tabbar_mine/mine_routes.h"
#include "page/tabbar/tabbar_mine/official_group/official_group_logic.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_button_style.h"
#include "widget/page_parts.h"
#include "widget/ui_button.h"
#include "widget/ui_label.h"
#include "widget/ui_load_image.h"
#include "widget/ui_scaffold.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {
UiLoadImage* officialGroupPicture(const QString& asset, LoadType type, double w, double h, QWidget* parent) {
    UiLoadImage::Args a;
    a.url = asset;
    a.loadType = type;
    a.width = W(w);
    a.height = W(h);
    a.fit = BoxFit::contain;
    a.placeholder = QString();
    return new UiLoadImage(a, parent);
}

// The white card: its children sit at fixed distances from its top and bottom, centred, and may
// stick out of it (the group picture rises above its top edge).
class OfficialGroupCard : public QWidget {
public:
    explicit OfficialGroupCard(QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("groupCard"));
        setFixedSize(Wi(347), Wi(441));
    }
    // what is placed, and its top (from the card's top, negative above it)
    struct Placed {
        QWidget* widget;
        double top;
    };
    // Only records the widget; its position is set by the next layoutChildren(), which the card's
    // move and resize events trigger.
    void place(QWidget* w, double top) { m_placed.push_back({w, top}); }
    // Children are parented to the card's parent so they can stick out; call after the card is placed.
    void layoutChildren() {
        for (const Placed& p : m_placed) {
            // Gives the widget its own size first, since the centring below depends on it: a
            // 95-wide picture on the 347-wide card starts (347 - 95) / 2 = 126 from the card's
            // left edge at scale 1.
            p.widget->adjustSize();
            const QSize s = p.widget->size();
            p.widget->move(x() + (width() - s.width()) / 2, y() + Wi(p.top));
            // Raising in list order stacks later entries on top, so the QR image lies above the
            // border placed before it.
            p.widget->raise();
        }
    }

protected:
    // The placed widgets belong to no layout, so they follow the card only through this call.
    void moveEvent(QMoveEvent*) override { layoutChildren(); }
    void resizeEvent(QResizeEvent*) override { layoutChildren(); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        BoxDecoration d;
        d.color = Qt::white;
        d.radii = CornerRadii::all(W(14));
        d.shadows = {BoxShadow{QColor(0x1B, 0x2A, 0x5C, 0x1A), QPointF(0, W(2)), W(18), 0}};
        d.paint(p, QRectF(rect()));
    }

private:
    std::vector<Placed> m_placed;
};
} // namespace

void OfficialGroupBinding::dependencies() {
    if (!Get::isRegistered<OfficialGroupLogic>())
        Get::put<OfficialGroupLogic>(std::make_unique<OfficialGroupLogic>());
}

OfficialGroupPage::OfficialGroupPage(QWidget* parent)
    : Page(parent) {
    setObjectName(QStringLiteral("OfficialGroupPage"));
    m_logic = logicAs<OfficialGroupLogic>();
    if (!m_logic)
        m_logic = &Get::put<OfficialGroupLogic>(std::make_unique<OfficialGroupLogic>());
    setLogic(m_logic);
    rebuild();
}

void OfficialGroupPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // The gradient spans the top 475 design units and ends in white, so it merges with the white
    // fill below it.
    const QRectF top(0, 0, width(), W(475));
    QLinearGradient g(top.topLeft(), top.bottomLeft());
    g.setColorAt(0, ThemeConfig::primaryColor());
    g.setColorAt(1, Qt::white);
    p.fillRect(top, g);
}

void OfficialGroupPage::build() {
    if (!m_logic)
        return;
    QPointer<OfficialGroupLogic> guard(m_logic);

    // behind the column: the title artwork 179 below the top
    UiLoadImage::Args art;
    art.url = QStringLiteral("assets/images/svg/mine/icon_Mivora_text_bg.svg");
    art.loadType = LoadType::svg;
    art.fit = BoxFit::contain;
    art.placeholder = QString();
    auto* artwork = new UiLoadImage(art, this);
    artwork->setObjectName(QStringLiteral("titleArtwork"));
    artwork->setAttribute(Qt::WA_TransparentForMouseEvents);

    QVBoxLayout* col = nullptr;
    QWidget* body = PageParts::body(&col, QMargins(0, Wi(5), 0, Wi(12)));
    col->addWidget(
        new UiLabel(QStringLiteral("扫码加入官方交流群"), TextStyle{Qt::white, sp(24), 700, {}}, body), 0,
        Qt::AlignHCenter);
    col->addSpacing(Wi(4));
    col->addWidget(
        new UiLabel(QStringLiteral("与志同道合者共成长"), TextStyle{Qt::white, sp(13), {}, {}}, body), 0,
        Qt::AlignHCenter);
    col->addSpacing(Wi(57));
    auto* card = new OfficialGroupCard(body);
    // The picture is 95 tall and starts 31 above the card, so 64 of it overlaps the card.
    card->place(officialGroupPicture(QStringLiteral("assets/images/svg/mine/icon_group_img.svg"),
                                     LoadType::svg, 95, 95, body),
                -31);
    card->place(new UiLabel(QStringLiteral("官方交流群"), TextStyle{Qt::black, sp(18), 700, {}}, body), 74);
    card->place(new UiLabel(QStringLiteral("保存二维码，用微信扫码添加"),
                            TextStyle{QColor::fromRgb(0x66, 0x66, 0x6A), sp(13), {}, {}}, body),
                123);
    card->place(officialGroupPicture(QStringLiteral("assets/images/svg/mine/icon_qr_border.svg"),
                                     LoadType::svg, 197, 197, body),
                158);
    // the settings as they are now; a later reply does not rebuild the page
    UiLoadImage::Args qr;
    const QString url = OfficialGroupLogic::qrUrl();
    // With no address, url and loadType keep their Args defaults; the image widget is still
    // created and placed.
    if (!url.isEmpty()) {
        qr.url = url;
        qr.loadType = LoadType::network;
    }
    qr.width = W(153);
    qr.height = W(153);
    qr.fit = BoxFit::contain;
    auto* qrImage = new UiLoadImage(qr, body);
    qrImage->setObjectName(QStringLiteral("qr"));
    // Centres the image in the border: (197 - 153) / 2 = 22, and 158 + 22 = 180.
    card->place(qrImage, 180);
    // The 38-tall tag ends 29 above the card's bottom edge, which puts its top at 374.
    card->place(officialGroupPicture(QStringLiteral("assets/images/img/mine/icon_group_tag.png"),
                                     LoadType::asset, 76, 38, body),
                441 - 29 - 38);
    auto* tagline = new UiLabel(QStringLiteral("展示你的个性"), TextStyle{Qt::black, sp(11), {}, {}}, body);
    tagline->adjustSize();
    // place() takes design units but height() is in pixels, so the height is divided by the scale
    // factor first. A label 30 pixels tall at factor 2 counts as 15, giving a top of 441 - 16 - 15
    // = 410.
    card->place(tagline, 441 - 16 - tagline->height() / ScreenUtil::instance().factor());
    col->addWidget(card, 0, Qt::AlignHCenter);
    col->addStretch(1);
    auto* save = new UiButton(QStringLiteral("保存二维码"), UiButtonStyle::themeButtonStyle(),
                              TextStyle{Qt::white, sp(15), 500, {}}, body);
    save->setObjectName(QStringLiteral("save"));
    save->setFixedSize(Wi(347), Wi(48));
    connectDetached(save, &QAbstractButton::clicked, guard, &OfficialGroupLogic::saveQrGroup,
                    QStringLiteral("official group save"));
    col->addWidget(save, 0, Qt::AlignHCenter);

    UiScaffold::Args a;
    a.title = MineRoutes::officialGroupPage.title;
    a.titleStyle = UiTextStyles::navigationTitleTextStyle().copyWith(Qt::white);
    // Transparent so that the gradient from paintEvent() and the lowered artwork show through.
    a.backgroundColor = Qt::transparent;
    a.appBarColor = Qt::transparent;
    a.backIconColor = Qt::white;
    a.body = body;
    PageParts::fill(this, a);
    // Runs last, so lower() drops the artwork beneath the children already added to the page.
    placeArtwork();
}

void OfficialGroupPage::resizeEvent(QResizeEvent* e) {
    Page::resizeEvent(e);
    placeArtwork();
}

void OfficialGroupPage::placeArtwork() {
    if (auto* artwork = findChild<UiLoadImage*>(QStringLiteral("titleArtwork"), Qt::FindDirectChildrenOnly)) {
        artwork->setGeometry(0, Wi(179), width(), Wi(126));
        artwork->lower();
    }
}

// Searches the whole subtree, since the image is parented to the body and not to the page.
UiLoadImage* OfficialGroupPage::qrImage() const {
    return findChild<UiLoadImage*>(QStringLiteral("qr"));
}

QAbstractButton* OfficialGroupPage::saveButton() const {
    return findChild<QAbstractButton*>(QStringLiteral("save"));
}

OfficialGroupLogic* OfficialGroupPage::groupLogic() const {
    return m_logic;
}
