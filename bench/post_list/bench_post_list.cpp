// Frame time of scrolling the post list: each frame moves the view by a step and repaints it
// (grab). Ours is the list the community pages build: the lazy list view over
// CommunityContentListView::postRow cards with their thin separators and 2000-pixel cache extent,
// which makes a post's card as it comes near the screen and drops it once it is far behind. The
// peer is a QListView with a QStyledItemDelegate painting each post's text plainly at the height
// of its card. Both scroll the same distance in the same steps.
#include "common/base/allocator_tuning.h"
#include "page/tabbar/tabbar_community/content_list/community_content_list_view.h"
#include "page/tabbar/tabbar_community/widget/community_parts.h"
#include "page/tabbar/tabbar_community/widget/content_item_widget.h"
#include "res/screen_util.h"
#include "widget/refresh/ui_list_builders.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

MomentPostInfo benchPost(int i) {
    MomentPostInfo p;
    p.id = i + 1;
    p.userId = 100 + i % 7;
    p.userAnonymous = i % 5 == 0 ? 1 : 0;
    p.user = User{};
    p.user->id = p.userId;
    p.user->nickname = QStringLiteral("用户%1").arg(i % 7);
    QString text = QStringLiteral("今晚一起听歌吧[%1] 第%2条动态").arg(i % 106 + 1).arg(i);
    if (i % 3 == 0)
        text = text.repeated(30);
    p.content = text;
    const int pictures = i % 4 == 0 ? 1 : i % 4 == 1 ? 4 : i % 4 == 2 ? 9 : 0;
    p.medias = std::vector<MomentMediasInfo>(pictures);
    for (auto& m : *p.medias) {
        m.url = QStringLiteral("moment/seed.png");
        m.width = 800;
        m.height = 600;
    }
    p.tags = std::vector<MomentTags>(1);
    p.tags->at(0).name = QStringLiteral("歌单");
    p.createdAt = QStringLiteral("2026-12-01 10:00:00");
    p.likeCount = i % 6;
    p.likes = std::vector<CommentLike>(std::min<qint64>(*p.likeCount, 3));
    p.commentCount = i % 4;
    p.comments = std::vector<CommentEntity>(std::min<qint64>(*p.commentCount, 2));
    for (auto& c : *p.comments) {
        c.content = QStringLiteral("好听[3]");
        c.replyUserId = 0;
    }
    return p;
}

double benchP95(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(0.95 * static_cast<double>(v.size() - 1))];
}

std::vector<double> benchScroll(QAbstractScrollArea* area, int step) {
    std::vector<double> frames;
    QScrollBar* bar = area->verticalScrollBar();
    QElapsedTimer t;
    for (int y = 0;; y += step) {
        t.start();
        bar->setValue(std::min(y, bar->maximum()));
        QApplication::processEvents();
        // cards dropped behind the screen go as they would in the application's event loop
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        (void)area->viewport()->grab();
        frames.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        if (y >= bar->maximum())
            break;
    }
    return frames;
}

} // namespace

int main(int argc, char** argv) {
    AllocatorTuning::apply(); // as the app starts
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    const QSize size(qRound(W(375)), qRound(W(720)));
    QList<MomentPostInfo> posts;
    for (int i = 0; i < count; ++i)
        posts << benchPost(i);

    // the community list's own set-up (CommunityContentListView::build)
    ListViewArgs<MomentPostInfo> args;
    args.padding = QMarginsF(W(0.5), W(0.5), W(0.5), W(0.5));
    args.cacheExtent = 2000;
    args.onItemClick = [](const MomentPostInfo&, int) {};
    args.separatorBuilder = [](const MomentPostInfo&, int) { return CommunityParts::thinLine(); };
    auto* cards = static_cast<UiLazyItemsView*>(buildListView<MomentPostInfo>(
        posts,
        [](const MomentPostInfo& post, int index) {
            return CommunityContentListView::postRow(nullptr, post, index, false, {});
        },
        std::move(args)));
    cards->resize(size);
    cards->show();
    QApplication::processEvents();

    // the peer's rows: each card's height at the list's width, with its separator
    const int width = cards->viewport()->width() - 2 * qRound(W(0.5));
    const int line = qMax(1, Wi(0.5));
    QStandardItemModel model;
    for (int i = 0; i < count; ++i) {
        ContentItemWidget card(posts[i], {}, ContentItemEnv{});
        const int h = card.hasHeightForWidth() ? card.heightForWidth(width) : card.sizeHint().height();
        auto* item = new QStandardItem(posts[i].content.value_or(QString()));
        item->setSizeHint(QSize(size.width(), h + (i + 1 < count ? line : 0)));
        model.appendRow(item);
    }
    QListView plain;
    plain.setModel(&model);
    plain.setItemDelegate(new QStyledItemDelegate(&plain));
    plain.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    plain.setUniformItemSizes(false);
    plain.resize(size);
    plain.show();
    QApplication::processEvents();

    const int step = qRound(W(40));
    const auto ours = benchScroll(cards, step);
    const auto peer = benchScroll(&plain, step);
    const double a = benchP95(ours), b = benchP95(peer);
    std::printf("post-list: %zu frames over %d posts (%d px), p95 %.2f ms\n", ours.size(), count,
                cards->verticalScrollBar()->maximum(), a);
    std::printf("listview:  %zu frames (%d px), p95 %.2f ms\n", peer.size(),
                plain.verticalScrollBar()->maximum(), b);
    std::printf("ratio post-list/listview: %.2f (target <= 2.5)\n", b > 0 ? a / b : 0.0);
    delete cards;
    return 0;
}
