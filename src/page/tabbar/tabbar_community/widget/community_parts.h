#pragma once
// Pieces the community pages share: their text face, a tap area, the thin grey line, the titled
// list page frame, a post's pictures and the post tabs.
#include "page/tabbar/tabbar_community/widget/community_tabs.h"
#include "widget/load_type.h"

#include <QFont>
#include <QPointer>
#include <QSizeF>
#include <QWidget>
#include <functional>
#include <vector>

class QScrollArea;
class UiLoadImage;
struct MomentMediasInfo;
class QStackedWidget;
template <class T> class Rx;

// The community's regular face at size (through sp) and weight.
QFont communityFont(double size, int weight = QFont::Normal);

// An area whose whole rectangle runs onTap on a left-button release inside it; its children stay
// transparent to the mouse.
class CommunityTapArea : public QWidget {
public:
    explicit CommunityTapArea(std::function<void()> onTap, QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    std::function<void()> m_onTap;
};

// A post's pictures: the full ones the preview shows and the thumbnails the post shows.
struct PostPictures {
    QList<ImageSource> full;
    QList<ImageSource> thumbs;
};

namespace CommunityParts {
// The half-unit grey rule between rows and under app bars.
QWidget* thinLine(QWidget* parent = nullptr);
// A side × side packaged SVG icon inside a tap area.
CommunityTapArea* iconTap(const QString& svg, double side, std::function<void()> onTap, QWidget* parent);
// A frameless vertical scroll area named "scroll" on white, its content following its width.
QScrollArea* whiteScrollArea(QWidget* parent);
// Lays page out as a white scaffold titled title whose body is a thin line over list.
void titledListPage(QWidget* page, const QString& title, QWidget* list);

// The pictures of a post's medias; a lone one's thumbnail is 215 wide (high when tall), a grid's 88
// wide.
PostPictures postPictures(const std::vector<MomentMediasInfo>& medias, bool alone);
// The picture "picture" of size showing thumbnail index; a tap opens the preview at it, over every
// picture with their thumbnails, or over this one alone.
UiLoadImage* postPicture(const PostPictures& pictures, int index, QSizeF size, bool previewAll,
                         QWidget* parent);

// The post tabs of a page: a strip over a stack whose views are made when their tab first shows and
// then kept alive.
// The strip of the tabs' titles showing page->currentTab(); a tap on a tab runs page->tapTab(i).
template <class P, class Tabs> CommunityTabs* tabStrip(const Tabs& tabs, P* page, QWidget* parent) {
    QStringList titles;
    for (const auto& t : tabs)
        titles << t.title;
    QPointer<P> self(page);
    return new CommunityTabs(
        titles, [self] { return self ? self->currentTab() : -1; },
        [self](int i) {
            if (self)
                self->tapTab(i);
        },
        parent);
}
// The stack "views" of count empty slots.
QStackedWidget* tabStack(int count, QWidget* parent);
// Shows slot index of stack, first filling it with make() (kept alive, "tabView<index>", held in
// views[index]) when it is still empty; the strip repaints to match.
void showTabView(QStackedWidget* stack, QWidget* strip, QList<QPointer<QWidget>>& views, int index,
                 const std::function<QWidget*()>& make);
// Runs show with the tab index holds now and with each tab it changes to.
void followTab(Rx<int>& index, QObject* context, std::function<void(int)> show);
} // namespace CommunityParts
