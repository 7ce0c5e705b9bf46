/*
 * Paints a row of equally wide tabs and turns a mouse release into a tab index. It stores no
 * selection: paintEvent asks m_current each time, so whoever changes the tab must also call
 * update() on the strip. Painting and hit testing both use tabRect, which keeps them in step.
 */
#include "page/tabbar/tabbar_community/widget/community_tabs.h"

#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_text_styles.h"
#include "widget/ui_tab_indicator.h"

#include <QMouseEvent>
#include <QPainter>

CommunityTabs::CommunityTabs(QStringList titles, std::function<int()> current, std::function<void(int)> onTap,
                             QWidget* parent)
    : QWidget(parent)
    , m_titles(std::move(titles))
    , m_current(std::move(current))
    , m_onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("tabs"));
    setFixedHeight(Wi(40));
    setCursor(Qt::PointingHandCursor);
}

QRectF CommunityTabs::tabRect(int i) const {
    // qMax avoids a division by zero for an empty title list. With 4 titles on a width of 400, tab
    // 2 spans 200 to 300.
    const double w = double(width()) / qMax(1, int(m_titles.size()));
    return QRectF(w * i, 0, w, height());
}

void CommunityTabs::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const int current = m_current();
    for (int i = 0; i < m_titles.size(); ++i) {
        const bool on = i == current;
        const TextStyle st =
            on ? UiTextStyles::textBlack13MediumStyle() : UiTextStyles::text66666aAnd13Style();
        p.setFont(st.toFont());
        p.setPen(on ? QColor(0x33, 0x33, 0x33) : st.color);
        p.drawText(tabRect(i), Qt::AlignCenter, m_titles[i]);
    }
    // A current index outside the titles, such as the -1 tabStrip gives once its page is gone,
    // draws no indicator.
    if (current >= 0 && current < m_titles.size()) {
        const UiTabIndicator indicator(BorderSide{ThemeConfig::primaryColor(), W(3)}, W(4), W(18));
        indicator.paint(p, tabRect(current));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF2, 0xF2, 0xF6));
    p.drawRect(QRectF(0, height() - W(0.5), width(), W(0.5)));
}

void CommunityTabs::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    // A release dragged out of the strip lies in no tab rectangle and selects nothing.
    for (int i = 0; i < m_titles.size(); ++i)
        if (tabRect(i).contains(e->position()))
            m_onTap(i);
}
