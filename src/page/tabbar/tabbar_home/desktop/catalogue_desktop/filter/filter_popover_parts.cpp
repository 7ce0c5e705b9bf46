#include "page/tabbar/tabbar_home/desktop/catalogue_desktop/filter/filter_popover_parts.h"

#include "res/screen_util.h"
#include "res/ui_text_styles.h"
#include "widget/ui_button.h"
#include "widget/ui_label.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace filter_popover {

UiButton* choiceButton(const QString& text, bool chosen, QSizeF designSize, QWidget* parent,
                       std::optional<double> leftInset, QWidget* lead) {
    ButtonStyle st = UiButtonStyle::desktopButtonF4F6FB();
    if (chosen)
        st.background = QColor::fromRgba(0xFFF4F6FB);
    const TextStyle ts =
        chosen ? UiTextStyles::textTheme13MediumStyle() : UiTextStyles::text66666aAnd13Style();
    UiButton* b = nullptr;
    if (!leftInset) {
        b = new UiButton(text, st, ts, parent);
    } else {
        b = new UiButton(QString(), st, std::nullopt, parent);
        auto* row = new QHBoxLayout(b);
        row->setContentsMargins(Wi(*leftInset), 0, Wi(6), 0);
        row->setSpacing(0);
        if (lead) {
            lead->setParent(b);
            lead->setAttribute(Qt::WA_TransparentForMouseEvents);
            row->addWidget(lead);
            row->addSpacing(Wi(8));
        }
        auto* label = new UiLabel(text, ts, b);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(label, 1);
    }
    b->setProperty("chosen", chosen);
    b->setFixedSize(Wi(designSize.width()), Wi(designSize.height()));
    return b;
}

int slimBarWidth() {
    return qMax(3, Wi(4));
}

QScrollArea* scrollArea(QWidget* content, QWidget* box, bool scrolls) {
    auto* area = new QScrollArea(box);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // a slim bar over the box's edge, so the cells keep their room
    area->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical{width:%1px;background:transparent;margin:0;}"
                       "QScrollBar::handle:vertical{background:#D5D5DA;border-radius:%2px;min-height:%3px;}"
                       "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0;}"
                       "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent;}")
            .arg(slimBarWidth())
            .arg(qMax(1, Wi(2)))
            .arg(Wi(16)));
    area->setWidgetResizable(true);
    area->viewport()->setAutoFillBackground(false);
    area->setAutoFillBackground(false);
    area->setWidget(content);
    content->setAutoFillBackground(false); // setWidget turned it on
    auto* fill = new QVBoxLayout(box);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(area);
    return area;
}

QGridLayout* choiceGrid(QWidget* content, int gap) {
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(gap, gap, gap, gap);
    grid->setSpacing(gap);
    grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    return grid;
}

} // namespace filter_popover
