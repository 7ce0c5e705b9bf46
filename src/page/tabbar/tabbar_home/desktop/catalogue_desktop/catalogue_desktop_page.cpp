/*
 * Builds a catalogue page as a fixed-height filter bar above a thumbnail grid that takes the
 * remaining height. Each build of the bar reads the controller's state afresh, so a button keeps
 * no choice of its own. Clicks go the other way: they change that state or call the controller,
 * and the new look appears when the bar is built again. The open popover is placed by the button
 * handed over as its anchor. catalogueWindowDeps connects the controller's requests to the real
 * overlays and the detail dialog.
 */
#include "page/tabbar/tabbar_home/desktop/catalogue_desktop/catalogue_desktop_page.h"

#include "common/base/overlay_host.h"
#include "page/tabbar/tabbar_home/desktop/catalogue_desktop/filter/filter_popover.h"
#include "page/tabbar/tabbar_home/detail/template_detail_dialogs.h"
#include "res/screen_util.h"
#include "res/ui_button_style.h"
#include "res/ui_decorations.h"
#include "res/ui_text_styles.h"
#include "widget/page_parts.h"
#include "widget/refresh/ui_list_builders.h"
#include "widget/ui_assets.h"
#include "widget/ui_box.h"
#include "widget/ui_button.h"
#include "widget/ui_label.h"
#include "widget/ui_lines.h"
#include "widget/ui_load_image.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// These paths serve as more than file locations: fallbackSvg compares against them, and BarIcon
// takes its object name from the file name.
constexpr const char* kArrowDown = "assets/images/svg/home/desktop/icon_arrow_down.svg";
constexpr const char* kDeleteRound = "assets/images/svg/home/desktop/icon_delete_round.svg";
constexpr const char* kFavourites = "assets/images/svg/common/icon_favourites.svg";

// Drawn in place of the packaged icons when the assets folder does not hold them.
QByteArray fallbackSvg(const QString& path) {
    if (path == QLatin1String(kArrowDown))
        return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><path d="M4 6l4 4 4-4" )"
               R"(stroke="#333333" stroke-width="1.5" fill="none" stroke-linecap="round" stroke-linejoin="round"/></svg>)";
    if (path == QLatin1String(kDeleteRound))
        return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><circle cx="8" cy="8" r="7" fill="#B4B4BA"/>)"
               R"(<path d="M5.5 5.5l5 5M10.5 5.5l-5 5" stroke="#FFFFFF" stroke-width="1.4" stroke-linecap="round"/></svg>)";
    // Every path not matched above gets the star, so a further icon needs its own branch or it
    // falls back to the favourites shape.
    return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><path d="M8 1.8l1.9 3.9 4.3.6-3.1 3 .7 4.3L8 11.6 )"
           R"(4.2 13.6l.7-4.3-3.1-3 4.3-.6z" stroke="#333333" stroke-width="1.2" fill="none" stroke-linejoin="round"/></svg>)";
}

// A small icon; with onClick it takes its own clicks, otherwise clicks reach the button under it.
class BarIcon : public QLabel {
public:
    // The icon is rendered once, for the scale and pixel ratio in force at construction; a change
    // of either shows only in a newly made icon.
    BarIcon(const QString& path, double size, std::function<void()> onClick, QWidget* parent)
        : QLabel(parent)
        , m_onClick(std::move(onClick)) {
        QByteArray svg = UiAssets::bytes(path);
        if (svg.isEmpty())
            svg = fallbackSvg(path);
        const int px = Wi(size);
        const double dpr = devicePixelRatioF();
        // The image is drawn in device pixels and then tagged with the ratio, which keeps it
        // sharp: 14 px at a ratio of 1.5 renders 21 x 21 pixels and still occupies 14. Without the
        // ratio set below, the pixmap would be too large for the fixed size.
        QImage img = UiLoadImage::renderSvg(svg, QSize(qCeil(px * dpr), qCeil(px * dpr)));
        img.setDevicePixelRatio(dpr);
        setPixmap(QPixmap::fromImage(img));
        setFixedSize(px, px);
        setAttribute(Qt::WA_TransparentForMouseEvents, !m_onClick);
        if (m_onClick)
            setCursor(Qt::PointingHandCursor);
        // The object name is the bare file name: "assets/images/svg/common/icon_favourites.svg"
        // becomes "icon_favourites".
        setObjectName(QString(path).section('/', -1).section('.', 0, 0));
    }

protected:
    // Accepting the press makes this icon receive the matching release and keeps both from the
    // button beneath. Otherwise a click on the clear icon would also open the popover.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        e->accept();
        // A release outside the icon cancels the click, as with an ordinary button.
        if (m_onClick && rect().contains(e->position().toPoint()))
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

// The small rounded swatch of the chosen colour.
class ColorDot : public QWidget {
public:
    ColorDot(QColor c, QWidget* parent)
        : QWidget(parent)
        , m_color(c) {
        setFixedSize(Wi(16), Wi(16));
        // The swatch lets the mouse through, so a click on it counts as a click on the button that
        // holds it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("colorDot"));
    }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Very light colours get a grey outline, or they would fade into the pale button. White
        // has lightness 255 and gets one; a grey of exactly 240 does not.
        p.setPen(m_color.lightness() > 240 ? QPen(QColor(0xD5, 0xD5, 0xDA), 1) : Qt::NoPen);
        p.setBrush(m_color);
        // The half-pixel inset keeps the 1 px outline inside the widget instead of being clipped
        // at its edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), W(4), W(4));
    }

private:
    QColor m_color;
};

// A label that ignores the mouse, so that clicks on the text reach the button it lies on.
UiLabel* passiveLabel(const QString& text, const TextStyle& style, QWidget* parent) {
    auto* l = new UiLabel(text, style, parent);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// Works on its own copy of the style, so filling the background for an active button leaves the
// others alone. The value is read as ARGB: the leading FF makes the fill opaque.
ButtonStyle barButtonStyle(bool active) {
    ButtonStyle s = UiButtonStyle::desktopButtonF2F4F8();
    if (active)
        s.background = QColor::fromRgba(0xFFF2F4F8);
    return s;
}
} // namespace

// ---- grid item

CatalogueTemplateItem::CatalogueTemplateItem(const TemplateEntity& item, QWidget* parent)
    : UiThumbnailItem(templateThumbnailUrl(item), templateAspectRatio(item), kColumnWidth, 6, parent) {}

// ---- page

CatalogueDesktopPage::CatalogueDesktopPage(CatalogueDesktopLogic* logic, QWidget* parent)
    : Page(parent)
    , m_logic(logic) {
    // The base page gets the same controller; m_logic keeps the concrete type and turns null by
    // itself if the controller is destroyed.
    setLogic(logic);
}

// Null for an index outside 0 to 3, before the bar is built, and once a button has been deleted,
// since the members are guarded pointers.
QWidget* CatalogueDesktopPage::filterButton(int index) const {
    return index >= 0 && index < 4 ? m_buttons[index].data() : nullptr;
}

void CatalogueDesktopPage::build() {
    if (!m_logic)
        return;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // the bar is rebuilt with the page (searchData, selectKeyWord, the labels); a page of the list
    // changes nothing on it, so the grid alone follows those. The grid is made again only when the
    // scale changes, so it keeps its scroll position.
    QWidget* bar = section(QStringLiteral("filterBar"), this, [this](QWidget* host) { buildFilter(host); });
    col->addWidget(bar);
    const QString gridKey = QStringLiteral("grid@%1").arg(W(1000), 0, 'f', 3);
    m_grid = keep(gridKey, this, [this](QWidget*) -> QWidget* {
        using View = UiRefreshPagingView<TemplateEntity, CatalogueDesktopLogic>;
        View::Config cfg;
        cfg.kind = View::Kind::grid;
        cfg.crossAxisCount = 5;
        cfg.isWaterfall = true;
        cfg.crossAxisSpacing = W(22);
        cfg.mainAxisSpacing = W(22);
        cfg.padding = QMarginsF(W(20), W(4), W(20), W(20));
        cfg.background = Qt::white; // the home page's
        cfg.itemBuilder = [](const TemplateEntity& t, int) -> QWidget* {
            return new CatalogueTemplateItem(t);
        };
        // The click handler is stored in the view, so it holds a guarded pointer and does nothing
        // once the controller is gone.
        QPointer<CatalogueDesktopLogic> logic(m_logic);
        cfg.onItemClick = [logic](const TemplateEntity& t, int index) {
            if (logic)
                logic->toTemplateDetail(t, index);
        };
        auto* view = new View(m_logic.data(), std::move(cfg));
        view->setObjectName(QStringLiteral("catalogueGrid"));
        return view;
    });
    col->addWidget(m_grid, 1);
}

// Places the controls from left to right: labels or empty space, sort, favourites, then the three
// tag buttons. The guarded members are pointed at the new buttons on each run.
void CatalogueDesktopPage::buildFilter(QWidget* host) {
    host->setFixedHeight(Wi(62));
    host->setObjectName(QStringLiteral("filterBar"));
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(Wi(20), 0, Wi(20), 0);
    row->setSpacing(Wi(10));
    CatalogueDesktopState& s = m_logic->pagingState();

    // Both branches put a stretching element first, which keeps the buttons at the right edge with
    // or without a label row.
    if (m_logic->labels()) {
        row->addWidget(buildLabelRow(host), 1);
        row->addWidget(new UiVerticalLine(W(1), W(16), QColor::fromRgba(0xFFE1E1E6), host));
    } else {
        row->addStretch(1);
    }

    // sort
    {
        // Sort passes true whatever the state, so it always has the filled background. The
        // button's own text is empty because the label and arrow are laid out inside it as
        // children that ignore the mouse.
        auto* b = new UiButton(QString(), barButtonStyle(true), std::nullopt, host);
        b->setFixedSize(Wi(78), Wi(28));
        auto* l = new QHBoxLayout(b);
        l->setContentsMargins(Wi(6), 0, Wi(4), 0);
        l->setSpacing(Wi(2));
        l->addStretch(1);
        l->addWidget(passiveLabel(s.getSyntheticSortStr(), UiTextStyles::textBlack13MediumStyle(), b));
        l->addWidget(new BarIcon(QString::fromLatin1(kArrowDown), 14, {}, b));
        l->addStretch(1);
        // The button passes itself along as the anchor, the widget the popover is placed below.
        connect(b, &QAbstractButton::clicked, this, [this, b] {
            if (m_logic)
                m_logic->openFilterSortDialog(b);
        });
        m_buttons[0] = b;
        row->addWidget(b);
    }
    // favourites
    {
        auto* b = new UiButton(QString(), barButtonStyle(s.isFavorite), std::nullopt, host);
        b->setObjectName(QStringLiteral("favoriteButton"));
        b->setFixedSize(Wi(78), Wi(28));
        auto* l = new QHBoxLayout(b);
        l->setContentsMargins(Wi(6), 0, Wi(6), 0);
        l->setSpacing(Wi(3));
        l->addStretch(1);
        l->addWidget(passiveLabel(QStringLiteral("我的收藏"), UiTextStyles::textBlack13MediumStyle(), b));
        l->addWidget(new BarIcon(QString::fromLatin1(kFavourites), 14, {}, b));
        l->addStretch(1);
        connect(b, &QAbstractButton::clicked, this, [this] {
            if (!m_logic)
                return;
            // The switch must flip before searchData, which loads the first page with the filters
            // as they stand at that moment.
            m_logic->pagingState().isFavorite = !m_logic->pagingState().isFavorite;
            m_logic->searchData();
        });
        m_favorite = b;
        row->addWidget(b);
    }
    // Popover index 0 is the sort button made above, so the tag buttons take 1 to 3.
    for (int index = 1; index <= 3; ++index)
        row->addWidget(buildTagButton(host, index));
}

// Call it only when labels() is not null, as buildFilter does: the state is dereferenced without a
// check.
QWidget* CatalogueDesktopPage::buildLabelRow(QWidget* parent) {
    auto* scroll = PageParts::stripArea(parent);
    scroll->setObjectName(QStringLiteral("labelRow"));
    scroll->setFixedHeight(Wi(32));
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Wi(8));
    const LabelledCatalogueState* l = m_logic->labels();
    for (const TagEntity& tag : l->labelList) {
        // With labelId 0 the tag with id 0 is the one highlighted, so "all labels" needs no case
        // of its own.
        const bool chosen = tag.id == l->labelId;
        ButtonStyle st = UiButtonStyle::desktopButtonF4F6FB();
        if (chosen)
            st.background = QColor::fromRgba(0xFFF4F6FB);
        auto* chip = new UiButton(
            tag.name.value_or(QString()), st,
            chosen ? UiTextStyles::textTheme13MediumStyle() : UiTextStyles::text66666aAnd13Style(), content);
        chip->setProperty("chosen", chosen);
        chip->setMinimumHeight(Wi(28));
        // The tag is captured by value, so the chip still works if labelList is replaced while the
        // chip exists.
        connect(chip, &QAbstractButton::clicked, this, [this, tag] {
            if (m_logic)
                m_logic->selectKeyWord(tag);
        });
        row->addWidget(chip);
    }
    // The trailing stretch keeps a few chips packed to the left instead of spread over the row.
    row->addStretch(1);
    scroll->setWidget(content);
    content->setAutoFillBackground(false); // setWidget turned it on
    return scroll;
}

// Has two forms: without a choice it shows the group's title and an arrow; with one it shows the
// swatch or the chosen name and a round icon that clears it.
QWidget* CatalogueDesktopPage::buildTagButton(QWidget* parent, int index) {
    CatalogueDesktopState& s = m_logic->pagingState();
    // filterList has no entry for sort, so positions run one behind popover indexes: the format
    // button has index 2 and position 1.
    const int position = index - 1;
    bool chosen = false;
    QString text;
    std::optional<QColor> swatch;
    if (position == FilterEntity::kColor) {
        // An id that the group's choices do not hold yields no value, so the button then looks
        // unchosen even though selectId is set.
        swatch = s.getColor();
        chosen = swatch.has_value();
        text = QStringLiteral("颜色");
    } else {
        const std::optional<QString> name = position == FilterEntity::kFormat ? s.getFormal() : s.getStyle();
        chosen = name.has_value();
        text = name.value_or(position == FilterEntity::kFormat ? QStringLiteral("版式")
                                                               : QStringLiteral("风格"));
    }
    auto* b = new UiButton(QString(), barButtonStyle(chosen), std::nullopt, parent);
    b->setFixedSize(Wi(52), Wi(28));
    auto* l = new QHBoxLayout(b);
    l->setContentsMargins(Wi(4), 0, Wi(4), 0);
    l->setSpacing(Wi(2));
    l->addStretch(1);
    if (swatch) {
        l->addWidget(new ColorDot(*swatch, b));
    } else {
        auto* label = passiveLabel(text, UiTextStyles::textBlack13MediumStyle(), b);
        label->setMaximumWidth(Wi(30));
        // The text is cut with the label's own font, so the style must already be applied. A
        // chosen name just fits: margins 4 + 4, text 30, spacing 2 and clear icon 12 add up to the
        // button's 52.
        label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, Wi(30)));
        l->addWidget(label);
    }
    if (chosen) {
        QPointer<CatalogueDesktopLogic> logic(m_logic);
        l->addWidget(new BarIcon(
            QString::fromLatin1(kDeleteRound), 12,
            [logic, position] {
                // The controller may be gone by the time of the click, and the position is checked
                // against the list before it is used as an index.
                if (!logic || position >= logic->pagingState().filterList.size())
                    return;
                // Clearing comes before the search so that the reload runs without this filter;
                // the other groups keep their choice.
                logic->pagingState().filterList[position].selectId.reset();
                logic->searchData();
            },
            b));
    } else {
        l->addWidget(new BarIcon(QString::fromLatin1(kArrowDown), 14, {}, b));
    }
    l->addStretch(1);
    // Passes the popover index, not the position, because the controller counts sort as 0.
    connect(b, &QAbstractButton::clicked, this, [this, b, index] {
        if (m_logic)
            m_logic->openFilterDialog(index, b);
    });
    m_buttons[index] = b;
    return b;
}

// Fills only the members left empty, so a caller can replace a single action and still get the
// window's own for the others.
CatalogueDesktopActions catalogueWindowDeps(CatalogueDesktopActions d) {
    if (!d.closeAllOverlays)
        d.closeAllOverlays = [] {
            // Without an overlay host there is nothing to dismiss, and the call does nothing.
            if (OverlayHost* host = OverlayHost::instance())
                host->dismissAll();
        };
    if (!d.showFilterPopover)
        d.showFilterPopover = [](CatalogueDesktopLogic& logic, int index, QObject* anchor) {
            // The controller knows its anchor only as a QObject; the cast gives null if that
            // object is not a widget.
            showFilterPopover(logic, index, qobject_cast<QWidget*>(anchor));
        };
    if (!d.showTemplateDetail)
        d.showTemplateDetail = [](const TemplateEntity& item) { TemplateDetailDesktopDialog::show(item); };
    return d;
}
