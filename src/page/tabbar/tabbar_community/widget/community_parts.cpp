/*
 * Builds the small widgets the community pages share and drives their tab views. followTab turns
 * changes of an observed index into calls of a show function, and showTabView can serve as that
 * function: it fills the stack's empty slots one by one as tabs are first shown. For pictures,
 * postPictures prepares two parallel lists of sources, from which postPicture makes a single image
 * widget with its preview.
 */
#include "page/tabbar/tabbar_community/widget/community_parts.h"

#include "common/base/rx.h"
#include "common/utils/string_util.h"
#include "page/tabbar/tabbar_community/model/moment_medias_info.h"
#include "page/tabbar/tabbar_community/widget/content_item_model.h"
#include "res/screen_util.h"
#include "widget/keep_alive_wrapper.h"
#include "widget/page_parts.h"
#include "widget/ui_load_image.h"
#include "widget/ui_scaffold.h"

#include <QMouseEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

QFont communityFont(double size, int weight) {
    QFont f(QStringLiteral("HarmonyOS_Sans_SC_Regular"));
    // QFont rejects pixel sizes of zero or less, so a tiny scaled size is raised to 1.
    f.setPixelSize(qMax(1, qRound(sp(size))));
    f.setWeight(QFont::Weight(weight));
    return f;
}

CommunityTapArea::CommunityTapArea(std::function<void()> onTap, QWidget* parent)
    : QWidget(parent)
    , m_onTap(std::move(onTap)) {
    if (m_onTap)
        setCursor(Qt::PointingHandCursor);
}

void CommunityTapArea::mouseReleaseEvent(QMouseEvent* e) {
    // Qt delivers the release to the widget that was pressed even when the pointer has left it, so
    // the rectangle test is what lets a user cancel by dragging away.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap)
        m_onTap();
}

QWidget* CommunityParts::thinLine(QWidget* parent) {
    auto* line = new QWidget(parent);
    // Half a unit can round down to 0 pixels, which would make the line vanish.
    line->setFixedHeight(qMax(1, Wi(0.5)));
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, QColor(0xF2, 0xF2, 0xF6));
    line->setPalette(pal);
    return line;
}

CommunityTapArea* CommunityParts::iconTap(const QString& svg, double side, std::function<void()> onTap,
                                          QWidget* parent) {
    auto* tap = new CommunityTapArea(std::move(onTap), parent);
    tap->setFixedSize(Wi(side), Wi(side));
    UiLoadImage::svgIcon(svg, side, tap);
    return tap;
}

void CommunityParts::titledListPage(QWidget* page, const QString& title, QWidget* list) {
    QVBoxLayout* col = nullptr;
    QWidget* body = PageParts::body(&col);
    col->addWidget(thinLine(body));
    col->addWidget(list, 1);

    UiScaffold::Args a;
    a.title = title;
    a.body = body;
    a.backgroundColor = Qt::white;
    PageParts::fill(page, a);
}

QScrollArea* CommunityParts::whiteScrollArea(QWidget* parent) {
    auto* s = new QScrollArea(parent);
    s->setObjectName(QStringLiteral("scroll"));
    s->setWidgetResizable(true);
    s->setFrameShape(QFrame::NoFrame);
    s->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pal = s->viewport()->palette();
    pal.setColor(QPalette::Window, Qt::white);
    // The viewport is what shows behind and below short content, so it gets the colour, not the
    // frame around it.
    s->viewport()->setPalette(pal);
    s->viewport()->setAutoFillBackground(true);
    return s;
}

QStackedWidget* CommunityParts::tabStack(int count, QWidget* parent) {
    auto* stack = new QStackedWidget(parent);
    stack->setObjectName(QStringLiteral("views"));
    // The empty widgets make stack indexes equal tab indexes from the start, so the tabs can be
    // filled in whatever order they are visited.
    for (int i = 0; i < count; ++i)
        stack->addWidget(new QWidget);
    return stack;
}

void CommunityParts::showTabView(QStackedWidget* stack, QWidget* strip, QList<QPointer<QWidget>>& views,
                                 int index, const std::function<QWidget*()>& make) {
    if (!stack || index < 0 || index >= views.size())
        return;
    // make() runs only while no live view is held for this tab; later visits just switch the
    // stack.
    if (!views[index]) {
        auto* wrapper = new KeepAliveWrapper(make(), true);
        wrapper->setObjectName(QStringLiteral("tabView%1").arg(index));
        QWidget* slot = stack->widget(index);
        // The wrapper goes in front of the placeholder before that is removed, so the other slots
        // keep their indexes. For index 1 of 3 the placeholder moves to 2 and then leaves, and the
        // old slot 2 is back at 2. removeWidget does not delete, hence the explicit delete.
        stack->insertWidget(index, wrapper);
        stack->removeWidget(slot);
        delete slot;
        views[index] = wrapper;
    }
    stack->setCurrentIndex(index);
    if (strip)
        strip->update();
}

void CommunityParts::followTab(Rx<int>& index, QObject* context, std::function<void(int)> show) {
    // The Rx is captured by reference and must outlive the listening; show is copied.
    index.listen(context, [&index, show] { show(index.value()); });
    show(index.value());
}

PostPictures CommunityParts::postPictures(const std::vector<MomentMediasInfo>& medias, bool alone) {
    PostPictures out;
    for (const MomentMediasInfo& m : medias) {
        const QString url = StringUtil::oss(m.url.value_or(QString()));
        // Each media adds one entry to both lists, so one index selects a picture and its own
        // thumbnail in postPicture.
        out.full << url;
        if (alone)
            out.thumbs << (ContentItemModel::heightFitted(m.width, m.height)
                               ? StringUtil::thumbnailHFix(url, W(215))
                               : StringUtil::thumbnailWFix(url, W(215)));
        else
            out.thumbs << StringUtil::thumbnailWFix(url, W(88));
    }
    return out;
}

UiLoadImage* CommunityParts::postPicture(const PostPictures& pictures, int index, QSizeF size,
                                         bool previewAll, QWidget* parent) {
    UiLoadImage::Args a;
    // The index must be valid in both lists, as it is not checked here.
    a.url = pictures.thumbs[index];
    a.loadType = LoadType::network;
    a.width = size.width();
    a.height = size.height();
    a.isPreview = true;
    if (previewAll) {
        a.previewList = pictures.full;
        a.thumbnailList = pictures.thumbs;
        a.initialIndex = index;
    } else {
        a.previewList = QList<ImageSource>{pictures.full[index]};
    }
    auto* img = new UiLoadImage(std::move(a), parent);
    img->setObjectName(QStringLiteral("picture"));
    img->setFixedSize(qRound(size.width()), qRound(size.height()));
    return img;
}
