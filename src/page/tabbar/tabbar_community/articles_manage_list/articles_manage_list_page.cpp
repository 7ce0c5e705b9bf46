/*
 * Shows the published articles as a refreshable column of cards and opens an article's route when
 * its card is clicked. The page registers the list logic in Get on first use, finds it again
 * through Get and keeps a guarded pointer to it; the list is built only after that. A click
 * travels from the list to the logic's toArticleDetailPage, and appDeps supplies the navigation
 * for an action the caller left empty. Titles, labels and pictures inside a card let mouse events
 * through, so the card is clicked as a whole.
 */
#include "page/tabbar/tabbar_community/articles_manage_list/articles_manage_list_page.h"

#include "page/tabbar/tabbar_community/community_assets.h"

#include "common/router/router.h"
#include "common/utils/string_util.h"
#include "page/tabbar/tabbar_community/community_routes.h"
#include "page/tabbar/tabbar_community/widget/community_parts.h"
#include "res/screen_util.h"
#include "widget/painted_widget.h"
#include "widget/refresh/ui_list_builders.h"
#include "widget/ui_load_image.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QLabel* articlesListLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText); // titles and names come from outside
    l->setText(text);
    l->setFont(font);
    // The colour goes into a copy of the label's own palette, so the other palette roles stay as
    // they were.
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// The title in at most two lines, the second cut with an ellipsis.
class ArticlesListTitle : public QWidget {
public:
    ArticlesListTitle(QString text, QWidget* parent)
        : QWidget(parent)
        , m_text(std::move(text))
        , m_font(communityFont(14, QFont::Medium)) {
        setObjectName(QStringLiteral("title"));
        setProperty("text", m_text);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    // Reserves two lines even for a one-line title: with a line spacing of 20 the hint is 40 high.
    // The width hint is 0 because the expanding policy lets the layout decide it.
    QSize sizeHint() const override { return {0, QFontMetrics(m_font).lineSpacing() * 2}; }
    // Breaks the text by character, not by word, and gives zero, one or two lines; an empty title
    // gives an empty list, so nothing is painted.
    QStringList lines(int width) const {
        const QFontMetrics fm(m_font);
        QStringList out;
        QString rest = m_text;
        while (!rest.isEmpty() && out.size() < 2) {
            // Starts from the whole remainder and drops one character at a time until the prefix
            // fits. Stopping at 1 means each round uses up some text, even at width 0, so the
            // outer loop ends.
            int n = rest.size();
            while (n > 1 && fm.horizontalAdvance(rest.left(n)) > width)
                --n;
            // Only the second line can be cut. With 30 characters and room for 12, the first line
            // takes 12 and 18 remain; 12 is less than 18, so the remainder goes to elidedText. A
            // remainder of 10 would fit and be taken whole below.
            if (out.size() == 1 && n < rest.size()) {
                out << fm.elidedText(rest, Qt::ElideRight, width);
                return out;
            }
            out << rest.left(n);
            rest = rest.mid(n);
        }
        return out;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(m_font);
        p.setPen(QColor(0x33, 0x33, 0x33));
        const QFontMetrics fm(m_font);
        // drawText places text by its baseline, so the first line starts one ascent down rather
        // than at 0. The lines are worked out again on each paint, so a new width needs no stored
        // layout to be refreshed.
        int y = fm.ascent();
        for (const QString& line : lines(width())) {
            p.drawText(0, y, line);
            y += fm.lineSpacing();
        }
    }

private:
    QString m_text;
    QFont m_font;
};

// The white card with its hairline border, rounded corners and a faint shadow.
PaintedWidget* articlesListCard() {
    return new PaintedWidget([](QPainter& p, const QRectF& box) {
        // Leaves one pixel at the top and sides and two at the bottom, because the shadow is the
        // same shape drawn one pixel lower. In a box 100 high the card spans 1 to 98 and the
        // shadow 2 to 99, still inside the widget.
        const QRectF r = box.adjusted(1, 1, -1, -2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 8));
        p.drawRoundedRect(r.translated(0, 1), W(8), W(8));
        p.setBrush(Qt::white);
        // The border scales with the screen but is kept at half a pixel or more.
        p.setPen(QPen(QColor(0xE5, 0xE5, 0xE5), qMax(0.5, W(0.3))));
        p.drawRoundedRect(r, W(8), W(8));
    });
}

UiLoadImage* articlesListPicture(const QString& url, double side, double radius, QWidget* parent) {
    UiLoadImage::Args a;
    a.placeholder = QStringLiteral("assets/images/img/common/icon_image_placeholder.png");
    // Without an address the placeholder becomes the picture itself and loadType keeps its
    // default, so no network load is asked for.
    if (url.isEmpty()) {
        a.url = a.placeholder;
    } else {
        a.url = url; // a full address, used as it comes
        a.loadType = LoadType::network;
    }
    a.width = W(side);
    a.height = W(side);
    a.radius = W(radius);
    a.fit = BoxFit::cover;
    auto* img = new UiLoadImage(std::move(a), parent);
    img->setFixedSize(Wi(side), Wi(side));
    img->setAttribute(Qt::WA_TransparentForMouseEvents);
    return img;
}

} // namespace

// Fills openArticle only when it is empty, so a caller's own handler is kept.
ArticlesManageListActions ArticlesManageListPage::appDeps(ArticlesManageListActions deps) {
    if (!deps.openArticle)
        deps.openArticle = [](const MomentArticlesEntity& article) {
            // The article travels to the route as JSON text. Without a router the click does
            // nothing.
            if (Router* r = Router::instance())
                r->toNamed(CommunityRoutes::articlesDetailPage.path,
                           QString::fromStdString(article.toJson().dump()));
        };
    return deps;
}

ArticlesManageListPage::ArticlesManageListPage(ArticlesManageListActions deps, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("ArticlesManageListPage"));
    initCommunityAssets();
    // The deps matter only to the page that registers the logic; a later page finds the existing
    // one, which keeps the actions it was created with.
    if (!Get::isRegistered<ArticlesManageListLogic>())
        Get::put<ArticlesManageListLogic>(
            std::make_unique<ArticlesManageListLogic>(appDeps(std::move(deps))));
    m_logic = Get::find<ArticlesManageListLogic>();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    // Without a logic the page stays an empty column, and logic() returns null.
    if (!m_logic)
        return;
    // The click handler captures this guarded pointer instead of the page, and tests it, because
    // the logic's lifetime is not tied to the list's.
    QPointer<ArticlesManageListLogic> logic = m_logic;
    RefreshListItemArgs<MomentArticlesEntity> args;
    args.padding = QMarginsF(W(14), W(14), W(14), W(14));
    args.onItemClick = [logic](const MomentArticlesEntity& a, int) {
        if (logic)
            logic->toArticleDetailPage(a);
    };
    args.separatorBuilder = [](const MomentArticlesEntity&, int) {
        auto* gap = new QWidget;
        gap->setFixedHeight(Wi(16));
        return gap;
    };
    col->addWidget(buildRefreshListWidget<MomentArticlesEntity, ArticlesManageListLogic>(
        [](const MomentArticlesEntity& a, int) { return buildCard(a); }, std::move(args)));
}

// Lays out a text column that takes the spare width, a gap and the square cover. Missing fields
// become empty strings, so the title, avatar, labels and cover exist for any article.
QWidget* ArticlesManageListPage::buildCard(const MomentArticlesEntity& article) {
    auto* card = articlesListCard();
    card->setObjectName(QStringLiteral("article"));
    // 105 less the two vertical margins of 14 leaves 77, the side of the cover; changing one of
    // these numbers means changing the others.
    card->setFixedHeight(Wi(105));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(Wi(14), Wi(14), Wi(14), Wi(14));
    row->setSpacing(0);
    auto* col = new QVBoxLayout;
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new ArticlesListTitle(article.articleTitle.value_or(QString()), card));
    // The stretch takes the spare height, which keeps the author line at the bottom of the card.
    col->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    auto* avatar = articlesListPicture(article.authorAvatarUrl.value_or(QString()), 16, 4, card);
    avatar->setObjectName(QStringLiteral("authorAvatar"));
    bottom->addWidget(avatar);
    bottom->addSpacing(Wi(6));
    auto* author = articlesListLabel(article.authorName.value_or(QString()), communityFont(11),
                                     QColor(0x99, 0x99, 0x9A), card);
    author->setObjectName(QStringLiteral("authorName"));
    bottom->addWidget(author);
    // Pushes the time to the right edge, away from the author's name.
    bottom->addStretch(1);
    auto* time = articlesListLabel(StringUtil::timeToMdhm(article.publishTime.value_or(QString())),
                                   communityFont(11), QColor(0x99, 0x99, 0x9A), card);
    time->setObjectName(QStringLiteral("publishTime"));
    bottom->addWidget(time);
    col->addLayout(bottom);
    row->addLayout(col, 1);
    row->addSpacing(Wi(14));
    auto* cover = articlesListPicture(article.articleCoverUrl.value_or(QString()), 77, 6, card);
    cover->setObjectName(QStringLiteral("cover"));
    row->addWidget(cover, 0, Qt::AlignVCenter);
    return card;
}
