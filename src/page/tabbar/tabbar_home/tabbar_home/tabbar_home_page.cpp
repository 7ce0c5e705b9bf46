/*
 * Builds and paints the phone home, and holds the grid, sheet and stack helpers that work on any
 * PhoneCatalogueLogic. TabbarHomeBinding registers the logic before the page is created; without
 * it the page stays empty. build() stacks header, tool row, filter strip and a PhoneSheetStack, in
 * which the filter sheet lies over the label row and grid. Taps call the logic, and a change of
 * filterDialogOpen refreshes only the "sheet" section. Widgets made through keep() are meant to
 * outlast a rebuild, so build() checks before it adds them to a layout again.
 */
#include "page/tabbar/tabbar_home/tabbar_home/tabbar_home_page.h"

#include "common/router/router.h"
#include "common/utils/string_util.h"
#include "page/tabbar/filter_dialog.h"
#include "page/tabbar/filter_widget.h"
#include "page/tabbar/tabbar_home/desktop/catalogue_desktop/catalogue_desktop_logic.h"
#include "page/tabbar/tabbar_home/detail/template_detail_dialogs.h"
#include "page/tabbar/tabbar_home/tabbar_home/tabbar_home_logic.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "widget/dialog/home/create_canvas_type_select_dialog.h"
#include "widget/dialog/home/phone_sheet_parts.h"
#include "widget/page_parts.h"
#include "widget/painted_widget.h"
#include "widget/refresh/ui_list_builders.h"
#include "widget/ui_assets.h"
#include "widget/ui_load_image.h"
#include "widget/ui_tap_area.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtMath>

// Q_INIT_RESOURCE declares an external function and therefore cannot be used inside a namespace,
// which is why this function stands outside the anonymous one below.
static void initPhoneHomeAssets() {
    Q_INIT_RESOURCE(home_desktop_assets);
    Q_INIT_RESOURCE(phone_home_assets);
}

namespace {
const QString kHomeTopBg = QStringLiteral("assets/images/img/home/home_top_bg.png");
const QString kHomeLogo = QStringLiteral("assets/images/svg/home/icon_home_title.svg");
const QString kHomeSearchIcon = QStringLiteral("assets/images/svg/home/icon_search.svg");

// The search box of the header: it takes no input, a tap opens the search.
class HomeSearchBox : public UiTapArea {
public:
    using UiTapArea::UiTapArea;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset keeps the antialiased edge inside the widget. A box 36 high gives a
        // shape 35 high with radius 17.5, so the ends are half circles.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        p.setFont(phone_sheet::font(sp(14)));
        p.setPen(phone_sheet::kGrey);
        p.drawText(rect().adjusted(Wi(14), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("搜索"));
        // The icon is centred vertically and ends 14 units before the right edge, matching the
        // text's inset on the left.
        const int icon = Wi(18);
        p.drawPixmap(QRect(width() - Wi(14) - icon, (height() - icon) / 2, icon, icon),
                     phone_sheet::icon(kHomeSearchIcon, icon, devicePixelRatioF()));
    }
};

// A tool entry: its icon above its name.
class HomeToolTile : public UiTapArea {
public:
    HomeToolTile(const TagEntity& tool, std::function<void()> onTap, QWidget* parent)
        : UiTapArea(std::move(onTap), parent)
        , m_tool(tool) {
        // The size is fixed from the scale at creation. At scale 1 the 40 wide icon starts at x 12
        // of 64, and the name gets the 20 units left below y 46.
        setFixedSize(Wi(64), Wi(66));
        // The object name is the tool's value, so a tile can be found by tool rather than by its
        // displayed text.
        setObjectName(tool.value.value_or(QString()));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const int icon = Wi(40);
        p.drawPixmap(QRect((width() - icon) / 2, 0, icon, icon),
                     phone_sheet::icon(m_tool.coverUrl.value_or(QString()), icon, devicePixelRatioF()));
        p.setFont(phone_sheet::font(sp(12)));
        p.setPen(phone_sheet::kDark);
        p.drawText(QRect(0, icon + Wi(6), width(), height() - icon - Wi(6)), Qt::AlignHCenter | Qt::AlignTop,
                   m_tool.name.value_or(QString()));
    }

private:
    TagEntity m_tool;
};

// A label of the label row: the chosen one filled with the theme colour and white text.
class HomeLabelChip : public UiTapArea {
public:
    HomeLabelChip(const QString& text, bool chosen, std::function<void()> onTap, QWidget* parent)
        : UiTapArea(std::move(onTap), parent)
        , m_text(text)
        , m_chosen(chosen) {
        setProperty("chosen", chosen);
        setObjectName(QStringLiteral("labelChip"));
        // Measured with the same size and weight that paintEvent() uses, since the chosen chip's
        // heavier text is usually wider. The 24 extra units leave 12 on either side. As size and
        // m_chosen are set only here, a changed choice needs a new chip.
        const QFontMetrics fm(phone_sheet::font(sp(13), chosen ? 500 : 400));
        setFixedSize(fm.horizontalAdvance(text) + Wi(24), Wi(28));
    }
    const QString& text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_chosen ? ThemeConfig::primaryColor() : phone_sheet::kChipFill);
        const QRectF r = rect();
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        p.setFont(phone_sheet::font(sp(13), m_chosen ? 500 : 400));
        p.setPen(m_chosen ? QColor(Qt::white) : phone_sheet::kGrey);
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_text);
    }

private:
    QString m_text;
    bool m_chosen;
};

} // namespace

// ---- shared parts

PhoneTemplateItem::PhoneTemplateItem(const TemplateEntity& item, QWidget* parent)
    : UiThumbnailItem(thumbnailFor(item), templateAspectRatio(item), kColumnWidth, 8, parent) {}

QString PhoneTemplateItem::thumbnailFor(const TemplateEntity& item) {
    const QString path = item.thumbnailUrl.value_or(QString()).trimmed();
    if (path.isEmpty())
        return {};
    return StringUtil::thumbnailWH(StringUtil::oss(path), kColumnWidth,
                                   kColumnWidth * templateAspectRatio(item));
}

// The sheet is raised above the base whatever order the two were created in.
void PhoneSheetStack::setLayers(QWidget* base, QWidget* sheet) {
    m_base = base;
    m_sheet = sheet;
    if (m_sheet)
        m_sheet->raise();
    // Setting layers causes no resize event by itself, so the geometry is applied directly. The
    // handler ignores its argument, which makes the null pointer fine here.
    resizeEvent(nullptr);
}

void PhoneSheetStack::resizeEvent(QResizeEvent*) {
    if (m_base)
        m_base->setGeometry(rect());
    if (m_sheet)
        m_sheet->setGeometry(rect());
}

// Gives the sheet that matches the state, or null when none is open. Without a selected index it
// is the sort dialog, with one it is the dialog of that filter group.
QWidget* buildPhoneSheet(PhoneCatalogueLogic* logic, QWidget* parent) {
    if (!logic || !logic->hostState().filterDialogOpen.value())
        return nullptr;
    PhoneCatalogueState& s = logic->hostState();
    const TemplateType type = logic->sheetType();
    if (!s.selectFilterIndex)
        return new FilterSortDialog(logic, type, parent);
    const int index = *s.selectFilterIndex;
    // The index and the list are separate fields of the state, so the range is checked before
    // at(), which must not be called out of range. With 4 groups, -1 and 4 both show no sheet.
    if (index < 0 || index >= s.filterList.size())
        return nullptr;
    return new FilterDialog(logic, s.filterList.at(index), index, type, parent);
}

// Fills an empty host: it installs a new layout, and a widget can have only one.
void fillPhoneSheetHost(PhoneCatalogueLogic* logic, QWidget* host) {
    auto* l = new QVBoxLayout(host);
    l->setContentsMargins(0, 0, 0, 0);
    QWidget* sheet = buildPhoneSheet(logic, host);
    // The host covers the whole stack, so it has to be hidden when there is no sheet; a visible
    // empty one would take the taps meant for the grid below.
    host->setVisible(sheet != nullptr);
    if (sheet)
        l->addWidget(sheet);
}

QWidget* buildPhoneTemplateGrid(PhoneCatalogueLogic* logic, QWidget* parent) {
    using View = UiRefreshPagingView<TemplateEntity, PhoneCatalogueLogic>;
    View::Config cfg;
    cfg.kind = View::Kind::grid;
    cfg.crossAxisCount = 2;
    cfg.isWaterfall = true;
    // The two gaps and the side paddings are scaled with W() when the grid is built, so a new
    // scale needs a new grid.
    cfg.crossAxisSpacing = W(10);
    cfg.mainAxisSpacing = W(10);
    cfg.padding = QMarginsF(W(12), W(8), W(12), W(16));
    cfg.background = Qt::white;
    cfg.itemBuilder = [](const TemplateEntity& t, int) -> QWidget* { return new PhoneTemplateItem(t); };
    // The click handler lives in the view's configuration and may run after the logic is gone,
    // hence the guarded pointer instead of the raw one.
    QPointer<PhoneCatalogueLogic> l(logic);
    cfg.onItemClick = [l](const TemplateEntity& t, int) {
        if (l)
            l->toCardEditPage(t);
    };
    auto* view = new View(logic, std::move(cfg), parent);
    view->setObjectName(QStringLiteral("phoneTemplateGrid"));
    return view;
}

// ---- binding

PhoneCatalogueActions TabbarHomeBinding::windowDeps(PhoneCatalogueActions d) {
    // Only actions left empty are filled in, so a caller can pass its own and still get the window
    // versions of the others.
    if (!d.toNamed)
        d.toNamed = [](const QString& route, const QVariant& args) {
            // Reports false when there is no router yet, rather than calling through a null
            // pointer.
            Router* r = Router::instance();
            return r && r->toNamed(route, args);
        };
    if (!d.openCreateCanvasDialog)
        d.openCreateCanvasDialog = [] { CreateCanvasTypeSelectDialog::show(); };
    if (!d.showTemplateDetail)
        d.showTemplateDetail = [](const TemplateEntity& item) { TemplateDetailDialog::show(item); };
    return d;
}

void TabbarHomeBinding::dependencies() {
    // Comes first because the constructor of TabbarHomeLogic looks for the tab bar's logic to copy
    // its filter groups, and only finds it, never creates it.
    TabBarLogic::ensure();
    // A logic that is already registered is kept, together with its loaded list and chosen label.
    if (!Get::isRegistered<TabbarHomeLogic>())
        Get::put<TabbarHomeLogic>(std::make_unique<TabbarHomeLogic>(windowDeps()));
}

// ---- page

TabbarHomePage::TabbarHomePage(QWidget* parent)
    : Page(parent) {
    // The resources have to be registered before build() and paintEvent() read the logo and the
    // background from them.
    initPhoneHomeAssets();
    setObjectName(QStringLiteral("TabbarHomePage"));
    m_logic = logicAs<TabbarHomeLogic>();
    setLogic(m_logic);
    if (!m_logic)
        return;
    // Opening or closing a filter rebuilds just the sheet host, so the grid under it is left
    // alone.
    m_logic->state().filterDialogOpen.listen(this, [this] { refresh({QStringLiteral("sheet")}); });
}

TabbarHomeLogic* TabbarHomePage::homeLogic() const {
    return m_logic;
}

QWidget* TabbarHomePage::sheet() const {
    if (!m_sheetHost)
        return nullptr;
    // buildPhoneSheet() parents the dialog to the host, so searching direct children is enough;
    // the result is null while no sheet is open.
    return m_sheetHost->findChild<PhoneSheetBase*>(QString(), Qt::FindDirectChildrenOnly);
}

void TabbarHomePage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xF6, 0xF7, 0xF9));
    // Decoded once, on the first paint, and shared by later ones. If decoding fails the image
    // stays null and only the plain fill shows.
    static const QImage bg = QImage::fromData(UiAssets::bytes(kHomeTopBg));
    if (!bg.isNull()) {
        // Scales the picture to the page width and keeps its proportions: a 750 by 400 image on a
        // page 375 wide is drawn 200 high.
        const double h = width() * double(bg.height()) / bg.width();
        p.drawImage(QRectF(0, 0, width(), h), bg);
    }
}

void TabbarHomePage::build() {
    if (!m_logic)
        return;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(buildHeader());
    col->addWidget(buildTools());

    // The key holds the current scale to three decimals, so a changed scale asks for a new strip,
    // while an ordinary rebuild uses the same key again.
    m_strip = keep(QStringLiteral("strip@%1").arg(W(1000), 0, 'f', 3), this,
                   [this](QWidget* p) { return new FilterWidget(m_logic.data(), p); });
    col->addWidget(m_strip);

    const QString scale = QStringLiteral("@%1").arg(W(1000), 0, 'f', 3);
    auto* stack =
        keep(QStringLiteral("stack") + scale, this, [](QWidget* p) { return new PhoneSheetStack(p); });
    // The panel is parented to the stack and not added to a layout; setLayers() below gives it its
    // size.
    auto* panel = keep(QStringLiteral("panel") + scale, stack, [](QWidget* p) {
        // the white panel under the header
        auto* w =
            new PaintedWidget([](QPainter& painter, const QRectF& r) { painter.fillRect(r, Qt::white); }, p);
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        return w;
    });
    // The labels sit inside the white panel above the grid, so an open sheet covers them too.
    QWidget* labels = section(QStringLiteral("labels"), panel, [this](QWidget* host) { buildLabels(host); });
    m_grid = keep(QStringLiteral("grid") + scale, panel,
                  [this](QWidget* p) { return buildPhoneTemplateGrid(m_logic.data(), p); });
    // The panel's builder above installs a QVBoxLayout, which makes the cast valid. A kept panel
    // may already contain both widgets, so each is added only when missing; the labels go to index
    // 0 to stay above the grid.
    auto* pl = static_cast<QVBoxLayout*>(panel->layout());
    if (pl->indexOf(labels) < 0)
        pl->insertWidget(0, labels);
    if (pl->indexOf(m_grid) < 0)
        pl->addWidget(m_grid, 1);
    m_sheetHost = section(QStringLiteral("sheet"), stack,
                          [this](QWidget* host) { fillPhoneSheetHost(m_logic.data(), host); });
    stack->setLayers(panel, m_sheetHost);
    // The stretch factor gives the stack all the height that the header, tools and strip leave
    // over.
    col->addWidget(stack, 1);
}

QWidget* TabbarHomePage::buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(Wi(16), Wi(12), Wi(16), Wi(8));
    row->setSpacing(Wi(12));
    auto* logo = new QLabel(header);
    const int logoH = Wi(28);
    const qreal dpr = devicePixelRatioF();
    // Rendered in device pixels so the logo stays sharp: with a height of 28 and a ratio of 2 the
    // image is 168 by 56, shown as 84 by 28.
    QImage img =
        UiLoadImage::renderSvg(UiAssets::bytes(kHomeLogo), QSize(qCeil(logoH * 3 * dpr), qCeil(logoH * dpr)));
    // Set before the conversion so that the pixmap carries the ratio; otherwise the label would
    // treat the image as larger than its fixed size.
    img.setDevicePixelRatio(dpr);
    logo->setPixmap(QPixmap::fromImage(img));
    logo->setFixedSize(logoH * 3, logoH);
    logo->setScaledContents(false);
    logo->setObjectName(QStringLiteral("homeLogo"));
    row->addWidget(logo);
    // Guards the tap handler against a logic that goes away before the widget does.
    QPointer<TabbarHomeLogic> logic(m_logic);
    auto* box = new HomeSearchBox(
        [logic] {
            if (logic)
                logic->toCardSearchPage();
        },
        header);
    box->setObjectName(QStringLiteral("homeSearchBox"));
    box->setFixedHeight(Wi(36));
    row->addWidget(box, 1);
    m_searchBox = box;
    return header;
}

QWidget* TabbarHomePage::buildTools() {
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("toolRow"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    // The height is the tile's 66 plus the row's margins of 8 and 12. Both scroll bars are off, so
    // a lower value would cut off the names.
    scroll->setFixedHeight(Wi(86));
    // Needs no parent, because setWidget() hands it to the scroll area.
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(Wi(12), Wi(8), Wi(12), Wi(12));
    row->setSpacing(Wi(8));
    QPointer<TabbarHomeLogic> logic(m_logic);
    for (const TagEntity& tool : m_logic->state().toolList)
        row->addWidget(new HomeToolTile(
            tool,
            [logic, tool] {
                if (logic)
                    logic->toToolPage(tool);
            },
            content));
    // Takes up the spare width so that the tiles stay packed to the left. Six tiles at scale 1
    // need 6 * 64 + 5 * 8 + 2 * 12 = 448, and a narrower page scrolls.
    row->addStretch(1);
    scroll->setWidget(content);
    // Has to follow setWidget(), which turns the automatic background on; cleared earlier, it
    // would come back and hide the page's background picture.
    content->setAutoFillBackground(false);
    return scroll;
}

void TabbarHomePage::buildLabels(QWidget* host) {
    const TabbarHomeState& s = m_logic->state();
    // Without labels the host is hidden and takes no room, so the grid starts at the top of the
    // panel until initData() has filled the list.
    host->setVisible(!s.labelList.isEmpty());
    if (s.labelList.isEmpty())
        return;
    auto* l = new QVBoxLayout(host);
    l->setContentsMargins(0, 0, 0, 0);
    auto* scroll = PageParts::stripArea(host);
    scroll->setObjectName(QStringLiteral("labelRow"));
    // Chip height 28 plus margins of 8 above and below.
    scroll->setFixedHeight(Wi(44));
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(Wi(12), Wi(8), Wi(12), Wi(8));
    row->setSpacing(Wi(8));
    QPointer<TabbarHomeLogic> logic(m_logic);
    for (const TagEntity& tag : s.labelList)
        row->addWidget(new HomeLabelChip(
            tag.name.value_or(QString()), tag.id == s.labelId,
            [logic, tag] {
                if (logic)
                    logic->selectKeyWord(tag);
            },
            content));
    row->addStretch(1);
    scroll->setWidget(content);
    // Cleared after setWidget() for the same reason as in buildTools(), here to let the white
    // panel show through.
    content->setAutoFillBackground(false);
    l->addWidget(scroll);
}
