/*
 * Shows a user's profile header and posts in one scrolling column, with a pinned bar floating
 * above it. build() makes the lasting frame once, then buildHeader, fillList and buildBar fill it
 * from the logic's state, and onUpdated runs the same three again. Scrolling travels from the
 * scroll bar into the state's scrollController, from there to the logic's title colour, and back
 * here as a new bar. Header children are placed by hand and found by object name, so the names in
 * buildHeader and layoutHeader must match.
 */
#include "page/tabbar/tabbar_community/my_content_list/my_content_list_page.h"

#include "page/tabbar/tabbar_community/community_assets.h"

#include "common/base/overlay_host.h"
#include "common/base/task_guard.h"
#include "common/router/router.h"
#include "common/utils/string_util.h"
#include "page/tabbar/tabbar_community/content_list/community_content_list_view.h"
#include "page/tabbar/tabbar_community/widget/community_parts.h"
#include "res/screen_util.h"
#include "res/ui_colors.h"
#include "widget/dialog/common/report_dialogs.h"
#include "widget/refresh/ui_list_builders.h"
#include "widget/ui_load_image.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// One line of text cut with an ellipsis to its width; the whole area may take a tap.
class MyContentText : public QWidget {
public:
    MyContentText(QString text, QFont font, QColor colour, Qt::Alignment align, QWidget* parent,
                  std::function<void()> onTap = {})
        : QWidget(parent)
        , m_text(std::move(text))
        , m_font(std::move(font))
        , m_colour(std::move(colour))
        , m_align(align)
        , m_onTap(std::move(onTap)) {
        // Mirrors the full text as a property, so it can be read from outside even when the
        // painted line is cut.
        setProperty("text", m_text);
        // Without a callback the text lets the mouse through, so a label on a button does not
        // swallow the button's tap.
        if (m_onTap)
            setCursor(Qt::PointingHandCursor);
        else
            setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QString text() const { return m_text; }
    QSize sizeHint() const override {
        // Asks for the width of the uncut text; the ellipsis comes in only when the layout gives
        // less.
        return {QFontMetrics(m_font).horizontalAdvance(m_text), QFontMetrics(m_font).height()};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(m_font);
        p.setPen(m_colour);
        p.drawText(rect(), m_align | Qt::AlignVCenter,
                   QFontMetrics(m_font).elidedText(m_text, Qt::ElideRight, width()));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The release must land inside, so dragging off the text before letting go cancels the
        // tap.
        if (m_onTap && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            m_onTap();
    }

private:
    QString m_text;
    QFont m_font;
    QColor m_colour;
    Qt::Alignment m_align;
    std::function<void()> m_onTap;
};

// The veil over the header picture and the white band with rounded top corners at its foot.
class MyContentHeaderShade : public QWidget {
public:
    explicit MyContentHeaderShade(QWidget* parent)
        : QWidget(parent) {
        // Covers the whole header, so it must let taps through to the picture below it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), QColor(0, 0, 0, alphaOf(0.15)));
        const double band = W(49), r = W(14);
        QPainterPath path;
        // The box is r taller than the band, which pushes its lower rounded corners past the foot
        // of the header. With a height of 265, W(49) = 49 and W(14) = 14 it runs from 216 to 279
        // and the clip ends at 265, so only the top corners look round.
        const QRectF b(0, height() - band, width(), band + r);
        path.addRoundedRect(b, r, r);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.setClipRect(QRectF(0, height() - band, width(), band));
        p.drawPath(path);
    }
};

// A box that takes the tap on its whole area.
class MyContentTapBox : public QWidget {
public:
    MyContentTapBox(std::function<void()> onTap, QWidget* parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
    }
    std::function<void()> m_onTap;
    // Transparent by default, in which case paintEvent draws nothing and the box is only a tap
    // area. Callers set fill and radius after construction.
    QColor fill = Qt::transparent;
    double radius = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        if (fill.alpha() == 0)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()), radius, radius);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (m_onTap && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            m_onTap();
    }
};

// The pinned bar: transparent over the header, white once the page scrolled.
class MyContentBar : public QWidget {
public:
    using QWidget::QWidget;
    // Set by buildBar, which must also ask for a repaint, as a plain field does not trigger one.
    bool white = false;

protected:
    void paintEvent(QPaintEvent*) override {
        // Painting nothing in the other case is what lets the header show through.
        if (white)
            QPainter(this).fillRect(rect(), Qt::white);
    }
};

// Empties a host whose children may be on the call stack (a tap that led here).
void myContentClear(QWidget* host) {
    // A widget holds one layout at a time, so the old one has to go before buildBar can install
    // its own. Deleting a layout leaves the widgets it managed alive.
    delete host->layout();
    // Direct children are enough, as deeper ones go with their parents. The search returns its own
    // list, so taking children away inside the loop is fine.
    for (QWidget* w : host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        w->hide();
        // Detached at once because deletion comes later: otherwise layoutHeader could find an old
        // child by name and place it instead of the new one.
        w->setParent(nullptr);
        // Deletion waits for the event loop, since the tap handler that led here may still be
        // running inside this widget.
        w->deleteLater();
    }
}

UiLoadImage* myContentSvg(const QString& path, double side, const QColor& tint, QWidget* parent) {
    UiLoadImage::Args a;
    a.url = path;
    a.loadType = LoadType::svg;
    a.width = side;
    a.height = side;
    a.fit = BoxFit::contain;
    a.color = tint;
    auto* img = new UiLoadImage(std::move(a), parent);
    img->setFixedSize(qRound(side), qRound(side));
    // The icon sits inside a tap box, and the tap has to reach that box.
    img->setAttribute(Qt::WA_TransparentForMouseEvents);
    return img;
}

} // namespace

// Supplies the functions that need the running app, still leaving alone what the caller has set.
// It runs before the logic's constructor calls withDefaults, which fills only what is empty, so
// the do-nothing defaults never replace the ones set here.
MyContentListActions MyContentListPage::appDeps(MyContentListActions deps) {
    deps.list = CommunityContentListView::appDeps(std::move(deps.list));
    if (!deps.report)
        deps.report = [](qint64 id, std::function<void()> onBlock) {
            ReportContentDialog::show(id, std::move(onBlock));
        };
    if (!deps.toNamed)
        deps.toNamed = [](const QString& name) {
            if (Router* r = Router::instance())
                r->toNamed(name);
        };
    if (!deps.showLoading)
        deps.showLoading = [] {
            // Without an overlay host the call does nothing, and isLoading below answers false, so
            // a back tap then closes the page directly.
            if (OverlayHost* host = OverlayHost::instance())
                host->showLoading();
        };
    if (!deps.dismissLoading)
        deps.dismissLoading = [] {
            if (OverlayHost* host = OverlayHost::instance())
                host->dismissLoading();
        };
    if (!deps.isLoading)
        deps.isLoading = [] {
            OverlayHost* host = OverlayHost::instance();
            return host && host->isLoading();
        };
    if (!deps.close)
        deps.close = [] {
            if (Router* r = Router::instance())
                r->back();
        };
    return deps;
}

MyContentListPage::MyContentListPage(QVariant argument, MyContentListActions deps, QWidget* parent)
    : Page(parent) {
    setObjectName(QStringLiteral("MyContentListPage"));
    initCommunityAssets();
    // the creation time names this page's controller; a clash moves on by a millisecond
    qint64 stamp = QDateTime::currentMSecsSinceEpoch();
    // Each page needs a logic of its own, as one user's page can lie above another's. If 1000 is
    // taken, the page gets 1001.
    while (Get::find<MyContentListLogic>(QString::number(stamp)))
        ++stamp;
    m_tag = QString::number(stamp);
    // The logic is handed over to Get under this tag; the page keeps only a pointer to it.
    m_logic = &Get::put<MyContentListLogic>(
        std::make_unique<MyContentListLogic>(std::move(argument), appDeps(std::move(deps))), m_tag);
    setLogic(m_logic);
    // A colour change rebuilds the bar alone, so scrolling past the switch line does not touch the
    // header or the posts.
    m_logic->state().titleColor.listen(this, [this] { buildBar(); });
    // Must follow setLogic and the assignment of m_logic, as build() gives up without a logic.
    rebuild();
}

MyContentListPage::~MyContentListPage() = default;

QScrollArea* MyContentListPage::scrollArea() const {
    return m_scroll;
}
UiLazyItemsView* MyContentListPage::itemsView() const {
    return m_items;
}
UiRefreshFrame* MyContentListPage::refreshFrame() const {
    return m_frame;
}

void MyContentListPage::build() {
    if (!m_logic)
        return;
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QPointer<MyContentListLogic> logic = m_logic;
    // Made without a child; the scroll area is handed in by setChild below once its content is
    // complete.
    m_frame = buildRefreshWidget(
        nullptr, true,
        [logic] {
            if (logic)
                startDetached(logic->loadMoreData(), QStringLiteral("next page load"));
        },
        [logic] {
            // Pulling down reads the profile as well as the posts, hence refreshAll and not
            // refreshData alone.
            if (logic)
                startDetached(logic->refreshAll(), QStringLiteral("user page refresh"));
        },
        &m_logic->refreshController);
    outer->addWidget(m_frame);

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    // The content fills itself with the same white palette as the page.
    content->setAutoFillBackground(true);
    content->setPalette(pal);
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_header = new QWidget(content);
    m_header->setObjectName(QStringLiteral("header"));
    m_header->setFixedHeight(qRound(m_logic->state().headerHeight));
    // The header has no layout, so the filter is what places its children again when the width
    // changes.
    m_header->installEventFilter(this);
    col->addWidget(m_header);
    col->addSpacing(Wi(20));
    auto* listHost = new QWidget(content);
    // Keeps the list area tall even when there are few posts or none.
    listHost->setMinimumHeight(Wi(572));
    auto* listCol = new QVBoxLayout(listHost);
    listCol->setContentsMargins(0, 0, 0, 0);
    // The list does not scroll by itself; the outer scroll area moves header and posts together.
    m_items = list_builders::makeListView(2000, QMarginsF(), ScrollPhysics::never, Qt::Vertical, true);
    m_items->setObjectName(QStringLiteral("posts"));
    listCol->addWidget(m_items);
    listCol->addStretch(1);
    col->addWidget(listHost);
    col->addStretch(1);
    m_scroll->setWidget(content);
    m_frame->setChild(m_scroll);

    QScrollBar* bar = m_scroll->verticalScrollBar();
    // Passes offset and range on to the state, where the logic listens and picks the title colour.
    auto report = [logic, bar] {
        if (logic)
            logic->state().scrollController.set(ScrollMetrics{double(bar->value()), double(bar->maximum())});
    };
    connect(bar, &QScrollBar::valueChanged, m_scroll, report);
    // New rows change the maximum without moving the value, so the range has to be reported too.
    connect(bar, &QScrollBar::rangeChanged, m_scroll, report);

    // A child of the page and not part of its layout, so it stays in place while the content moves
    // beneath it.
    m_bar = new MyContentBar(this);
    m_bar->setObjectName(QStringLiteral("bar"));
    buildHeader();
    fillList();
    buildBar();
}

void MyContentListPage::onUpdated(const QStringList& ids) {
    if (!m_logic || !m_header)
        return;
    // An empty list means a general update. Ids that do not include refreshId are meant for
    // others, and rebuilding here would be wasted work.
    if (!ids.isEmpty() && !ids.contains(m_logic->state().refreshId))
        return;
    buildHeader();
    fillList();
    buildBar();
}

void MyContentListPage::resizeEvent(QResizeEvent* e) {
    Page::resizeEvent(e);
    // A resize can arrive before build() has made the bar.
    if (m_bar) {
        m_bar->setGeometry(0, 0, width(), 56);
        m_bar->raise();
    }
}

void MyContentListPage::buildHeader() {
    const MyContentListState& s = m_logic->state();
    myContentClear(m_header);
    // Before the profile arrives, or after a failed read, an empty entity stands in, so each field
    // below takes its fallback.
    const UserModelEntity user = s.userInfo.value_or(UserModelEntity{});

    UiLoadImage::Args bg;
    const QString bgUrl = user.backgroundUrl.value_or(QString());
    bg.placeholder = QStringLiteral("assets/images/img/common/icon_mine_top_bg.png");
    // With no picture of the user's own, the placeholder becomes the picture itself and is loaded
    // as an asset; otherwise it only backs the network image.
    if (bgUrl.isEmpty()) {
        bg.url = bg.placeholder;
        bg.loadType = LoadType::asset;
    } else {
        bg.url = StringUtil::oss(bgUrl);
        bg.loadType = LoadType::network;
    }
    bg.fit = BoxFit::fitWidth;
    bg.alignment = QPointF(0, -1);
    auto* picture = new UiLoadImage(std::move(bg), m_header);
    picture->setObjectName(QStringLiteral("background"));
    picture->setProperty("source", bgUrl.isEmpty()
                                       ? QStringLiteral("assets/images/img/common/icon_mine_top_bg.png")
                                       : StringUtil::oss(bgUrl));
    // Creation order is stacking order: the shade covers the picture, while name, avatar and
    // signature are made later and stay clear of the veil.
    auto* shade = new MyContentHeaderShade(m_header);
    shade->setObjectName(QStringLiteral("shade"));

    const int side = Wi(68);
    // Only a missing nickname gets the fallback; one that is present but empty stays empty.
    const QString nickname = user.nickname.value_or(QStringLiteral("匿名用户"));
    auto* name =
        new MyContentText(nickname, communityFont(20, QFont::Medium), Qt::white, Qt::AlignRight, m_header);
    name->setObjectName(QStringLiteral("nickname"));

    UiLoadImage::Args av;
    av.placeholder = QStringLiteral("assets/images/img/common/icon_avatar_placeholder2.png");
    const QString avatarUrl = user.avatarUrl.value_or(QString());
    if (avatarUrl.isEmpty()) {
        av.url = av.placeholder;
        av.loadType = LoadType::asset;
    } else {
        av.url = StringUtil::thumbnail(StringUtil::oss(avatarUrl));
        av.loadType = LoadType::network;
        // Set only for a real avatar, not for the placeholder.
        av.isPreview = true;
    }
    av.width = side;
    av.height = side;
    av.radius = W(6);
    auto* avatar = new UiLoadImage(std::move(av), m_header);
    avatar->setObjectName(QStringLiteral("avatar"));

    // Missing and empty are treated alike, and the dereference is reached only when there is a
    // value.
    const QString signature =
        user.signature.value_or(QString()).isEmpty() ? QStringLiteral("暂无签名") : *user.signature;
    auto* sign =
        new MyContentText(signature, communityFont(13), QColor(0x66, 0x66, 0x6A), Qt::AlignRight, m_header);
    sign->setObjectName(QStringLiteral("signature"));
    layoutHeader();
    // Children added to a parent that is already visible stay hidden until shown, and here no
    // layout does that for them.
    for (QWidget* c : m_header->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        c->show();
}

void MyContentListPage::layoutHeader() {
    if (!m_header)
        return;
    // Keeps the width at 1 or more, since the header may not have been laid out yet.
    const int w = qMax(1, m_header->width());
    const int h = m_header->height();
    const int side = Wi(68);
    const int rowTop = Wi(170);
    // A name without a child is skipped, so a call while the header is empty does no harm.
    auto place = [this](const char* name, QRect r) {
        if (auto* c = m_header->findChild<QWidget*>(QLatin1String(name), Qt::FindDirectChildrenOnly))
            c->setGeometry(r);
    };
    place("background", QRect(0, 0, w, h));
    place("shade", QRect(0, 0, w, h));
    // With a width of 375 and a scale of 1 the name gets 375 - 28 - 68 - 10 = 269 and ends at 283;
    // the avatar starts at 375 - 14 - 68 = 293, which leaves the gap of 10.
    place("nickname", QRect(Wi(14), rowTop, qMax(0, w - Wi(28) - side - Wi(10)), side));
    place("avatar", QRect(w - Wi(14) - side, rowTop, side, side));
    // Starts at 248, below the avatar's foot at 170 + 68 = 238, and takes the rest of the header:
    // 17 of 265.
    place("signature", QRect(Wi(14), Wi(248), qMax(0, w - Wi(28)), qMax(1, h - Wi(248))));
}

bool MyContentListPage::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_header && e->type() == QEvent::Resize)
        layoutHeader();
    // The event is only observed; the base class decides whether it is consumed.
    return Page::eventFilter(watched, e);
}

void MyContentListPage::fillList() {
    QPointer<MyContentListLogic> logic = m_logic;
    ItemBuilder<MomentPostInfo> item = [logic](const MomentPostInfo& post, int index) -> QWidget* {
        // The row's last callback closes the whole page, through the guarded pointer as rows may
        // outlive the logic.
        return CommunityContentListView::postRow(logic.data(), post, index, true, [logic] {
            if (logic)
                logic->closePage();
        });
    };
    SeparatorBuilder<MomentPostInfo> separator = [](const MomentPostInfo&, int) {
        return CommunityParts::thinLine();
    };
    list_builders::fillView<MomentPostInfo>(m_items, m_logic->state().list.value(), std::move(item), {},
                                            std::move(separator), false, false);
}

void MyContentListPage::buildBar() {
    if (!m_logic || !m_bar)
        return;
    auto* bar = static_cast<MyContentBar*>(m_bar.data());
    myContentClear(bar);
    const MyContentListState& s = m_logic->state();
    // Compares the text itself, so the logic must write exactly "#ffffff" for the open state.
    const bool expanded = s.titleColor.value() == QStringLiteral("#ffffff");
    const QColor colour = StringUtil::hexToColor(s.titleColor.value());
    bar->white = !expanded;
    // The field steers the painting; the property shows the same state to the outside.
    bar->setProperty("white", !expanded);
    QPointer<MyContentListLogic> logic = m_logic;

    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, Wi(14), 0);
    row->setSpacing(0);
    auto* lead = new QWidget(bar);
    lead->setFixedWidth(38);
    auto* leadRow = new QHBoxLayout(lead);
    leadRow->setContentsMargins(0, 0, 0, 0);
    auto* back = new MyContentTapBox(
        [logic] {
            if (logic)
                logic->pageBack();
        },
        lead);
    back->setObjectName(QStringLiteral("back"));
    back->setFixedSize(30, 30);
    auto* arrow =
        myContentSvg(QStringLiteral("assets/images/svg/tool/desktop_arrow_left.svg"), 22, colour, back);
    // Centres the icon of 22 in the box of 30: (30 - 22) / 2 = 4.
    arrow->move(4, 4);
    leadRow->addWidget(back, 0, Qt::AlignCenter);
    row->addWidget(lead);

    const bool own = m_logic->isMyselfHomePage();
    // Another user's title is their nickname, which is empty until the profile has been read.
    const QString title = own ? QStringLiteral("我的动态")
                              : (s.userInfo ? s.userInfo->nickname.value_or(QString()) : QString());
    // While the header is open the title is made transparent and not left out: its stretch is what
    // holds the button at the right edge.
    auto* titleText = new MyContentText(title, communityFont(17, QFont::Medium),
                                        expanded ? QColor(Qt::transparent) : QColor(0x33, 0x33, 0x33),
                                        Qt::AlignHCenter, bar);
    titleText->setObjectName(QStringLiteral("title"));
    titleText->setProperty("visibleTitle", !expanded);
    row->addWidget(titleText, 1);

    // The change button needs both the own page and an open header; its pale fill is meant for the
    // picture behind it.
    if (expanded && own) {
        auto* change = new MyContentTapBox(
            [logic] {
                if (logic)
                    startDetached(logic->updateBackground(), QStringLiteral("background change"));
            },
            bar);
        change->setObjectName(QStringLiteral("changeBackground"));
        change->fill = QColor(255, 255, 255, alphaOf(0.1));
        change->radius = W(14);
        change->setFixedSize(Wi(68), Wi(26));
        auto* label = new MyContentText(QStringLiteral("更换背景"), communityFont(10, QFont::Medium),
                                        Qt::white, Qt::AlignHCenter, change);
        // The label fills the button by hand, as the button has no layout. It has no callback, so
        // taps pass through it.
        label->setGeometry(change->rect());
        row->addWidget(change, 0, Qt::AlignVCenter);
    } else {
        auto* more = new MyContentTapBox(
            [logic] {
                if (logic)
                    logic->reportContent();
            },
            bar);
        more->setObjectName(QStringLiteral("more"));
        more->setFixedSize(Wi(20), Wi(20));
        myContentSvg(QStringLiteral("assets/images/svg/community/user_more.svg"), W(20), colour, more);
        row->addWidget(more, 0, Qt::AlignVCenter);
    }
    // Set here as well as in resizeEvent, because no resize need follow a rebuild.
    bar->setGeometry(0, 0, width(), 56);
    bar->raise();
    // The white flag may have changed without any change of size, so the repaint has to be asked
    // for.
    bar->update();
}
