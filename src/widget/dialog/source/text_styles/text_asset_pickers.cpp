/*
 * Shows a column of tag buttons beside a stack of grids and hands the chosen preset or texture to
 * a callback. Each concrete picker asks for its tags while it is constructed; the answer gives the
 * stack one blank page per tag and selects the first. Selecting a tag for the first time calls
 * makePage, which finds or creates the list logic for that tag and wraps it in a grid. Cells are
 * built from the list's entries, so a download share stored there reaches the ring. A tap runs the
 * list's pick as a detached coroutine, and the callback runs only if that yields a result.
 */
#include "widget/dialog/source/text_styles/text_asset_pickers.h"

#include "common/api/api_asset_provider.h"
#include "common/api/api_service.h"
#include "common/base/get.h"
#include "common/base/task_guard.h"
#include "common/utils/string_util.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "widget/dynamic_box/dynamic_box_logic.h"
#include "widget/refresh/ui_list_builders.h"
#include "widget/ui_load_image.h"
#include "widget/ui_tap_area.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// A tag of the column: solid #F2F4F8 when selected, only while hovered or pressed otherwise.
class TextAssetTagButton : public UiTapText {
public:
    TextAssetTagButton(QString text, bool selected, double labelSize, bool mediumAlways,
                       std::function<void()> onTap)
        : UiTapText(std::move(text), selected, std::move(onTap)) {
        setObjectName(QStringLiteral("tagButton"));
        setProperty("selected", selected);
        // Hover events make Qt repaint the button as the pointer enters or leaves, which
        // paintEvent needs because it reads underMouse().
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        QFont f = font();
        // QFont accepts only pixel sizes above zero, so a size that rounds down to 0 is raised to
        // 1.
        f.setPixelSize(std::max(1, qRound(sp(labelSize))));
        f.setWeight(selected || mediumAlways ? QFont::Medium : QFont::Normal);
        setFont(f);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_selected || underMouse()) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xF2, 0xF4, 0xF8));
            p.drawRoundedRect(QRectF(rect()), W(4), W(4));
        }
        p.setPen(QColor(0x33, 0x33, 0x33));
        p.drawText(rect(), Qt::AlignCenter, fontMetrics().elidedText(m_text, Qt::ElideRight, width()));
    }
};

// A preset or texture cell: the picture, the current-texture border and the ring.
class TextAssetCell : public QWidget {
public:
    // The state passed in is fixed for the cell's lifetime, so a new share or a new current
    // texture shows only when the grid builds the cell again. An empty url adds no image and
    // leaves the plain grey tile.
    TextAssetCell(const QString& url, double radius, bool current, double progress, double ringSize)
        : m_radius(radius)
        , m_current(current)
        , m_progress(progress)
        , m_ring(ringSize) {
        setObjectName(QStringLiteral("assetCell"));
        setProperty("current", current);
        setProperty("progress", progress);
        if (!url.isEmpty()) {
            UiLoadImage::Args a;
            a.url = url;
            a.loadType = LoadType::network;
            a.fit = BoxFit::cover;
            a.radius = radius;
            auto* image = new UiLoadImage(a, this);
            // The image covers the whole cell, so it lets mouse events through to the widgets
            // beneath it.
            image->setAttribute(Qt::WA_TransparentForMouseEvents);
            auto* l = new QStackedLayout(this);
            l->setContentsMargins(0, 0, 0, 0);
            l->addWidget(image);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF7, 0xF8, 0xFA));
        p.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    }

public:
    // Called by the overlay with its own painter. A parent paints before its children, so a border
    // drawn in this cell's paintEvent would end up under the image.
    void paintOver(QPainter& p) const {
        p.setRenderHint(QPainter::Antialiasing);
        if (m_current) {
            const double w = W(1.5);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(ThemeConfig::primaryColor(), w));
            // The pen is centred on the outline, so moving it in by half the pen width keeps the
            // whole border inside the cell.
            p.drawRoundedRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), m_radius, m_radius);
        }
        if (textAssetRingShows(m_progress)) {
            const double stroke = W(2);
            const QPointF c = QRectF(rect()).center();
            // The path is smaller than the ring by one stroke, so the outer edge matches m_ring:
            // size 20 with stroke 2 gives a path 18 wide and 20 across outside.
            const QRectF r(c.x() - m_ring / 2 + stroke / 2, c.y() - m_ring / 2 + stroke / 2, m_ring - stroke,
                           m_ring - stroke);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(Qt::white, stroke));
            p.drawEllipse(r);
            p.setPen(QPen(ThemeConfig::primaryColor(), stroke, Qt::SolidLine, Qt::FlatCap));
            // Qt counts arc angles in sixteenths of a degree, from three o'clock and
            // counter-clockwise. The arc starts at the top (90 * 16) and the minus sign runs it
            // clockwise: a share of 0.25 spans -1440, a quarter turn ending at three o'clock.
            p.drawArc(r, 90 * 16, -int(m_progress * 360 * 16));
        }
    }

private:
    double m_radius;
    bool m_current;
    double m_progress;
    double m_ring;
};

// Draws the cell's border and ring above its picture.
class TextAssetCellOverlay : public QWidget {
public:
    // Must be created after the cell has added its image, so that raise() puts it on top. It is a
    // child of the cell and is deleted with it.
    explicit TextAssetCellOverlay(TextAssetCell* cell)
        : QWidget(cell)
        , m_cell(cell) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        cell->installEventFilter(this);
        setGeometry(cell->rect());
        raise();
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // The overlay is not in the cell's layout, so nothing else resizes it; without this it
        // would keep the size the cell had when it was built.
        if (e->type() == QEvent::Resize) {
            setGeometry(m_cell->rect());
            raise();
        }
        // Returning false lets the cell handle its own event as usual.
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        m_cell->paintOver(p);
    }

private:
    TextAssetCell* m_cell;
};

// Returns the list registered under this tag, calling make only when there is none. The new list
// is handed over to Get, so it isn't owned by the grid that shows it, and the views hold it
// through a QPointer.
template <class L> L* textAssetListFor(const QString& tag, std::function<std::unique_ptr<L>()> make) {
    if (L* found = Get::find<L>(tag))
        return found;
    return &Get::put<L>(make(), tag);
}

} // namespace

// ---- tag column and pages

TextAssetTagPicker::TextAssetTagPicker(DynamicBoxLogic* box, TextAssetPickerActions deps, double columnWidth,
                                       QSizeF buttonSize, double labelSize, QWidget* parent)
    : QWidget(parent)
    , m_deps(deps.withDefaults())
    , m_box(box)
    , m_columnWidth(columnWidth)
    , m_buttonSize(buttonSize)
    , m_labelSize(labelSize) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Wi(12));
    auto* column = new QWidget(this);
    column->setFixedWidth(Wi(m_columnWidth));
    m_column = new QVBoxLayout(column);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(Wi(12));
    row->addWidget(column);
    m_pages = new QStackedWidget(this);
    // The stretch of 1 gives the pages all the width that the fixed tag column leaves.
    row->addWidget(m_pages, 1);
}

// Both pickers call this once, from their constructors. The lambda captures nothing and takes what
// it needs as parameters, which are copied into the coroutine and so outlive this call.
void TextAssetTagPicker::loadTags(std::function<QCoro::Task<std::vector<TagEntity>>()> request) {
    QPointer<TextAssetTagPicker> self(this);
    auto run = [](QPointer<TextAssetTagPicker> self,
                  std::function<QCoro::Task<std::vector<TagEntity>>()> request) -> QCoro::Task<void> {
        QCoro::Task<std::vector<TagEntity>> asking = request();
        const std::vector<TagEntity> tags = co_await std::move(asking);
        // The picker may be destroyed while the request runs; self is then null and no member may
        // be touched.
        if (!self || tags.empty())
            co_return; // no tags: an empty column and no grid
        self->m_tags = QList<TagEntity>(tags.begin(), tags.end());
        self->m_selected = 0;
        // Must match m_tags in length before selectTag runs, because selectTag indexes it with a
        // tag index. A null entry means that the page is not made yet.
        self->m_made.assign(tags.size(), nullptr);
        // One blank per tag keeps stack indexes equal to tag indexes, though the real pages are
        // made later and in whatever order the user picks them.
        for (std::size_t i = 0; i < tags.size(); ++i)
            self->m_pages->addWidget(new QWidget);
        self->selectTag(0);
    };
    startDetached(run(self, std::move(request)), QStringLiteral("asset tags"));
}

// An index out of range is ignored, which covers calls before the tags have arrived, when m_tags
// is empty.
void TextAssetTagPicker::selectTag(int index) {
    if (index < 0 || index >= m_tags.size())
        return;
    m_selected = index;
    if (!m_made[std::size_t(index)]) {
        QWidget* made = makePage(m_tags[index].id.value_or(0));
        QWidget* placeholder = m_pages->widget(index);
        // Inserting first and removing afterwards keeps the other pages in place: for index 1,
        // [b0, b1, b2] becomes [b0, made, b1, b2] and then [b0, made, b2]. removeWidget does not
        // delete, so the blank is deleted separately.
        m_pages->insertWidget(index, made);
        m_pages->removeWidget(placeholder);
        placeholder->deleteLater();
        m_made[std::size_t(index)] = made;
    }
    m_pages->setCurrentIndex(index);
    rebuildColumn();
}

// Gives null for an index out of range and for a tag that has not been shown yet.
QWidget* TextAssetTagPicker::page(int index) const {
    return index >= 0 && index < int(m_made.size()) ? m_made[std::size_t(index)].data() : nullptr;
}

QList<QWidget*> TextAssetTagPicker::tagButtons() const {
    QList<QWidget*> out;
    // The closing stretch is a layout item without a widget, so it is skipped.
    for (int i = 0; i < m_column->count(); ++i)
        if (QWidget* w = m_column->itemAt(i)->widget())
            out << w;
    return out;
}

void TextAssetTagPicker::rebuildColumn() {
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    QPointer<TextAssetTagPicker> self(this);
    // The label size tells the pickers apart: textures use 13, so their labels are all medium
    // weight; presets use 14, so only the selected label is.
    const bool textures = m_labelSize < 14;
    for (int i = 0; i < m_tags.size(); ++i) {
        auto* b = new TextAssetTagButton(m_tags[i].name.value_or(QString()), i == m_selected, m_labelSize,
                                         textures, [self, i] {
                                             if (self)
                                                 self->selectTag(i);
                                         });
        b->setFixedSize(Wi(m_buttonSize.width()), Wi(m_buttonSize.height()));
        m_column->addWidget(b);
    }
    m_column->addStretch(1);
}

// ---- presets

TextStylesWidget::TextStylesWidget(DynamicBoxLogic* box, std::function<void(const TextWidget&)> onSelected,
                                   TextAssetPickerActions deps, QWidget* parent)
    : TextAssetTagPicker(box, std::move(deps), 56, QSizeF(56, 32), 14, parent)
    , m_onSelected(std::move(onSelected)) {
    // Runs in this constructor's body, when m_onSelected is set and makePage resolves to this
    // class, so an answer that comes at once can already build a page.
    loadTags([] { return api::call(&ApiAssetProvider::getPresetTextEffectTags); });
}

QWidget* TextStylesWidget::makePage(qint64 tagId) {
    const TextAssetPickerActions d = m_deps;
    auto* list = textAssetListFor<TextStylesListViewLogic>(
        QString::number(tagId), [tagId, d] { return std::make_unique<TextStylesListViewLogic>(tagId, d); });
    // Made without a parent; the stack takes ownership when selectTag inserts it.
    return new TextStylesListView(list, m_onSelected);
}

// Null until the tag has been selected once, because its page does not exist before that.
TextStylesListViewLogic* TextStylesWidget::listOf(int tagIndex) const {
    auto* v = qobject_cast<TextStylesListView*>(page(tagIndex));
    return v ? v->logic() : nullptr;
}

using TextStylesGrid = UiRefreshPagingView<AssetsEntity, TextStylesListViewLogic>;

TextStylesListView::TextStylesListView(TextStylesListViewLogic* list,
                                       std::function<void(const TextWidget&)> onSelected, QWidget* parent)
    : QWidget(parent)
    , m_list(list) {
    auto* layout = new QStackedLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    TextStylesGrid::Config cfg;
    cfg.kind = TextStylesGrid::Kind::grid;
    cfg.crossAxisCount = 6;
    cfg.crossAxisSpacing = W(16);
    cfg.mainAxisSpacing = W(16);
    cfg.childAspectRatio = 1;
    cfg.showEmpty = false;
    cfg.enablePullDown = false;
    cfg.itemBuilder = [](const AssetsEntity& a, int) -> QWidget* {
        auto* cell = new TextAssetCell(a.fileUrl ? StringUtil::oss(*a.fileUrl) : QString(), W(8), false,
                                       a.downloadProgress, W(20));
        // The cell owns the overlay as its parent, so the pointer need not be kept.
        new TextAssetCellOverlay(cell);
        return cell;
    };
    QPointer<TextStylesListViewLogic> guard(list);
    // Captures the list and a copy of the callback, not the view, so a pick under way does not
    // depend on this widget.
    cfg.onItemClick = [guard, onSelected](const AssetsEntity&, int index) {
        if (!guard)
            return;
        auto run = [](QPointer<TextStylesListViewLogic> l, int index,
                      std::function<void(const TextWidget&)> onSelected) -> QCoro::Task<void> {
            QCoro::Task<std::optional<TextWidget>> picking = l->pick(index);
            const std::optional<TextWidget> style = co_await std::move(picking);
            if (style && onSelected)
                onSelected(*style);
        };
        startDetached(run(guard, index, onSelected), QStringLiteral("preset pick"));
    };
    m_view = new TextStylesGrid(list, std::move(cfg));
    layout->addWidget(m_view);
}

// The cast holds because the constructor stores nothing but a TextStylesGrid in m_view.
UiLazyItemsView* TextStylesListView::itemsView() const {
    return static_cast<TextStylesGrid*>(m_view)->itemsView();
}

// Runs each time the page comes to the front of the stack, not just the first time. The list may
// be gone by then, hence the check.
void TextStylesListView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (m_list)
        m_list->markReady();
}

// ---- textures

TextTextureWidget::TextTextureWidget(DynamicBoxLogic* box, bool isFill,
                                     std::function<void(const AssetsEntity&)> onSelected,
                                     TextAssetPickerActions deps, QWidget* parent)
    : TextAssetTagPicker(box, std::move(deps), 48, QSizeF(48, 26), 13, parent)
    , m_isFill(isFill)
    , m_onSelected(std::move(onSelected)) {
    loadTags([] { return api::call(&ApiAssetProvider::getTextureTags); });
}

QWidget* TextTextureWidget::makePage(qint64 tagId) {
    const TextAssetPickerActions d = m_deps;
    // The box may be destroyed before the list is made; the list then receives null and marks no
    // texture as current.
    QPointer<DynamicBoxLogic> box(m_box);
    const bool fill = m_isFill;
    auto* list = textAssetListFor<TextTextureListViewLogic>(QString::number(tagId), [tagId, fill, box, d] {
        return std::make_unique<TextTextureListViewLogic>(tagId, fill, box.data(), d);
    });
    return new TextTextureListView(list, m_onSelected);
}

TextTextureListViewLogic* TextTextureWidget::listOf(int tagIndex) const {
    auto* v = qobject_cast<TextTextureListView*>(page(tagIndex));
    return v ? v->logic() : nullptr;
}

using TextTextureGrid = UiRefreshPagingView<AssetsEntity, TextTextureListViewLogic>;

TextTextureListView::TextTextureListView(TextTextureListViewLogic* list,
                                         std::function<void(const AssetsEntity&)> onSelected, QWidget* parent)
    : QWidget(parent)
    , m_list(list) {
    auto* layout = new QStackedLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Must come before the grid is created, because the cells ask isCurrent, which compares
    // against the selection taken here.
    list->takeSelection();
    TextTextureGrid::Config cfg;
    cfg.kind = TextTextureGrid::Kind::grid;
    cfg.crossAxisCount = 5;
    cfg.crossAxisSpacing = W(5);
    cfg.mainAxisSpacing = W(9);
    cfg.childAspectRatio = 1;
    cfg.showEmpty = false;
    cfg.enablePullDown = false;
    QPointer<TextTextureListViewLogic> guard(list);
    cfg.itemBuilder = [guard](const AssetsEntity& a, int) -> QWidget* {
        const QString url = StringUtil::thumbnailWFix(StringUtil::oss(a.fileUrl.value_or(QString())), W(26));
        // isCurrent is given the asset itself, so it compares the stored fileUrl and not the
        // thumbnail address built above.
        auto* cell = new TextAssetCell(url, W(4), guard && guard->isCurrent(a), a.downloadProgress, W(16));
        new TextAssetCellOverlay(cell);
        return cell;
    };
    cfg.onItemClick = [guard, onSelected](const AssetsEntity&, int index) {
        if (!guard)
            return;
        auto run = [](QPointer<TextTextureListViewLogic> l, int index,
                      std::function<void(const AssetsEntity&)> onSelected) -> QCoro::Task<void> {
            QCoro::Task<std::optional<AssetsEntity>> picking = l->pick(index);
            const std::optional<AssetsEntity> asset = co_await std::move(picking);
            // An empty result means the tap was refused or the download failed; the callback is
            // then not called.
            if (asset && onSelected)
                onSelected(*asset);
        };
        startDetached(run(guard, index, onSelected), QStringLiteral("texture pick"));
    };
    m_view = new TextTextureGrid(list, std::move(cfg));
    layout->addWidget(m_view);
}

UiLazyItemsView* TextTextureListView::itemsView() const {
    return static_cast<TextTextureGrid*>(m_view)->itemsView();
}

void TextTextureListView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (m_list)
        m_list->markReady();
}
