/*
 * Draws the asset cells, builds the paged grid of one group and puts the picker page together
 * around those grids. The page's constructor finds or registers the kind's group controller in the
 * shell's scope; build then lays out the chips, the pager and the phone's upload button, and the
 * pager's factory creates a grid for a group. The grid fetches its list controller and hands taps
 * to it, and the finished download goes straight to the shell. A cell works on its own copy of the
 * asset.
 */
#include "page/module/space/select_source/source_list_dialog_view.h"

#include "common/utils/string_util.h"
#include "page/module/space/select_source/select_source_logic.h"
#include "page/module/space/select_source/source_list_dialog_logic.h"
#include "page/module/space/select_source/space_dialog_logic.h"
#include "page/module/space/space_group/space_group_bar.h"
#include "page/module/space/space_group/space_group_grid.h"
#include "page/module/space/space_home/space_header.h"
#include "page/module/space/space_list/card_shade.h"
#include "page/module/space/space_list/space_asset_cards.h"
#include "page/module/space/space_list/space_asset_list_logic.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_text_styles.h"
#include "widget/refresh/ui_list_builders.h"
#include "widget/ui_label.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {
// Used for the thumbnail and for the shade drawn over it; the two must agree or the shade would
// show at the picture's corners.
constexpr double kSourceCellRadius = 6;
using SourceGridView = UiRefreshPagingView<AssetsEntity, SourceListDialogLogic>;
} // namespace

// ---- cell

SourceAssetCell::SourceAssetCell(const AssetsEntity& item, bool video, double columnWidth, QWidget* parent)
    : UiThumbnailItem(thumbnailOf(item, video, columnWidth), video ? 1.0 : imageRatio(item), columnWidth,
                      kSourceCellRadius, parent)
    , m_item(item)
    , m_video(video) {
    setObjectName(video ? QStringLiteral("sourceVideoCell") : QStringLiteral("sourceImageCell"));
    setRepaintsTogether(false); // the picker is paged a screen at a time, and its user waits for it
}

double SourceAssetCell::imageRatio(const AssetsEntity& item) {
    const double w = item.width.value_or(0);
    const double h = item.height.value_or(0);
    // 1920 by 1080 gives 0.5625. The comparisons also reject NaN, and the finite test catches a
    // quotient that overflows on a tiny width, so a layout height can be computed from the result.
    return w > 0 && h > 0 && std::isfinite(h / w) ? h / w : 1.0;
}

QString SourceAssetCell::thumbnailOf(const AssetsEntity& item, bool video, double w) {
    // A video file is no picture, so its cover stands in; without a path the result is an empty
    // string.
    const QString path = (video ? item.coverUrl : item.fileUrl).value_or(QString());
    if (path.isEmpty())
        return {};
    // At w = 124 a 1000 by 1500 picture is asked for as 124 by 186. A video's cover follows the
    // video's proportions too, although its cell is square.
    return StringUtil::thumbnailWH(StringUtil::oss(path), w, w * imageRatio(item));
}

QString SourceAssetCell::durationText(const AssetsEntity& item) {
    return QString::number(SelectSourceLogic::durationSeconds(item.duration), 'f', 2) + QStringLiteral("秒");
}

QString SourceAssetCell::badgeText(const AssetsEntity& item) {
    return SpaceAssetListLogic::extensionBadge(item);
}

QString SourceAssetCell::titleText(const AssetsEntity& item) {
    return SpaceAssetListLogic::titleText(item);
}

QString SourceAssetCell::overlayKey() const {
    // Progress counts in thousandths: 0.2496 and 0.2504 both give "r250", so steps too small to
    // see share a key. Everything without a ring shares "n".
    return showsRing() ? QStringLiteral("r%1").arg(qRound(m_item.downloadProgress * 1000))
                       : QStringLiteral("n");
}

namespace {
// The overlay's two fonts, made once per base font and scale rather than for every cell (on the
// user-interface thread only, where overlayDraw runs).
struct SourceCellFonts {
    // The base font and scale that the two fonts below were made for.
    QString key;
    QFont badge;
    QFont text;
};
// Holds a single entry that is overwritten when the key changes, so callers copy the fonts out
// instead of keeping the reference.
const SourceCellFonts& sourceCellFonts(const QFont& base) {
    static SourceCellFonts fonts;
    // sp(1) brings the current text scale into the key; without it the fonts would keep their old
    // size after a rescale.
    const QString key = base.key() + QLatin1Char('|') + QString::number(sp(1), 'g', 12);
    if (fonts.key != key) {
        fonts.key = key;
        fonts.badge = UiTextStyles::textBlack10MediumStyle().copyWith(Qt::white).toFont(base);
        fonts.text = UiTextStyles::textBlack12MediumStyle().copyWith(Qt::white).toFont(base);
    }
    return fonts;
}

// All that the drawing needs, already scaled and copied, so that the worker thread has no need to
// read the widget.
struct SourceCellOverlay {
    QRectF box;
    double radius;
    BadgeMetrics badgeMetrics;
    // inset is the left and bottom margin, textInset the width taken off for both sides together,
    // and durationRise the distance from the box's bottom to the bottom of the duration line.
    double inset, textInset, durationRise;
    QString badge, title, duration; // duration: videos only
    QFont badgeFont, textFont;
    double ring = -1; // the download's fraction while it runs, else below 0
    double ringSide, ringStroke;
    QColor ringColour;
};

// Paints from back to front: shade and badge, then the texts, then the ring on top.
void drawSourceCellOverlay(QPainter& p, const SourceCellOverlay& o) {
    const QRectF& box = o.box;
    paintShadeAndBadge(p, box, o.radius, o.badge, o.badgeFont, o.badgeMetrics);

    p.setPen(Qt::white);
    p.setFont(o.textFont);
    const QFontMetricsF fm(o.textFont);
    if (!o.duration.isEmpty()) {
        // With a box bottom of 124, a rise of 25 and a font height of 15, the duration spans 84 to
        // 99; the title, at an inset of 6, spans 103 to 118 and stays clear below it.
        const QRectF line(box.left() + o.inset, box.bottom() - o.durationRise - fm.height(),
                          box.width() - o.textInset, fm.height());
        p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, o.duration);
    }
    const QRectF line(box.left() + o.inset, box.bottom() - o.inset - fm.height(), box.width() - o.textInset,
                      fm.height());
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(o.title, Qt::ElideRight, line.width()));

    if (o.ring >= 0) {
        const double d = o.ringSide;
        const double stroke = o.ringStroke;
        // A pen is centred on its outline, so the rectangle shrinks by one stroke: side 20 and
        // stroke 2 give an 18 wide circle whose outer edge measures 20.
        const QRectF r(box.center().x() - d / 2 + stroke / 2, box.center().y() - d / 2 + stroke / 2,
                       d - stroke, d - stroke);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, stroke));
        p.drawEllipse(r);
        p.setPen(QPen(o.ringColour, stroke, Qt::SolidLine, Qt::FlatCap));
        // Qt counts arcs in sixteenths of a degree from three o'clock, counter-clockwise. The arc
        // therefore starts at the top and a negative span runs clockwise: 0.25 gives -1440, a
        // quarter turn. The flat cap keeps the ends from reaching past the angle.
        p.drawArc(r, 90 * 16, -int(std::clamp(o.ring, 0.0, 1.0) * 360 * 16));
    }
}
} // namespace

// Fonts, scale and theme colour are read here, before the returned function runs, and move into it
// by value; it holds no pointer to the cell, which may be gone by then.
UiThumbnailItem::OverlayDraw SourceAssetCell::overlayDraw() const {
    const SourceCellFonts& fonts = sourceCellFonts(font());
    // Designated initialisers must follow the order of the struct's fields, so a new field goes to
    // the same place in both.
    SourceCellOverlay o{.box = QRectF(QPointF(0, 0), QSizeF(size())),
                        .radius = W(kSourceCellRadius),
                        .badgeMetrics = {W(6), W(10), W(16), W(8)},
                        .inset = W(6),
                        .textInset = W(12),
                        .durationRise = W(25),
                        .badge = badgeText(m_item),
                        .title = titleText(m_item),
                        .duration = m_video ? durationText(m_item) : QString(),
                        .badgeFont = fonts.badge,
                        .textFont = fonts.text,
                        .ring = showsRing() ? m_item.downloadProgress : -1.0,
                        .ringSide = W(20),
                        .ringStroke = W(2),
                        .ringColour = ThemeConfig::primaryColor()};
    return [o = std::move(o)](QPainter& p) { drawSourceCellOverlay(p, o); };
}

// ---- grid of one group

SourceListDialogDesktopView::SourceListDialogDesktopView(const SpaceCollectionsEntity& collection,
                                                         SpaceDialogTabsLogic* page, SelectSourceLogic* shell,
                                                         QWidget* parent, bool phone)
    : SpaceGroupGridView(parent)
    , m_shell(shell) {
    // Without a page there is no list; tapItem checks for that.
    if (!page)
        return;
    const bool video = page->spaceEnum() == SpaceEnum::space_asset_video;
    // SpaceDialogTabsLogic::dialogListOf looks lists up by these same two classes, so the class
    // has to match the kind here as well.
    if (video)
        m_list = spaceGroupListFor<VideoListDialogLogic>(collection, page);
    else
        m_list = spaceGroupListFor<ImageListDialogLogic>(collection, page);
    setObjectName(QStringLiteral("sourceList%1").arg(collection.id.value_or(0)));

    SourceGridView::Config cfg;
    cfg.kind = SourceGridView::Kind::grid;
    cfg.crossAxisCount = phone ? 3 : 5;
    cfg.crossAxisSpacing = W(phone ? 10 : 16);
    cfg.mainAxisSpacing = W(phone ? 10 : 16);
    // Pictures differ in height and flow in columns; video cells are square and sit in even rows.
    cfg.isWaterfall = !video;
    cfg.childAspectRatio = 1;
    cfg.padding = phone ? QMarginsF(W(14), W(10), W(14), W(10)) : QMarginsF(W(18), W(13), W(18), W(13));
    cfg.background = Qt::white;
    // the dialog asks for 124-pixel thumbnails whatever the window's scale, the sheet for scaled ones
    const double cellWidth = phone ? W(SourceAssetCell::kPhoneWidth) : SourceAssetCell::kDesktopWidth;
    // Captures plain values only, so building a cell does not depend on this view.
    cfg.itemBuilder = [video, cellWidth](const AssetsEntity& a, int) -> QWidget* {
        return new SourceAssetCell(a, video, cellWidth);
    };
    QPointer<SourceListDialogDesktopView> self(this);
    cfg.onItemClick = [self](const AssetsEntity&, int index) {
        if (self)
            self->tapItem(index);
    };
    showGrid<AssetsEntity>(m_list.data(), std::move(cfg), QStringLiteral("sourceGrid"));
}

SourceListDialogDesktopView::~SourceListDialogDesktopView() = default;

SourceListDialogLogic* SourceListDialogDesktopView::listLogic() const {
    return m_list;
}

SourceAssetCell* SourceListDialogDesktopView::cellAt(int index) const {
    UiLazyItemsView* view = itemsView();
    return view ? qobject_cast<SourceAssetCell*>(view->itemWidget(index)) : nullptr;
}

void SourceListDialogDesktopView::tapItem(int index) {
    if (!m_list)
        return;
    const QList<AssetsEntity>& items = m_list->pagingState().list.value();
    // The list may have changed since the cell was built, so the index is checked against the
    // current one.
    if (index < 0 || index >= items.size())
        return;
    // Only the shell is captured, so the pick can still be delivered after this grid has been
    // replaced.
    QPointer<SelectSourceLogic> shell(m_shell);
    m_list->download(items.at(index), index, [shell](const AssetsEntity& asset) {
        if (shell)
            shell->selectSource(asset);
    });
}

// ---- page of one kind

namespace {
// The sheet's full-width "上传云端" under its grids.
class SourceSheetUploadButton : public QAbstractButton {
public:
    explicit SourceSheetUploadButton(QWidget* parent = nullptr)
        : QAbstractButton(parent) {
        setText(QStringLiteral("上传云端"));
        setObjectName(QStringLiteral("sheetUpload"));
        setCursor(Qt::PointingHandCursor);
        setFont(UiTextStyles::textWhite14Style().toFont(font()));
        setFixedHeight(Wi(48));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), ThemeConfig::primaryColor());
        const double side = W(18);
        const QFontMetricsF fm(font());
        // Icon, gap and text are centred as one block: at a width of 375 with a text of 56, the
        // total is 18 + 6 + 56 = 80 and the icon starts at 147.5.
        const double total = side + W(6) + fm.horizontalAdvance(text());
        const double x = (width() - total) / 2;
        // Rendered for the screen's pixel ratio, so the icon stays sharp on dense displays.
        p.drawPixmap(QPointF(x, (height() - side) / 2),
                     SpaceIcons::pixmap(QStringLiteral("assets/images/svg/common/add_source.svg"),
                                        QSizeF(side, side), devicePixelRatioF()));
        p.setPen(Qt::white);
        // The rectangle is wider than the space left, which does no harm as the text is aligned
        // left.
        p.drawText(QRectF(x + side + W(6), 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};
} // namespace

namespace {
// Pages of the same kind on one scope share a controller; deps count only for the call that
// creates it.
template <class T>
SpaceDialogTabsLogic* sourceTabsFor(Get::Scope* scope,
                                    const std::shared_ptr<const SelectSourceActions>& deps) {
    if (T* found = Get::findIn<T>(scope))
        return found;
    Get::Enter in(scope);
    return &Get::put<T>(std::make_unique<T>(deps), {}, scope); // registering loads the groups
}
} // namespace

SpaceSourceDialogDesktopPage::SpaceSourceDialogDesktopPage(SpaceEnum kind, SelectSourceLogic* shell,
                                                           QWidget* parent, bool phone)
    : Page(parent)
    , m_kind(kind)
    , m_phone(phone)
    , m_shell(shell) {
    setObjectName(kind == SpaceEnum::space_asset_video ? QStringLiteral("sourceVideoPage")
                                                       : QStringLiteral("sourceImagePage"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // Without a shell there is no controller, and build leaves an empty layout.
    if (!shell)
        return;
    Get::Scope* scope = shell->scope();
    // Each kind has a class of its own, so the picture and video controllers can be found
    // separately in the same scope.
    if (kind == SpaceEnum::space_asset_video)
        m_tab = sourceTabsFor<SpaceVideoDialogLogic>(scope, shell->deps());
    else
        m_tab = sourceTabsFor<SpaceImageDialogLogic>(scope, shell->deps());
    setLogic(m_tab);
}

SpaceSourceDialogDesktopPage::~SpaceSourceDialogDesktopPage() = default;

SpaceDialogTabsLogic* SpaceSourceDialogDesktopPage::tabLogic() const {
    return m_tab;
}

SpaceGroupBar* SpaceSourceDialogDesktopPage::groupBar() const {
    return m_bar;
}

// Null before the first build and when the group's page is not a grid of this kind.
SourceListDialogDesktopView* SpaceSourceDialogDesktopPage::listView(qint64 groupId) const {
    return m_pager ? qobject_cast<SourceListDialogDesktopView*>(m_pager->groupPage(groupId)) : nullptr;
}

void SpaceSourceDialogDesktopPage::build() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_bar = nullptr;
    m_hint = nullptr;
    if (!m_tab)
        return;
    const SpaceGroupTabState& s = m_tab->state;
    // Until there is a tab controller the chips and the video hint are left out, but the pager is
    // added all the same.
    if (s.tabController.has_value()) {
        auto* row = new QWidget(this);
        row->setFixedHeight(Wi(42));
        auto* rowLayout = new QVBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        m_bar = SpaceGroupBar::forTabs(m_tab, row);
        rowLayout->addWidget(m_bar, 0, Qt::AlignVCenter);
        col->addWidget(row);
        if (m_kind == SpaceEnum::space_asset_video) {
            col->addSpacing(Wi(10));
            m_hint = SpaceHeader::videoNotice(18, this);
            m_hint->setObjectName(QStringLiteral("videoHint"));
            col->addWidget(m_hint);
        }
    }
    // Fetched through keep under a fixed key, unlike the chips and the button, which each build
    // creates anew.
    m_pager =
        keep(QStringLiteral("pager"), this, [](QWidget* parent) { return new SpaceGroupPager(parent); });
    m_pager->setObjectName(QStringLiteral("sourcePager"));
    QPointer<SpaceDialogTabsLogic> tab(m_tab);
    QPointer<SelectSourceLogic> shell(m_shell);
    // Copied so that the factory, which the pager receives, need not capture this page.
    const bool phone = m_phone;
    m_pager->showGroup(m_tab->currentGroup(),
                       [tab, shell, phone](const SpaceCollectionsEntity& group, QWidget* parent) {
                           return new SourceListDialogDesktopView(group, tab, shell, parent, phone);
                       });
    // The only stretching entry: the pager takes the height left over and pushes the upload button
    // to the bottom.
    col->addWidget(m_pager, 1);
    m_upload = nullptr;
    if (m_phone) {
        auto* upload = new SourceSheetUploadButton(this);
        connect(upload, &QAbstractButton::clicked, m_tab, &SpaceDialogTabsLogic::onUploadAssets);
        col->addWidget(upload);
        m_upload = upload;
    }
}
