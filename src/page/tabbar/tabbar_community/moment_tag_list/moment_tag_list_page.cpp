/*
 * Lays a white panel over a picture background, under a title bar and a search field, and fills it
 * with either two strips of hot topics or a grid of search results. Typed text goes to the logic's
 * setKeyword, and the logic's updates come back through onUpdated, which decides whether the panel
 * must be built again. Only the panel section is refreshed there, so the bar and the field are
 * left alone while the user types. m_showsResults holds the content built last and is compared
 * with the current keyword.
 */
#include "page/tabbar/tabbar_community/moment_tag_list/moment_tag_list_page.h"

#include "page/tabbar/tabbar_community/community_assets.h"

#include "common/router/router.h"
#include "common/utils/flash_click.h"
#include "page/tabbar/tabbar_community/community_routes.h"
#include "page/tabbar/tabbar_community/widget/community_parts.h"
#include "page/tabbar/tabbar_community/widget/topic_chip.h"
#include "res/screen_util.h"
#include "res/ui_text_styles.h"
#include "widget/painted_widget.h"
#include "widget/refresh/ui_list_builders.h"
#include "widget/ui_assets.h"
#include "widget/ui_load_image.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The white back arrow (22) in its 30 × 30 tap area.
class MomentTagListBack : public CommunityTapArea {
public:
    MomentTagListBack(std::function<void()> onTap, QWidget* parent)
        : CommunityTapArea(std::move(onTap), parent) {
        setObjectName(QStringLiteral("back"));
        setFixedSize(30, 30);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF c(width() / 2.0, height() / 2.0);
        // a chevron 22 high, its point at the left
        QPainterPath path;
        // In the 30 × 30 box the centre is (15, 15), so the stroke runs from (19, 6) through (10,
        // 15) to (19, 24).
        path.moveTo(c.x() + 4, c.y() - 9);
        path.lineTo(c.x() - 5, c.y());
        path.lineTo(c.x() + 4, c.y() + 9);
        p.drawPath(path);
    }
};

// The white panel under the search field, with top corners of W(14).
PaintedWidget* momentTagListPanel(QWidget* parent) {
    return new PaintedWidget(
        [](QPainter& p, const QRectF& box) {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            const double r = W(14);
            QPainterPath path;
            path.addRoundedRect(box, r, r);
            path.addRect(QRectF(0, r, box.width(), box.height() - r));
            p.drawPath(path.simplified());
        },
        parent);
}

} // namespace

MomentTagListPage::MomentTagListPage(QWidget* parent)
    : Page(parent) {
    setObjectName(QStringLiteral("MomentTagListPage"));
    initCommunityAssets();
    m_logic = logicAs<MomentTagListLogic>();
    // When no logic can be found yet, the binding runs with this page's scope entered and the
    // lookup is repeated. The Enter object lives to the end of the block, so it covers both calls.
    if (!m_logic) {
        Get::Enter in(scope());
        MomentTagListBinding::dependencies();
        m_logic = logicAs<MomentTagListLogic>();
    }
    setLogic(m_logic);
    // Made once and kept in a member: a debounce created anew for each tap could not know of the
    // tap before it.
    m_back = onTapDebounce([] {
        if (Router* r = Router::instance())
            r->back();
    });
    // Comes last because build() returns without making anything while m_logic is null.
    rebuild();
}

QLineEdit* MomentTagListPage::searchField() const {
    return m_search;
}

void MomentTagListPage::tapBack() {
    m_back();
}

// An update without ids rebuilds the panel while the hot lists are due, or when the mode flips; an
// update with ids does so only on a flip. Going from "" to "a" flips false to true and rebuilds.
// Going from "a" to "ab" leaves both true, so the grid stays and only its rows change.
void MomentTagListPage::onUpdated(const QStringList& ids) {
    if (!m_logic)
        return;
    const bool results = !m_logic->state().keyword.isEmpty();
    // the list view follows its own page loads; the panel is built again when what it shows
    // changes, or when the hot lists arrive
    if (ids.isEmpty() ? !results || results != m_showsResults : results != m_showsResults)
        refresh({kPanelId});
}

void MomentTagListPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // White goes down first, as the picture covers only the top Wi(166) of the page.
    p.fillRect(rect(), Qt::white);
    const QImage bg = UiLoadImage::renderSvg(
        UiAssets::bytes(QStringLiteral("assets/images/svg/community/icon_topic_top_bg.svg")),
        QSize(width(), Wi(166)));
    p.drawImage(QPoint(0, 0), bg);
}

void MomentTagListPage::build() {
    if (!m_logic)
        return;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setFixedHeight(56);
    // The arrow is placed by hand and kept out of the layout, so the title is centred on the whole
    // bar and not on the space beside the arrow. Its top is (56 - 30) / 2 = 13.
    auto* back = new MomentTagListBack([this] { tapBack(); }, bar);
    back->move(4, (56 - 30) / 2);
    auto* title = new QLabel(CommunityRoutes::momentTagListPage.title, bar);
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(UiTextStyles::navigationTitleTextStyle().toFont());
    QPalette tp = title->palette();
    tp.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(tp);
    auto* bl = new QHBoxLayout(bar);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->addWidget(title, 1);
    // The title label fills the bar and was created after the arrow, so without this it would lie
    // on top and take the arrow's taps.
    back->raise();
    col->addWidget(bar);

    // The callbacks below hold a guarded pointer, as a widget can outlive the logic for a while.
    QPointer<MomentTagListLogic> logic = m_logic;
    // The field starts from the keyword in the state, so a newly made one shows the text the logic
    // is working with.
    m_search = keep(QStringLiteral("search"), this, [logic](QWidget* p) {
        const auto onChanged = [logic](const QString& text) {
            if (logic)
                logic->setKeyword(text);
        };
        return makeTopicSearchField(false, logic ? logic->state().keyword : QString(), onChanged, p);
    });
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(Wi(14), 0, Wi(14), 0);
    searchRow->addWidget(m_search);
    col->addLayout(searchRow);
    col->addSpacing(Wi(8));

    // The first function makes the empty white shell, the second fills it; a refresh of kPanelId
    // leads to buildPanel.
    QWidget* panel = section(
        kPanelId, this,
        [](QWidget* p) {
            auto* w = momentTagListPanel(p);
            w->setObjectName(QStringLiteral("panel"));
            return w;
        },
        [this](PaintedWidget* host) { buildPanel(host); });
    col->addWidget(panel, 1);
}

void MomentTagListPage::buildPanel(QWidget* host) {
    const MomentTagListState& s = m_logic->state();
    auto* col = new QVBoxLayout(host);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Recorded at build time, so onUpdated compares against what is really on screen.
    m_showsResults = !s.keyword.isEmpty();
    QPointer<MomentTagListLogic> logic = m_logic;
    // The topic is captured by value: a chip may still be tapped after the list it came from was
    // replaced.
    auto chip = [logic](const MomentTags& topic) -> QWidget* {
        return new TopicChip(topic, TopicChip::Look::square, false, [logic, topic] {
            if (logic)
                logic->toTagDetailsList(topic);
        });
    };
    if (m_showsResults) {
        RefreshGridArgs<MomentTags> args;
        args.isWrap = true;
        args.padding = QMarginsF(W(14), W(14), W(14), W(14));
        QWidget* grid = buildRefreshGridViewWidget<MomentTags, MomentTagListLogic>(
            W(14), [chip](const MomentTags& t, int) { return chip(t); }, W(14), std::move(args));
        grid->setObjectName(QStringLiteral("results"));
        col->addWidget(grid, 1);
        return;
    }
    auto* scroll = new QScrollArea(host);
    scroll->setObjectName(QStringLiteral("hotLists"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    auto* cl = new QVBoxLayout(content);
    cl->setContentsMargins(Wi(14), Wi(14), Wi(14), Wi(14));
    cl->setSpacing(0);
    // The table points into the state's lists without copying them, so it must not be kept beyond
    // this call. The third value is the line count handed to the strip: 3 for platforms, 5 for
    // topics.
    const struct {
        QString title;
        const QList<MomentTags>* list;
        int lines;
        const char* name;
    } sections[] = {{QStringLiteral("热门平台"), &s.hotPlatformList, 3, "hotPlatforms"},
                    {QStringLiteral("热门话题"), &s.hotTopicList, 5, "hotTopics"}};
    bool first = true;
    for (const auto& sec : sections) {
        // The gap goes between sections only, not above the first.
        if (!first)
            cl->addSpacing(Wi(24));
        first = false;
        cl->addWidget(topicHotHeading(sec.title, 14, 4, content));
        cl->addSpacing(Wi(14));
        QList<QWidget*> chips;
        for (const MomentTags& t : *sec.list)
            chips << chip(t);
        auto* strip = new TopicStrip(chips, sec.lines, W(10), content);
        strip->setObjectName(QLatin1String(sec.name));
        cl->addWidget(strip);
    }
    // Takes up the spare height, so short lists stay at the top.
    cl->addStretch(1);
    scroll->setWidget(content);
    col->addWidget(scroll, 1);
}
