#include "page/tabbar/tabbar_community/widget/community_parts.h"

#include "res/screen_util.h"
#include "widget/ui_load_image.h"
#include "widget/ui_scaffold.h"

#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

QFont communityFont(double size, int weight) {
    QFont f(QStringLiteral("HarmonyOS_Sans_SC_Regular"));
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
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap)
        m_onTap();
}

QWidget* CommunityParts::thinLine(QWidget* parent) {
    auto* line = new QWidget(parent);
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
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(thinLine(body));
    col->addWidget(list, 1);

    UiScaffold::Args a;
    a.title = title;
    a.body = body;
    a.backgroundColor = Qt::white;
    outer->addWidget(new UiScaffold(a, page));
}

QScrollArea* CommunityParts::whiteScrollArea(QWidget* parent) {
    auto* s = new QScrollArea(parent);
    s->setObjectName(QStringLiteral("scroll"));
    s->setWidgetResizable(true);
    s->setFrameShape(QFrame::NoFrame);
    s->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pal = s->viewport()->palette();
    pal.setColor(QPalette::Window, Qt::white);
    s->viewport()->setPalette(pal);
    s->viewport()->setAutoFillBackground(true);
    return s;
}
