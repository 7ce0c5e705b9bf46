/*
 * Lays out the preview page as a row of statistics cards, a row of tabs and a grid of saved works.
 * The page takes its figures, titles and selected tab from the controller's state, and passes taps
 * back to it through selectTab() and toSpaceDetail(). The two upper rows are sections filled by
 * their own builders, whereas the grid is kept under a key. The small widgets here take their
 * content at construction and do not change it, so new data needs new widgets.
 */
#include "page/tabbar/tabbar_home/desktop/user_space_preview_desktop/user_space_preview_desktop_page.h"

#include "common/utils/int_extension.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_text_styles.h"
#include "widget/painted_widget.h"
#include "widget/refresh/ui_list_builders.h"
#include "widget/ui_label.h"
#include "widget/ui_load_image.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
// The outline over an item (drawn above the picture).
PaintedWidget* itemOutline(QWidget* parent) {
    auto* outline = new PaintedWidget(
        [](QPainter& p, const QRectF& r) {
            p.setPen(QPen(QColor(0xD5, 0xD5, 0xDA), 1));
            p.setBrush(Qt::NoBrush);
            // A pen one unit wide is centred on its path; the half-unit inset keeps the whole line
            // inside the widget instead of cutting its outer half.
            p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), W(6), W(6));
        },
        parent);
    // The outline covers the whole item and would otherwise take its clicks.
    outline->setAttribute(Qt::WA_TransparentForMouseEvents);
    outline->setObjectName(QStringLiteral("outline"));
    return outline;
}

// The owner's id on 40 % black, the item's top corners rounded.
class UserIdStrip : public UiLabel {
public:
    UserIdStrip(const QString& text, QWidget* parent)
        : UiLabel(text, UiTextStyles::textWhite12Style(), parent) {
        // a user id is shown as it came, never as markup
        setTextFormat(Qt::PlainText);
        setObjectName(QStringLiteral("userIdStrip"));
        setContentsMargins(Wi(8), 0, Wi(8), 0);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        {
            // The inner scope ends this painter before the label's own paintEvent runs, since a
            // widget can have just one active painter.
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            const double r = W(6);
            QPainterPath strip;
            // Makes the shape one radius taller than the strip and cuts the excess off, leaving
            // round corners at the top and square ones at the bottom. With a height of 30 and a
            // radius of 6, the lower curves lie between 30 and 36, outside the clip.
            strip.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, r), r, r);
            QPainterPath clip;
            clip.addRect(QRectF(rect()));
            // Alpha 102 of 255 is the 40 %.
            p.fillPath(strip.intersected(clip), QColor(0, 0, 0, 102));
        }
        UiLabel::paintEvent(e);
    }
};

// One saved work of the grid: its thumbnail in an outline, the owner's id on a strip on top.
class SpacePreviewItem : public QWidget {
public:
    explicit SpacePreviewItem(const SpaceEntity& item, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_ratio(UserSpacePreviewDesktopLogic::aspectRatio(item)) {
        setObjectName(QStringLiteral("spacePreviewItem"));
        UiLoadImage::Args a;
        a.url = UserSpacePreviewDesktopLogic::thumbnailUrl(item);
        a.loadType = LoadType::network;
        a.fit = BoxFit::cover;
        a.radius = W(6);
        a.width = std::numeric_limits<double>::infinity();
        a.height = std::numeric_limits<double>::infinity();
        // Picture, strip and outline are created in stacking order: later siblings are drawn above
        // earlier ones.
        m_image = new UiLoadImage(a, this);
        m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A work without an owner id shows the prefix alone.
        m_strip = new UserIdStrip(
            QStringLiteral("用户ID：") + (item.userId ? QString::number(*item.userId) : QString()), this);
        m_outline = itemOutline(this);
    }

    bool hasHeightForWidth() const override { return true; }
    // Keeps the work's proportions at the column's width: width 187 and ratio 1.333 give 249.
    // Before a width is known, the design column stands in, and the result never drops below 1, so
    // the item cannot collapse.
    int heightForWidth(int width) const override {
        return qMax(
            1, qRound(width > 0 ? width * m_ratio : W(UserSpacePreviewDesktopLogic::kItemWidth) * m_ratio));
    }
    QSize sizeHint() const override {
        return QSize(Wi(UserSpacePreviewDesktopLogic::kItemWidth),
                     heightForWidth(Wi(UserSpacePreviewDesktopLogic::kItemWidth)));
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        // The children are in no layout, so their geometry has to be set on each resize.
        m_image->setGeometry(rect());
        m_strip->setGeometry(0, 0, width(), Wi(30));
        m_outline->setGeometry(rect());
    }

private:
    double m_ratio;
    UiLoadImage* m_image;
    UiLabel* m_strip;
    PaintedWidget* m_outline;
};

// A text tab with an underline when selected. The selection is fixed at construction, so
// buildTabs() makes new buttons to show a different one.
class TabButton : public QWidget {
public:
    TabButton(const QString& title, bool selected, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent)
        , m_selected(selected)
        , m_onTap(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
        auto* l = new QHBoxLayout(this);
        l->setContentsMargins(Wi(12), 0, Wi(12), 0);
        auto* label = new UiLabel(
            title, selected ? UiTextStyles::textBlack16MediumStyle() : UiTextStyles::text66666aAnd14Style(),
            this);
        // Lets the release reach this widget, where the tap is handled.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->addWidget(label);
        setObjectName(title);
    }
    // Separate from the mouse handler, so a tap can also be triggered from code.
    void tap() {
        if (m_onTap)
            m_onTap();
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Releasing outside the button cancels the tap.
        if (rect().contains(e->position().toPoint()))
            tap();
    }
    void paintEvent(QPaintEvent*) override {
        if (!m_selected)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ThemeConfig::primaryColor(), W(3), Qt::SolidLine, Qt::RoundCap));
        const double w = W(16);
        const double y = height() - W(10);
        // Centres the line under the title: with a width of 80 and a line of 16 it runs from 32 to
        // 48, and the round caps extend a little past both ends.
        p.drawLine(QPointF((width() - w) / 2, y), QPointF((width() + w) / 2, y));
    }

private:
    bool m_selected;
    std::function<void()> m_onTap;
};

QWidget* statsHalf(const QString& label, const QString& value, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Wi(4));
    // Equal stretches above and below keep the label and value vertically centred as a pair.
    col->addStretch(1);
    col->addWidget(new UiLabel(label, UiTextStyles::text959595And12Style(), w), 0, Qt::AlignHCenter);
    auto* v = new UiLabel(value, UiTextStyles::textBlack18MediumStyle(), w);
    // Named after its label, so a figure can be found by what it counts.
    v->setObjectName(label);
    col->addWidget(v, 0, Qt::AlignHCenter);
    col->addStretch(1);
    return w;
}

} // namespace

UserSpacePreviewDesktopPage::UserSpacePreviewDesktopPage(QWidget* parent)
    : UserSpacePreviewDesktopPage(
          [] {
              // Reuses a registered controller, so a page opened again finds the earlier search
              // and tab; otherwise a new one is registered.
              if (auto* found = Get::find<UserSpacePreviewDesktopLogic>())
                  return found;
              return &Get::put<UserSpacePreviewDesktopLogic>(
                  std::make_unique<UserSpacePreviewDesktopLogic>());
          }(),
          parent) {}

UserSpacePreviewDesktopPage::UserSpacePreviewDesktopPage(UserSpacePreviewDesktopLogic* logic, QWidget* parent)
    : Page(parent)
    , m_logic(logic) {
    // The same string as the value of this page's entry in the admin menu group.
    setObjectName(QStringLiteral("space_preview"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setLogic(logic);
}

QList<QWidget*> UserSpacePreviewDesktopPage::tabButtons() const {
    QList<QWidget*> out;
    for (const auto& t : m_tabs)
        out << t.data();
    return out;
}

void UserSpacePreviewDesktopPage::build() {
    // The builders below read the controller's state without checking it, so nothing is built when
    // it is gone.
    if (!m_logic)
        return;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(section(QStringLiteral("stats"), this, [this](QWidget* host) { buildStats(host); }));
    col->addWidget(section(QStringLiteral("tabs"), this, [this](QWidget* host) { buildTabs(host); }));
    // made again only when the scale changes, so it keeps its scroll position
    const QString gridKey = QStringLiteral("grid@%1").arg(W(1000), 0, 'f', 3);
    m_grid = keep(gridKey, this, [this](QWidget*) -> QWidget* {
        using View = UiRefreshPagingView<SpaceEntity, UserSpacePreviewDesktopLogic>;
        View::Config cfg;
        cfg.kind = View::Kind::grid;
        cfg.crossAxisCount = 5;
        cfg.isWaterfall = true;
        cfg.crossAxisSpacing = W(22);
        cfg.mainAxisSpacing = W(22);
        cfg.enablePullDown = false;
        cfg.padding = QMarginsF(W(18), W(4), W(18), W(20));
        cfg.background = Qt::white;
        cfg.itemBuilder = [](const SpaceEntity& item, int) -> QWidget* { return new SpacePreviewItem(item); };
        // The click handler is stored in the grid and may outlast the controller, hence the
        // guarded pointer.
        QPointer<UserSpacePreviewDesktopLogic> logic(m_logic);
        cfg.onItemClick = [logic](const SpaceEntity& item, int) {
            if (logic)
                logic->toSpaceDetail(item);
        };
        auto* view = new View(m_logic.data(), std::move(cfg));
        view->setObjectName(QStringLiteral("spacePreviewGrid"));
        return view;
    });
    // Takes the height left over by the two fixed-height rows.
    col->addWidget(m_grid, 1);
}

void UserSpacePreviewDesktopPage::buildStats(QWidget* host) {
    host->setObjectName(QStringLiteral("statsRow"));
    // Card height 82 plus the top margin of 20 set below; change them together.
    host->setFixedHeight(Wi(82 + 20));
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(Wi(18), Wi(20), Wi(18), 0);
    row->setSpacing(Wi(22));
    // Until statistics have arrived, an empty entity is used and the figures show as 0.
    const StatsEntity s = m_logic->state().statsEntity.value_or(StatsEntity{});
    struct Card {
        const char* countLabel;
        std::optional<qint64> count;
        const char* sizeLabel;
        std::optional<qint64> size;
    };
    const Card cards[] = {
        {"草稿数量", s.templateCount, "草稿大小", s.templateSize},
        {"卡片数量", s.cardCount, "卡片大小", s.cardSize},
        {"歌单数量", s.songCount, "歌单大小", s.songSize},
        {"海报数量", s.posterCount, "海报大小", s.posterSize},
    };
    for (const Card& c : cards) {
        auto* card = PaintedWidget::roundedRect(QColor(0xF5, 0xF6, 0xF8), 8, host);
        // 187 wide with gaps of 22 and a left margin of 18, as in the grid, so at the design width
        // the cards stand above its first four columns.
        card->setFixedSize(Wi(187), Wi(82));
        auto* l = new QHBoxLayout(card);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        // The labels are UTF-8 literals held as char pointers, so they need an explicit
        // conversion.
        l->addWidget(statsHalf(QString::fromUtf8(c.countLabel), QString::number(c.count.value_or(0)), card),
                     1);
        l->addWidget(statsHalf(QString::fromUtf8(c.sizeLabel),
                               IntExtension::formatBytesSize(c.size.value_or(0)), card),
                     1);
        row->addWidget(card);
    }
    // Absorbs spare width, keeping the cards at the left.
    row->addStretch(1);
}

void UserSpacePreviewDesktopPage::buildTabs(QWidget* host) {
    host->setObjectName(QStringLiteral("kindTabs"));
    host->setFixedHeight(Wi(67));
    auto* row = new QHBoxLayout(host);
    // The 6 here plus the button's own padding of 12 puts the first title at 18, level with the
    // cards.
    row->setContentsMargins(Wi(6), 0, Wi(18), 0);
    row->setSpacing(0);
    // Drops the buttons of the previous build, so tabButtons() returns just the current row.
    m_tabs.clear();
    const auto& s = m_logic->state();
    // The position in tabTitles is the index given to selectTab(), which also picks the type sent
    // in the query.
    for (int i = 0; i < s.tabTitles.size(); ++i) {
        QPointer<UserSpacePreviewDesktopLogic> logic(m_logic);
        auto* b = new TabButton(
            s.tabTitles.at(i), i == s.currentIndex,
            [logic, i] {
                if (logic)
                    logic->selectTab(i);
            },
            host);
        m_tabs << b;
        row->addWidget(b);
    }
    row->addStretch(1);
}
