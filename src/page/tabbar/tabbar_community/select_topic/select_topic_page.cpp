/*
 * Shows the topic picker as a bottom sheet and writes each choice straight into the list it was
 * given. open makes the page inside the editor's scope, where the constructor finds or registers
 * the logic before the widgets are built. Text from the search field goes to the logic, which
 * reloads from page 1. A chip tap toggles the topic in the shared list, reports the list through
 * the callback and then sends an update for the logic's refresh id.
 */
#include "page/tabbar/tabbar_community/select_topic/select_topic_page.h"

#include "page/tabbar/tabbar_community/community_assets.h"

#include "common/base/overlay_host.h"
#include "common/http/ui_hooks.h"
#include "page/tabbar/tabbar_community/content_add/content_add_logic.h"
#include "page/tabbar/tabbar_community/widget/community_parts.h"
#include "page/tabbar/tabbar_community/widget/topic_chip.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "widget/dialog_route.h"
#include "widget/refresh/ui_list_builders.h"
#include "widget/ui_load_image.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The close button: the icon with W(20) of tappable space around it.
CommunityTapArea* selectTopicClose(std::function<void()> onTap, QWidget* parent) {
    auto* close = new CommunityTapArea(std::move(onTap), parent);
    close->setObjectName(QStringLiteral("close"));
    // The 13 of the icon plus 20 on either side makes 53, the header's own height, so the header
    // places the button at y = 0.
    close->setFixedSize(Wi(13 + 40), Wi(13 + 40));
    UiLoadImage::svgIcon(QStringLiteral("assets/images/svg/common/icon_close.svg"), 13, close,
                         QColor(0x33, 0x33, 0x33))
        ->move(Wi(20), Wi(20));
    return close;
}

// The header: the title in its centre, the close button over its right end.
class SelectTopicHeader : public QWidget {
public:
    SelectTopicHeader(std::function<void()> onClose, QWidget* parent)
        : QWidget(parent) {
        setFixedHeight(Wi(53));
        auto* title = new QLabel(QStringLiteral("选择话题"), this);
        title->setObjectName(QStringLiteral("title"));
        title->setFont(communityFont(15, QFont::Medium));
        title->setAlignment(Qt::AlignCenter);
        QPalette pal = title->palette();
        pal.setColor(QPalette::WindowText, Qt::black);
        title->setPalette(pal);
        auto* l = new QHBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(title, 1);
        // Left out of the layout, so the title keeps the whole width and stays centred however
        // wide the button is.
        m_close = selectTopicClose(std::move(onClose), this);
    }

protected:
    // With a width of 375 and a scale of one, the button starts at 375 - 14 - 13 - 20 = 328; its
    // icon then runs from 348 to 361, which leaves 14 to the edge.
    void resizeEvent(QResizeEvent*) override {
        // the icon W(14) from the right edge
        m_close->move(width() - Wi(14) - Wi(13) - Wi(20), (height() - m_close->height()) / 2);
        // The title label spans the whole header, so the button has to be above it to get the
        // clicks.
        m_close->raise();
    }

private:
    QWidget* m_close;
};

} // namespace

SelectTopicPage* SelectTopicPage::open(Get::Scope* editorScope, ContentAddTopics selectedTopicList,
                                       OnChanged onChanged) {
    // A guarded pointer, so the caller gets null if the page is already gone when the sheet call
    // returns.
    QPointer<SelectTopicPage> made;
    // Entered only when a scope was given, and held until open returns, so the page is made inside
    // it.
    std::optional<Get::Enter> in;
    if (editorScope)
        in.emplace(editorScope);
    // The builder captures the arguments and made by reference, so it must run before open
    // returns.
    DialogRoute::showBottomSheet([&] {
        made = new SelectTopicPage(selectedTopicList, onChanged, editorScope);
        return made.data();
    });
    return made;
}

// A null list is replaced by an empty one of the page's own, so the chips can still be toggled.
// Without home, the current scope is the one searched for the logic.
SelectTopicPage::SelectTopicPage(ContentAddTopics selectedTopicList, OnChanged onChanged, Get::Scope* home,
                                 QWidget* parent)
    : Page(parent)
    , m_list(selectedTopicList ? std::move(selectedTopicList) : std::make_shared<QList<MomentTags>>())
    , m_onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("SelectTopicPage"));
    initCommunityAssets();
    Get::Scope* target = home ? home : Get::currentScope();
    m_logic = Get::findIn<SelectTopicLogic>(target);
    if (!m_logic)
        m_logic = &Get::put<SelectTopicLogic>(std::make_unique<SelectTopicLogic>(), {}, target);
    // Comes last because build reads both m_logic and m_list, and gives up when there is no logic.
    rebuild();
}

QLineEdit* SelectTopicPage::searchField() const {
    return m_search;
}

// The sheet takes the overlay host's width, or its parent's when there is no host, or W(375) with
// neither. The height repeats the one fixed in build.
QSize SelectTopicPage::sizeHint() const {
    const OverlayHost* host = OverlayHost::instance();
    const int w = host ? host->width() : (parentWidget() ? parentWidget()->width() : Wi(375));
    return {w, Wi(400)};
}

void SelectTopicPage::showEvent(QShowEvent* e) {
    Page::showEvent(e);
    // the first opening loads page 1 once on screen; a later one keeps what it had
    QPointer<SelectTopicLogic> logic = m_logic;
    // The zero timer waits for control to return to the event loop. It is dropped if the page is
    // destroyed first, and the guarded pointer covers a logic that goes away before the page does.
    QTimer::singleShot(0, this, [logic] {
        if (logic && !logic->isReady())
            logic->markReady();
    });
}

void SelectTopicPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const double r = W(16);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), r, r);
    path.addRect(QRectF(0, r, width(), height() - r));
    // The plain rectangle starts at y = r and squares off the lower corners, leaving just the top
    // two round. The two shapes overlap, and the path's default odd-even fill would leave that
    // overlap empty, so simplified merges them first.
    p.drawPath(path.simplified());
}

void SelectTopicPage::tapTopic(const MomentTags& topic) {
    if (!m_list)
        return;
    // The toggle edits the shared list in place. On full the tap ends with the toast: neither the
    // callback nor the list update follows.
    if (ContentAddState::toggleTopic(*m_list, topic) == TopicToggle::full) {
        UiHooks::toast(ContentAddLogic::kTopicLimitToast);
        return;
    }
    if (m_onChanged)
        m_onChanged(m_list);
    // A chip reads its chosen state when it is made, so the list needs an update for the tap to
    // show.
    if (m_logic)
        m_logic->update({m_logic->state().refreshId});
}

void SelectTopicPage::tapClose() {
    // Climbs to the ancestor that is a direct child of the host. If there is no host, or the page
    // isn't inside it, the page closes itself as a plain widget.
    if (OverlayHost* host = OverlayHost::instance()) {
        // the sheet is the top overlay while its close button can be reached
        for (QWidget* w = this; w; w = w->parentWidget())
            if (w->parentWidget() == host) {
                host->dismissTop();
                return;
            }
    }
    close();
}

void SelectTopicPage::build() {
    if (!m_logic)
        return;
    setFixedHeight(Wi(400));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* header = new SelectTopicHeader([this] { tapClose(); }, this);
    col->addWidget(header);

    QPointer<SelectTopicLogic> logic = m_logic;
    // The field starts with the keyword in the state: a reused logic still holds the last search,
    // and the text has to match the topics it lists.
    m_search = keep(QStringLiteral("search"), this, [logic](QWidget* p) {
        const auto onChanged = [logic](const QString& text) {
            if (logic)
                logic->setKeyword(text);
        };
        return makeTopicSearchField(true, logic ? logic->state().keyword : QString(), onChanged, p);
    });
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(Wi(14), 0, Wi(14), 0);
    searchRow->addWidget(m_search);
    col->addLayout(searchRow);

    col->addSpacing(Wi(14));
    QWidget* hair = CommunityParts::thinLine(this);
    col->addWidget(hair);
    col->addSpacing(Wi(14));

    QPointer<SelectTopicPage> self(this);
    ContentAddTopics list = m_list;
    RefreshGridArgs<MomentTags> args;
    args.isWrap = true;
    args.padding = QMarginsF(W(14), 0, W(14), W(20));
    // The lambda holds its own share of the list, while the page is reached through a guarded
    // pointer, so a tap that comes after the page is gone does nothing.
    auto chip = [self, list](const MomentTags& topic, int) -> QWidget* {
        return new TopicChip(topic, TopicChip::Look::choice, ContentAddState::isChosen(*list, topic),
                             [self, topic] {
                                 if (self)
                                     self->tapTopic(topic);
                             });
    };
    QWidget* grid =
        buildRefreshGridViewWidget<MomentTags, SelectTopicLogic>(W(12), chip, W(12), std::move(args));
    grid->setObjectName(QStringLiteral("topics"));
    col->addWidget(grid, 1);
}
