/*
 * Shows cloud materials under tag chips, with one page for each tag, and passes a picked one on to
 * the editor's logic. AddCloudSourceLogic holds the state; its updates and changes of the selected
 * index both end in build(), which remakes the strip of chips and selects the page. A click in a
 * grid starts a download through the page's own controller, and the resulting asset goes to
 * addImage. A click on a collection card goes to openCollection, and the back button to the
 * logic's back. Pages live as long as the tab view, which goes when the state has no
 * tabController.
 */
#include "page/module/vuvorozo/desktop/add_cloud_source_widget.h"

#include "common/utils/string_util.h"
#include "page/module/vuvorozo/logic/vuvo_rozo_desktop_logic_mixin.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_text_styles.h"
#include "widget/extend_wrap/custom_wrap.h"
#include "widget/refresh/ui_list_builders.h"
#include "widget/ui_label.h"
#include "widget/ui_load_image.h"
#include "widget/ui_picture_cache.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

// Q_INIT_RESOURCE has to stand in a function outside any namespace, so this one is static rather
// than part of the anonymous namespace below. It registers the compiled-in files even when they
// are linked from a static library.
static void initCloudSourceAssets() {
    Q_INIT_RESOURCE(source_assets);
}

namespace {
using MaterialGridView = UiRefreshPagingView<SourceEntity, SourceListViewLogic>;
using CollectionListView = UiRefreshPagingView<SourceCollectionsEntity, GroupListLogic>;

QImage cloudSvgImage(const QString& path, QSizeF size, double dpr) {
    // The picture is rendered in device pixels, rounded up so that it never falls short: 18 units
    // at a ratio of 1.25 are 22.5, so 23 pixels.
    return UiPictureCache::svg(path, QSize(qCeil(size.width() * dpr), qCeil(size.height() * dpr)), {}, dpr);
}

// A tag chip: its gradient and the name in white.
class CloudChip : public QAbstractButton {
public:
    CloudChip(const QString& text, std::pair<QColor, QColor> colours, QWidget* parent = nullptr)
        : QAbstractButton(parent)
        , m_colours(std::move(colours)) {
        setText(text);
        setObjectName(QStringLiteral("cloudChip"));
        setCursor(Qt::PointingHandCursor);
        QFont f = UiTextStyles::textWhite13Style().toFont(font());
        setFont(f);
        // Measured with the font that is also set on the chip, so the name fits; the text is
        // centred, which leaves 12 units on each side.
        setFixedSize(QFontMetrics(f).horizontalAdvance(text) + Wi(24), Wi(28));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, m_colours.first);
        g.setColorAt(1, m_colours.second);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(rect()), W(6), W(6));
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    std::pair<QColor, QColor> m_colours;
};

// What lies over a material's picture: the download mark until it is cached, the ring meanwhile.
class CloudMarks : public QWidget {
public:
    // The material is held by value, so the marks show its state at construction; later progress
    // needs a new cell.
    CloudMarks(const SourceEntity& m, QWidget* parent)
        : QWidget(parent)
        , m_material(m) {
        // Clicks must fall through to what lies below, or the marks, which cover the whole
        // picture, would swallow them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (!m_material.isDownloaded) {
            const double side = W(14);
            p.drawImage(QPointF(width() - side - W(4), W(4)),
                        cloudSvgImage(QStringLiteral("assets/images/svg/card/icon_download2.svg"),
                                      QSizeF(side, side), devicePixelRatioF()));
        }
        const double progress = m_material.downloadProgress;
        // Neither an unstarted download (0) nor a finished one (1) has a ring.
        if (progress > 0 && progress < 1) {
            const double d = W(16);
            const double stroke = W(2);
            // The stroke is centred on the rectangle's outline, so the rectangle is one stroke
            // smaller than the ring: 14 for a ring of 16 with a stroke of 2.
            const QRectF r((width() - d) / 2 + stroke / 2, (height() - d) / 2 + stroke / 2, d - stroke,
                           d - stroke);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(Qt::white, stroke));
            p.drawEllipse(r);
            p.setPen(QPen(ThemeConfig::primaryColor(), stroke, Qt::SolidLine, Qt::FlatCap));
            // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. The
            // start at 90 degrees is the top and the negative span runs clockwise: a progress of
            // 0.25 gives -1440, a quarter turn.
            p.drawArc(r, 90 * 16, -int(progress * 360 * 16));
        }
    }

private:
    SourceEntity m_material;
};

// A collection card: the background cover in a 134 box left, main over element right.
class CollectionCard : public QWidget {
public:
    explicit CollectionCard(const SourceCollectionsEntity& c, QWidget* parent = nullptr)
        : QWidget(parent) {
        setObjectName(QStringLiteral("collectionCard"));
        setFixedHeight(Wi(134));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(Wi(2));
        // A collection without covers gets an empty set, so the card keeps its layout with three
        // pictures that have no address.
        const MaterialCovers covers = c.materialCovers.value_or(MaterialCovers{});
        // The width given here is that of the requested thumbnail, not of the widget, whose size
        // comes from the layout.
        auto cover = [this](const std::optional<SourceEntity>& m, double width) {
            UiLoadImage::Args a;
            const QString path = m ? m->fileUrl.value_or(QString()) : QString();
            a.url = path.isEmpty() ? QString() : StringUtil::thumbnailWFix(StringUtil::oss(path), width);
            a.loadType = LoadType::network;
            a.fit = BoxFit::contain;
            auto* img = new UiLoadImage(a, this);
            img->setAttribute(Qt::WA_TransparentForMouseEvents);
            return img;
        };
        UiLoadImage* background = cover(covers.background, 134);
        background->setFixedSize(Wi(134), Wi(134));
        row->addWidget(background);
        auto* right = new QVBoxLayout;
        right->setSpacing(Wi(2));
        // Equal stretch halves the column: 134 less the gap of 2 leaves 66 for each picture, the
        // same figure as the thumbnail width asked for.
        right->addWidget(cover(covers.main, 66), 1);
        right->addWidget(cover(covers.element, 66), 1);
        row->addLayout(right, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF5, 0xF6, 0xF8));
        p.drawRoundedRect(QRectF(rect()), W(6), W(6));
    }
};
} // namespace

// ---- material cell

SourceMaterialCell::SourceMaterialCell(const SourceEntity& material, QWidget* parent)
    : QWidget(parent)
    , m_material(material) {
    setObjectName(QStringLiteral("materialCell"));
    UiLoadImage::Args a;
    const QString path = material.fileUrl.value_or(QString());
    // A material without a file keeps an empty address instead of having a thumbnail address built
    // from nothing.
    a.url = path.isEmpty() ? QString() : StringUtil::thumbnailWFix(StringUtil::oss(path), 64);
    a.loadType = LoadType::network;
    a.fit = BoxFit::contain;
    auto* layout = new QStackedLayout(this);
    layout->setContentsMargins(Wi(6), Wi(6), Wi(6), Wi(6));
    auto* img = new UiLoadImage(a, this);
    img->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(img);
    // the marks lie over the picture
    auto* marks = new CloudMarks(material, this);
    // The default mode would show the current widget alone; here picture and marks must be visible
    // together.
    layout->setStackingMode(QStackedLayout::StackAll);
    layout->addWidget(marks);
    // The picture was added first and is the layout's current widget, and widgets added later are
    // put below it; without this call the marks would be hidden behind it.
    marks->raise();
}

void SourceMaterialCell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF5, 0xF6, 0xF8));
    p.drawRoundedRect(QRectF(rect()), W(6), W(6));
}

// ---- grid of one tag

SourceListViewDesktop::SourceListViewDesktop(QString type, std::optional<qint64> collectionId,
                                             std::shared_ptr<const CloudSourceActions> deps,
                                             std::function<void(const AssetsEntity&)> onAsset,
                                             Get::Scope* scope, QWidget* parent)
    : QWidget(parent)
    , m_onAsset(std::move(onAsset)) {
    setObjectName(QStringLiteral("materialGrid"));
    auto* layout = new QStackedLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Worked out before type is moved into the controller below; afterwards the string could be
    // empty. The tag is made from type and collection, so that grids for different ones are
    // registered apart.
    const QString tag = SourceListViewLogic::registryTag(type, collectionId);
    m_list = &Get::put<SourceListViewLogic>(
        std::make_unique<SourceListViewLogic>(std::move(type), collectionId, std::move(deps)), tag, scope);
    MaterialGridView::Config cfg;
    cfg.kind = MaterialGridView::Kind::grid;
    cfg.crossAxisCount = 3;
    cfg.crossAxisSpacing = W(8);
    cfg.mainAxisSpacing = W(8);
    cfg.childAspectRatio = 1;
    cfg.padding = QMarginsF(W(12), W(8), W(12), W(12));
    cfg.background = Qt::white;
    cfg.itemBuilder = [](const SourceEntity& m, int) -> QWidget* { return new SourceMaterialCell(m); };
    // The click handler belongs to the view, so it holds the grid weakly and does nothing once the
    // grid is gone.
    QPointer<SourceListViewDesktop> self(this);
    cfg.onItemClick = [self](const SourceEntity&, int index) {
        if (self)
            self->tapItem(index);
    };
    auto* view = new MaterialGridView(m_list.data(), std::move(cfg));
    // Kept under a more general type; itemsView casts it back, which is right as long as nothing
    // but a MaterialGridView is stored here.
    m_view = view;
    layout->addWidget(view);
}

// The controller was registered by the constructor, so the page takes it out again when it goes,
// unless it is already gone.
SourceListViewDesktop::~SourceListViewDesktop() {
    if (m_list)
        Get::removeInstance(m_list.data());
}

UiLazyItemsView* SourceListViewDesktop::itemsView() const {
    auto* view = static_cast<MaterialGridView*>(m_view.data());
    return view ? view->itemsView() : nullptr;
}

// The index comes from the view, so it is checked against the controller's present list before
// use. m_onAsset goes along with the download to receive the asset.
void SourceListViewDesktop::tapItem(int index) {
    if (!m_list)
        return;
    const QList<SourceEntity>& items = m_list->pagingState().list.value();
    if (index < 0 || index >= items.size())
        return;
    m_list->download(items.at(index), index, m_onAsset);
}

// The tab view shows one page at a time, so a controller is marked ready when its tab is opened,
// not when the page is made. The call is repeated at every later show.
void SourceListViewDesktop::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (m_list)
        m_list->markReady();
}

// ---- collections

GroupListViewDesktop::GroupListViewDesktop(std::shared_ptr<const CloudSourceActions> deps,
                                           std::function<void(const SourceCollectionsEntity&)> onOpen,
                                           Get::Scope* scope, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("collectionList"));
    auto* layout = new QStackedLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // a new controller each time the view is made
    m_list = &Get::put<GroupListLogic>(std::make_unique<GroupListLogic>(std::move(deps)), {}, scope);
    CollectionListView::Config cfg;
    cfg.kind = CollectionListView::Kind::list;
    cfg.padding = QMarginsF(W(12), W(8), W(12), W(12));
    cfg.background = Qt::white;
    cfg.itemBuilder = [](const SourceCollectionsEntity& c, int) -> QWidget* { return new CollectionCard(c); };
    // The gap is a widget of its own between two cards, so the cards keep their fixed height.
    cfg.separatorBuilder = [](const SourceCollectionsEntity&, int) -> QWidget* {
        auto* gap = new QWidget;
        gap->setFixedHeight(Wi(10));
        return gap;
    };
    // The handler owns a copy of onOpen and needs nothing of this widget.
    cfg.onItemClick = [onOpen](const SourceCollectionsEntity& c, int) {
        if (onOpen)
            onOpen(c);
    };
    layout->addWidget(new CollectionListView(m_list.data(), std::move(cfg)));
}

// As in the grids, the controller is marked ready at each show of the page.
void GroupListViewDesktop::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (m_list)
        m_list->markReady();
}

// ---- panel

AddCloudSourceWidget::AddCloudSourceWidget(VuvoRozoDesktopLogicMixin& editor,
                                           std::shared_ptr<const CloudSourceActions> deps, QWidget* parent)
    : QWidget(parent) {
    // Comes before the first build, which may already draw icons from these resources.
    initCloudSourceAssets();
    setObjectName(QStringLiteral("addCloudSourceWidget"));
    // The scope is kept because pages are made in later builds too, from signals, when another
    // scope may be the current one; they must still register their controllers in this one.
    m_scope = Get::currentScopeHandle();
    m_logic = new AddCloudSourceLogic(&editor, std::move(deps), this);
    m_col = new QVBoxLayout(this);
    m_col->setContentsMargins(0, Wi(12), 0, 0);
    m_col->setSpacing(0);
    // The logic reports through two channels, its updated signal and the observable index, and
    // either may ask for a rebuild.
    connect(m_logic.data(), &Logic::updated, this, [this] { build(); });
    m_logic->state.selectedIndex.listen(this, [this] { build(); });
    build();
    // Started after the listeners are connected and the first build is done, so an update caused
    // by the tags arriving is not missed.
    startDetached(m_logic->getClass(), QStringLiteral("material tags"));
}

QStringList AddCloudSourceWidget::chipTexts() const {
    QStringList out;
    for (QAbstractButton* c : m_chips)
        out << c->text();
    return out;
}

// Takes the same way as a click on the chip itself, without needing the button.
void AddCloudSourceWidget::clickChip(int index) {
    if (m_logic)
        m_logic->clickChip(index);
}

// Empty as long as no heading has been built.
QString AddCloudSourceWidget::headingText() const {
    auto* l = qobject_cast<QLabel*>(m_heading.data());
    return l ? l->text() : QString();
}

int AddCloudSourceWidget::pageCount() const {
    return m_stack ? m_stack->count() : 0;
}

QWidget* AddCloudSourceWidget::page(int index) const {
    return m_stack ? m_stack->widget(index) : nullptr;
}

// Two parts with different lifetimes: the strip on top is remade at each call, while the tab view
// stays, with its pages and their scroll positions, until a call finds no tabController. A changed
// collectionId or tag list therefore reaches the pages only after such a call in between.
void AddCloudSourceWidget::build() {
    if (!m_logic)
        return;
    const AddCloudSourceState& s = m_logic->state;
    // a chip or the back button may be the sender: the old parts go once its click is over
    if (m_top) {
        // Hidden at once, because deleteLater leaves the old strip in place until control returns
        // to the event loop, and it would be laid out beside the new one.
        m_top->hide();
        m_top->deleteLater();
        m_top = nullptr;
    }
    // The chips are children of the strip just given up, so the pointers must not outlive it.
    m_chips.clear();
    if (!s.tabController) {
        if (m_stack) {
            m_stack->hide();
            m_stack->deleteLater(); // every grid goes with its tab view
            m_stack = nullptr;
        }
        return;
    }
    // A weak pointer for the lambdas below, which may be called after the logic has gone.
    QPointer<AddCloudSourceLogic> logic(m_logic);
    auto* top = new QWidget(this);
    auto* col = new QVBoxLayout(top);
    col->setContentsMargins(Wi(12), 0, Wi(12), Wi(6));
    col->setSpacing(Wi(10));
    // Title and back button exist only inside a collection.
    if (s.collectionId) {
        auto* header = new QWidget(top);
        auto* row = new QHBoxLayout(header);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(Wi(6));
        auto* back = new QPushButton(header);
        back->setObjectName(QStringLiteral("cloudBack"));
        back->setFlat(true);
        back->setCursor(Qt::PointingHandCursor);
        back->setIcon(
            QIcon(QPixmap::fromImage(cloudSvgImage(QStringLiteral("assets/images/svg/card/icon_back.svg"),
                                                   QSizeF(W(18), W(18)), devicePixelRatioF()))));
        back->setIconSize(QSize(Wi(18), Wi(18)));
        back->setFixedSize(Wi(24), Wi(24));
        // With the logic as receiver, Qt drops the connection by itself when the logic is
        // destroyed.
        connect(back, &QAbstractButton::clicked, logic, &AddCloudSourceLogic::back);
        row->addWidget(back);
        auto* title = new UiLabel(s.title, UiTextStyles::textBlack15MediumStyle(), header);
        title->setTextFormat(Qt::PlainText);
        title->setObjectName(QStringLiteral("cloudTitle"));
        row->addWidget(title, 1);
        col->addWidget(header);
        m_back = back;
    }
    auto* chips = new QWidget(top);
    auto* flow = new CustomWrap(std::nullopt, W(8), W(8), chips);
    flow->setContentsMargins(0, 0, 0, 0);
    // Fetched once for chips and new pages alike, so that index i means the same tag in both.
    const QList<TagEntity> shown = m_logic->shownTags();
    for (int i = 0; i < shown.size(); ++i) {
        // The gradient follows the chip's position, not its tag; a tag without a name gives a chip
        // with padding only.
        auto* chip =
            new CloudChip(shown.at(i).name.value_or(QString()), AddCloudSourceLogic::chipGradient(i), chips);
        connect(chip, &QAbstractButton::clicked, this, [logic, i] {
            if (logic)
                logic->clickChip(i);
        });
        flow->addWidget(chip);
        m_chips << chip;
    }
    col->addWidget(chips);
    auto* line = new QLabel(top);
    line->setFixedHeight(Wi(2));
    // The line is drawn 300 units wide and then stretched to the strip's width.
    line->setScaledContents(true);
    line->setPixmap(
        QPixmap::fromImage(cloudSvgImage(QStringLiteral("assets/images/svg/card/desktop/types_line.svg"),
                                         QSizeF(W(300), W(2)), devicePixelRatioF())));
    col->addWidget(line);
    auto* heading = new UiLabel(m_logic->heading(), UiTextStyles::textBlack15MediumStyle(), top);
    heading->setTextFormat(Qt::PlainText);
    heading->setObjectName(QStringLiteral("cloudHeading"));
    col->addWidget(heading);
    m_heading = heading;
    // Index 0 puts the new strip above the tab view, which is already in the column on every
    // rebuild after the first.
    m_col->insertWidget(0, top);
    m_top = top;

    if (!m_stack) {
        // a new tab view: every page made afresh for the tabs shown now
        auto* stack = new QStackedWidget(this);
        stack->setObjectName(QStringLiteral("cloudTabs"));
        const std::shared_ptr<const CloudSourceActions> deps = m_logic->deps();
        auto onAsset = [logic](const AssetsEntity& asset) {
            if (logic)
                logic->addImage(asset);
        };
        for (int i = 0; i < shown.size(); ++i) {
            // Outside a collection the first tab lists the collections; all other tabs, and every
            // tab inside a collection, are material grids.
            if (!s.collectionId && i == 0) {
                stack->addWidget(new GroupListViewDesktop(
                    deps,
                    [logic](const SourceCollectionsEntity& c) {
                        if (logic)
                            logic->openCollection(c);
                    },
                    m_scope.get()));
                continue;
            }
            // A tag without a value asks for an empty type. Inside a collection its id narrows
            // each grid.
            stack->addWidget(new SourceListViewDesktop(shown.at(i).value.value_or(QString()), s.collectionId,
                                                       deps, onAsset, m_scope.get()));
        }
        m_col->addWidget(stack, 1);
        m_stack = stack;
    }
    // Keeps the index within the pages at hand: 5 with three pages selects page 2. The inner max
    // holds the upper bound at 0 when there are no pages, as std::clamp requires it not to be
    // below the lower one.
    m_stack->setCurrentIndex(std::clamp(*s.tabController, 0, std::max(0, m_stack->count() - 1)));
}
