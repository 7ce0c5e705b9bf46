/*
 * Shows one tutorial as a scrolling column of cards, each with styled text above a picture. The
 * binding stores the route's argument in the controller's deps, the controller turns it into its
 * state when it becomes ready, and build() reads that state. An absent tutorial gives a bare page
 * without a scaffold. Text runs go through helperRunHtml into one rich-text label per card, so
 * they flow and wrap together as one paragraph.
 */
#include "page/tool/tool_help_center/tool_help_center_page.h"

#include "res/screen_util.h"
#include "res/ui_colors.h"
#include "res/ui_text_styles.h"
#include "widget/page_parts.h"
#include "widget/ui_box.h"
#include "widget/ui_load_image.h"
#include "widget/ui_scaffold.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// One run as rich text; spaces inside a run stay as they are.
QString helperRunHtml(const HelperTextRun& run) {
    const TextStyle style = run.style ? run.style() : UiTextStyles::textBlack15MediumStyle();
    // The rounded size is kept at 1 or more: a font size of 0.4 rounds to 0 and would give
    // "font-size:0px" without the max.
    QString css = QStringLiteral("white-space:pre-wrap;color:%1;font-size:%2px;")
                      .arg(style.color.name())
                      .arg(std::max(1, qRound(style.fontSize)));
    if (style.fontWeight)
        css += QStringLiteral("font-weight:%1;").arg(*style.fontWeight);
    if (!style.fontFamily.isEmpty())
        css += QStringLiteral("font-family:'%1';").arg(style.fontFamily);
    // Both values go into one arg call, so a "%1" inside the run's text is not taken for a
    // placeholder. Escaping makes a "<" in the text show as a character instead of starting a tag.
    return QStringLiteral("<span style=\"%1\">%2</span>").arg(css, run.text.toHtmlEscaped());
}
} // namespace

void ToolHelpCenterBinding::dependencies(QVariant routeArguments) {
    ToolHelpCenterActions deps;
    // Keeps a copy of the argument, so the controller reads the value this route was opened with,
    // however late it asks.
    deps.routeArguments = [args = std::move(routeArguments)] { return args; };
    Get::put<ToolHelpCenterLogic>(std::make_unique<ToolHelpCenterLogic>(std::move(deps)));
}

UiScaffold* ToolHelpCenterPage::scaffold() const {
    return m_scaffold;
}

ToolHelpCenterPage::ToolHelpCenterPage(ToolHelpCenterLogic* logic, QWidget* parent)
    : Page(parent)
    , m_logic(logic) {
    setObjectName(QStringLiteral("ToolHelpCenterPage"));
    setLogic(logic);
}

QList<QWidget*> ToolHelpCenterPage::cardHolders() const {
    QList<QWidget*> out;
    if (!m_list)
        return out;
    // Only direct children with the holder's name count, which leaves out the cards and labels
    // nested inside them. The order holds because build() creates the holders in step order as
    // children of the list.
    for (QWidget* w :
         m_list->findChildren<QWidget*>(QStringLiteral("helperCardHolder"), Qt::FindDirectChildrenOnly))
        out << w;
    return out;
}

void ToolHelpCenterPage::build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Cleared before the early return, so scaffold() gives null and cardHolders() an empty list
    // when there is no tutorial.
    m_scaffold = nullptr;
    m_list = nullptr;
    // the first frame, and any argument that is not a tutorial: an empty area
    if (!m_logic || !m_logic->state.entity)
        return;
    const HelperEntity& entity = *m_logic->state.entity;

    auto* scroll = PageParts::scrollArea();
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("helperList"));
    list->setAutoFillBackground(false);
    auto* col = new QVBoxLayout(list);
    col->setContentsMargins(Wi(14), Wi(14), Wi(14), Wi(14));
    col->setSpacing(0);
    for (int i = 0; i < entity.items.size(); ++i) {
        auto* holder = new QWidget(list);
        holder->setObjectName(QStringLiteral("helperCardHolder"));
        auto* hl = new QVBoxLayout(holder);
        const bool last = i + 1 == entity.items.size();
        // The gap between cards lies inside the holder: three steps get bottom margins of Wi(14),
        // Wi(14) and 0, and the list's own margin closes the column.
        hl->setContentsMargins(0, 0, 0, last ? 0 : Wi(14));
        hl->addWidget(buildCard(entity.items.at(i), holder));
        col->addWidget(holder);
    }
    col->addStretch(1);
    scroll->setWidget(list);
    m_list = list;

    UiScaffold::Args a;
    a.title = entity.title;
    a.backgroundColor = QColor::fromRgba(UiColors::panelFill);
    a.body = scroll;
    m_scaffold = new UiScaffold(std::move(a), this);
    outer->addWidget(m_scaffold);
}

QWidget* ToolHelpCenterPage::buildCard(const HelperItemEntity& item, QWidget* parent) {
    BoxDecoration d;
    d.color = Qt::white;
    d.radii = CornerRadii::all(W(8));
    auto* card = new UiBox(d, parent);
    card->setObjectName(QStringLiteral("helperCard"));
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addSpacing(Wi(6));
    // A step without text gets no label and none of the label's margins, so its picture moves up.
    if (!item.content.isEmpty()) {
        QString html;
        for (const HelperTextRun& run : item.content)
            html += helperRunHtml(run);
        auto* text = new QLabel(card);
        text->setObjectName(QStringLiteral("helperText"));
        text->setTextFormat(Qt::RichText);
        text->setWordWrap(true);
        text->setText(html);
        auto* tl = new QVBoxLayout;
        tl->setContentsMargins(Wi(29), Wi(14), Wi(29), Wi(14));
        tl->addWidget(text);
        col->addLayout(tl);
    }
    UiLoadImage::Args a;
    a.url = item.image; // a step without a picture keeps its box, with an empty address
    a.loadType = LoadType::network;
    a.fit = BoxFit::cover;
    a.width = W(319);
    a.height = W(172);
    auto* picture = new UiLoadImage(a, card);
    picture->setObjectName(QStringLiteral("helperImage"));
    picture->setFixedSize(Wi(319), Wi(172));
    auto* pl = new QHBoxLayout;
    pl->setContentsMargins(Wi(14), 0, Wi(14), 0);
    pl->addWidget(picture, 0, Qt::AlignHCenter);
    col->addLayout(pl);
    col->addSpacing(Wi(20));
    return card;
}
