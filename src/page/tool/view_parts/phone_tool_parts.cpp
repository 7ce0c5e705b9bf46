/*
 * Assembles the shared phone widgets from Qt parts and fills in a flow's missing way to open
 * pages. The banner paints itself, while a square picture rests on a private container that ties
 * height to width. Fixed heights, margins and spacings are scaled once, when a widget is made, so
 * they follow a new factor only if the page builds again; the banner's painted parts read the
 * factor at each paint.
 */
#include "page/tool/view_parts/phone_tool_parts.h"

#include "common/router/router.h"
#include "common/utils/string_util.h"
#include "page/tool/tools_desktop_root_view/tool_flow.h"
#include "page/tool/view_parts/tool_view_parts.h"
#include "res/screen_util.h"
#include "res/ui_colors.h"
#include "widget/page_parts.h"
#include "widget/ui_label.h"
#include "widget/ui_load_image.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

// Q_INIT_RESOURCE declares an external function and so must stay outside any namespace, which is
// why this helper is a global one.
static void initPhoneToolPartsAssets() {
    Q_INIT_RESOURCE(tool_view_parts_assets);
}

namespace {
const QColor kPhoneToolOrange(0xFA, 0x6F, 0x19);

// Keeps its one child as high as it is wide.
class PhoneToolSquare : public QWidget {
public:
    explicit PhoneToolSquare(QWidget* parent)
        : QWidget(parent) {
        QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // The policy flag and the hasHeightForWidth() override both announce that height depends
        // on width, so a layout asks heightForWidth(): 300 wide gives 300 high.
        sp.setHeightForWidth(true);
        setSizePolicy(sp);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return w; }
    QSize sizeHint() const override { return {Wi(347), Wi(347)}; }

protected:
    void resizeEvent(QResizeEvent*) override {
        // Stands in for a layout: each direct child gets the full area, and deeper descendants are
        // left to their own parents.
        for (QWidget* c : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            c->setGeometry(rect());
    }
};
} // namespace

namespace PhoneToolParts {

void routeThroughRouter(ToolFlowActions& deps) {
    // An opener the caller has already set is kept.
    if (deps.toNamed)
        return;
    deps.toNamed = [](const QString& path, const QVariant& arguments) {
        // The router is fetched when a page is opened, not when deps is filled in; with no router
        // the request is dropped.
        if (Router* router = Router::instance())
            router->toNamed(path, arguments);
    };
}

TutorialBanner::TutorialBanner(const QString& prompt, QWidget* parent)
    : QAbstractButton(parent) {
    setText(prompt);
    setAccessibleName(prompt);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(Wi(29));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize TutorialBanner::sizeHint() const {
    return {Wi(347), Wi(29)};
}

// Order matters: the faint tint covers the whole strip, then the opaque badge goes over its left
// end, then the two texts on top.
void TutorialBanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QColor tint = kPhoneToolOrange;
    tint.setAlpha(alphaOf(0.08));
    p.setBrush(tint);
    p.drawRoundedRect(QRectF(rect()), W(6), W(6));
    const QRectF badge(0, 0, W(40), height());
    p.setBrush(kPhoneToolOrange);
    p.drawRoundedRect(badge, W(4), W(4));
    QFont f = font();
    // setPixelSize() needs a value above zero, and a very small factor could round the size down
    // to 0.
    f.setPixelSize(std::max(1, qRound(sp(12))));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(badge, Qt::AlignCenter, QStringLiteral("教程"));
    p.setPen(kPhoneToolOrange);
    // With factor 1 and a strip 347 wide, the badge ends at 40 and the prompt starts at 46,
    // leaving it 301 before it is cut with an ellipsis.
    const QRectF prompt(badge.right() + W(6), 0, width() - badge.right() - W(6), height());
    p.drawText(prompt, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetricsF(f).elidedText(text(), Qt::ElideRight, prompt.width()));
}

QWidget* squarePicture(const QString& assetPath, double radius, QWidget* parent) {
    auto* box = new PhoneToolSquare(parent);
    UiLoadImage::Args a;
    a.url = StringUtil::ossApp(assetPath);
    a.loadType = LoadType::network;
    a.fit = BoxFit::cover;
    a.radius = radius;
    auto* img = new UiLoadImage(a, box);
    img->setObjectName(QStringLiteral("picture"));
    return box;
}

QWidget* resultRow(const QString& text, QWidget* parent) {
    // The icon's resource has to be registered before the pixmap below is drawn from it.
    initPhoneToolPartsAssets();
    auto* row = new QWidget(parent);
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(Wi(4));
    auto* icon = new QLabel(row);
    icon->setPixmap(ToolViewParts::icon(QStringLiteral("assets/images/svg/tool/icon_done_success.svg"),
                                        Wi(14), std::nullopt, row->devicePixelRatioF()));
    l->addWidget(icon);
    l->addWidget(new UiLabel(text, UiTextStyles::textBlack14MediumStyle(), row));
    l->addStretch(1);
    return row;
}

QScrollArea* scrollBody(QVBoxLayout** column) {
    auto* scroll = PageParts::scrollArea();
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    // The layout is put on the content before setWidget(), as QScrollArea requires. Its spacing is
    // 0, so the gaps are those the caller adds. The column belongs to the content widget, and the
    // column pointer must not be null.
    auto* col = new QVBoxLayout(content);
    col->setSpacing(0);
    scroll->setWidget(content);
    *column = col;
    return scroll;
}

} // namespace PhoneToolParts
