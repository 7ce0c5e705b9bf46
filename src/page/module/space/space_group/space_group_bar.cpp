/*
 * Builds a horizontally scrollable strip of group chips from a snapshot of the groups and the
 * current index. The constructor creates the buttons in list order and ties each to its index. A
 * click hands that index to the callback, which forTabs routes to the tabs controller. The strip
 * does not watch the controller, so changed groups or a new current index need a new bar.
 */
#include "page/module/space/space_group/space_group_bar.h"

#include "page/module/space/space_group/space_group_tabs_logic.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_text_styles.h"
#include "widget/ui_button.h"

#include <QHBoxLayout>
#include <QPointer>

SpaceGroupBar::SpaceGroupBar(const QList<SpaceCollectionsEntity>& tags, int currentIndex,
                             std::function<void(int)> onTap, QWidget* parent)
    : QScrollArea(parent) {
    setObjectName(QStringLiteral("groupBar"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setFixedHeight(Wi(kDesktopHeight));
    viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(Wi(20), 0, Wi(20), 0);
    row->setSpacing(Wi(10));
    const QColor theme = ThemeConfig::primaryColor();
    const TextStyle base = UiTextStyles::textBlack13MediumStyle();
    for (int i = 0; i < tags.size(); ++i) {
        const bool current = i == currentIndex;
        ButtonStyle st;
        st.kind = ButtonStyle::Kind::desktop;
        st.background = current ? QColor(0xED, 0xF3, 0xFD) : QColor(0xF8, 0xF8, 0xFA);
        st.radius = W(6);
        if (current)
            st.border = BorderSide{theme, W(1)};
        st.themeColor = theme;
        // titles come from the service: the button draws them as text only
        auto* chip = new UiButton(tags.at(i).title.value_or(QString()), st,
                                  base.copyWith(current ? theme : QColor(0x33, 0x33, 0x33)), content);
        chip->setFixedSize(Wi(76), Wi(34));
        chip->setCursor(Qt::PointingHandCursor);
        chip->setProperty("current", current);
        // The index is captured by value, so it refers to the group list as it stood at
        // construction.
        connect(chip, &QAbstractButton::clicked, this, [onTap, i] {
            if (onTap)
                onTap(i);
        });
        m_chips << chip;
        row->addWidget(chip);
    }
    // The stretch takes the spare width, so a few chips stay packed at the left.
    row->addStretch(1);
    setWidget(content);
    // This must come after setWidget(), which turns the widget's background filling on.
    content->setAutoFillBackground(false);
}

// tabs must not be null here, since its state is read at once; the guard covers clicks that come
// after the controller is gone.
SpaceGroupBar* SpaceGroupBar::forTabs(SpaceGroupTabsLogic* tabs, QWidget* parent) {
    QPointer<SpaceGroupTabsLogic> guard(tabs);
    auto* bar = new SpaceGroupBar(tabs->state.tags, tabs->state.currentIndex, [guard](int index) {
        if (guard)
            guard->selectGroup(index);
    });
    bar->setParent(parent);
    return bar;
}
