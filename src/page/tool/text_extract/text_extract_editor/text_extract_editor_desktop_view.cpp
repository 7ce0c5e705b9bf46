/*
 * Shows the desktop song-list editor: a toolbar, a text panel and a floating card of sort options.
 * Text, line count and card visibility belong to a controller shared by tag. Clicks and edits call
 * into it, and its updates arrive in onUpdated() as ids that refresh single parts, or without ids
 * for a full rebuild. build() makes the toolbar and the card itself but gets the text panel
 * through keep(), then copies the controller's state into all three.
 */
#include "page/tool/text_extract/text_extract_editor/text_extract_editor_desktop_view.h"

#include "page/tool/text_extract/text_extract_editor/text_editor_panel.h"
#include "page/tool/text_extract/text_extract_editor/text_extract_editor_logic.h"
#include "page/tool/view_parts/tool_view_parts.h"
#include "res/screen_util.h"
#include "widget/ui_button.h"
#include "widget/ui_label.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

// Q_INIT_RESOURCE must not be used inside a namespace, so this function stands outside the one
// below.
static void initTextExtractEditorAssets() {
    Q_INIT_RESOURCE(text_extract_editor_assets);
}

namespace {
const QString kTextExtractDesktopPlaceholder =
    QStringLiteral("请将要排序的歌单粘贴到文本框，注意换行，歌曲名称一行一个。\n示例：\n最炫民族风\n同桌的"
                   "你\n月亮代表我的心\n忘情水\n小苹果");
const QString kTextExtractToolTag = QStringLiteral("text_extraction");
constexpr double kTextExtractToolbarHeight = 61;

struct TextExtractToolbarEntry {
    QString label;
    QString icon;
    // Called on whichever controller is alive at the time of the click.
    void (TextExtractEditorLogic::*action)();
    // Unscaled; Wi() is applied when the button is made.
    double width;
};
} // namespace

// The tag is taken from type in the initialiser list, before type is moved into a new controller
// in the body.
TextExtractEditorDesktopView::TextExtractEditorDesktopView(std::optional<QString> data, QString type,
                                                           QWidget* parent, Deps deps)
    : Page(parent)
    , m_tag(TextExtractEditorLogic::tagForType(type))
    , m_deps(std::move(deps)) {
    initTextExtractEditorAssets();
    setObjectName(QStringLiteral("TextExtractEditorDesktopView"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // one controller per tag: a second view of the same type shows the same text
    Get::Scope* in = scope();
    // An existing controller wins: the data and type passed in are then not used, and the view
    // shows the text already there.
    m_logic = Get::findIn<TextExtractEditorLogic>(in, m_tag);
    if (!m_logic)
        m_logic = &Get::put<TextExtractEditorLogic>(
            std::make_unique<TextExtractEditorLogic>(std::move(data), std::move(type)), m_tag, in);
    setLogic(m_logic);
}

void TextExtractEditorDesktopView::build() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("toolbar"));
    bar->setFixedHeight(Wi(kTextExtractToolbarHeight));
    m_toolbar = bar;
    buildToolbar(bar);
    col->addWidget(bar);

    // The connection is made inside the factory, so it is added once for each panel made and not
    // once for each build().
    m_panel = keep(QStringLiteral("panel"), this, [this](QWidget* parent) {
        auto* panel = new TextEditorPanel(kTextExtractDesktopPlaceholder, parent);
        connect(panel, &TextEditorPanel::edited, this, [this](const QString& text) {
            if (m_logic)
                m_logic->onTextChanged(text);
        });
        return panel;
    });
    m_field = m_panel->field();
    // Depends on the current scale, so it is set in every build() and not in the factory.
    m_panel->setLook(W(8), QColor(0xD5, 0xD5, 0xDA), Wi(12),
                     UiTextStyles::textBlack13Style().copyWith(QColor(0x33, 0x33, 0x33)));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(Wi(20), 0, Wi(20), Wi(20));
    body->addWidget(m_panel);
    col->addLayout(body, 1);

    // The card has to exist before applySortBar() can show or hide it. The counter is not
    // refreshed here, because buildToolbar() has already done so.
    buildSortCard();
    applyText();
    applySortBar();
}

void TextExtractEditorDesktopView::buildToolbar(QWidget* bar) {
    // Type "0" gets a quit control and three actions: remove duplicates, sort and copy. Other
    // types have no quit control and add paste, clear and automatic line breaks, six actions in
    // all.
    const bool extract = m_logic && m_logic->state.type == QLatin1String("0");
    // A previous build may have set this, and only type "0" makes a new one.
    m_quit = nullptr;
    if (extract) {
        m_quit = ToolViewParts::leadingControl(QStringLiteral("退出"), bar);
        m_quit->setObjectName(QStringLiteral("quit"));
        m_quit->move(Wi(20), (Wi(kTextExtractToolbarHeight) - m_quit->height()) / 2);
        connect(m_quit, &QAbstractButton::clicked, this, &TextExtractEditorDesktopView::quit);
    }
    m_counter = new UiLabel(QString(), UiTextStyles::textBlack13Style(), bar);
    m_counter->setObjectName(QStringLiteral("lineCounter"));
    // Placed by hand, outside the row layout; it starts further right when the quit control takes
    // the left edge.
    m_counter->move(Wi(extract ? 90 : 20), Wi(22));
    applyCounter();

    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, Wi(18), 0);
    row->setSpacing(Wi(12));
    row->addStretch(1);
    // Without a controller the toolbar has no action buttons, and the counter above reads 0.
    if (!m_logic)
        return;
    const QString filter = QStringLiteral("assets/images/svg/tool/desktop_filter.svg");
    const QString sortIcon = QStringLiteral("assets/images/svg/tool/desktop_sort.svg");
    std::vector<TextExtractToolbarEntry> entries;
    if (!extract)
        entries = {{QStringLiteral("粘贴"), QStringLiteral("assets/images/svg/tool/desktop_paste.svg"),
                    &TextExtractEditorLogic::onPaste, 78},
                   {QStringLiteral("清空"), QStringLiteral("assets/images/svg/tool/desktop_clean.svg"),
                    &TextExtractEditorLogic::onClear, 78}};
    entries.push_back({QStringLiteral("自动去重"), filter, &TextExtractEditorLogic::removeDuplicates, 102});
    if (!extract)
        entries.push_back({QStringLiteral("自动换行"),
                           QStringLiteral("assets/images/svg/tool/auto_newline.svg"),
                           &TextExtractEditorLogic::autoNewLine, 102});
    entries.push_back({QStringLiteral("排序方式"), sortIcon, &TextExtractEditorLogic::toggleSortBar, 102});
    entries.push_back({QStringLiteral("复制全文"), QStringLiteral("assets/images/svg/tool/desktop_copy.svg"),
                       &TextExtractEditorLogic::onCopy, 102});
    for (const TextExtractToolbarEntry& e : entries) {
        // The filled look is chosen by comparing labels, so this text has to stay the same as the
        // one in the entry above.
        const bool theme = e.label == QStringLiteral("复制全文");
        const TextStyle text =
            theme ? UiTextStyles::textWhite12Style() : UiTextStyles::textBlack12MediumStyle();
        auto* b = ToolViewParts::iconTextButton(
            e.label, e.icon,
            theme ? UiButtonStyle::themeButtonStyle() : UiButtonStyle::outlinedButtonD5d5daR6(), text,
            theme ? QColor(Qt::white) : QColor(0x33, 0x33, 0x33), QSize(Wi(e.width), Wi(31)), Wi(14), bar);
        // toolbarButton() finds the button by this name.
        b->setObjectName(QStringLiteral("toolbar:") + e.label);
        // Copied out because e refers to an entry of a local vector, which is gone by the time a
        // click arrives.
        const auto action = e.action;
        connect(b, &QAbstractButton::clicked, this, [this, action] {
            if (m_logic)
                (m_logic.data()->*action)();
        });
        row->addWidget(b, 0, Qt::AlignVCenter);
    }
}

// The card is a child of the view but in no layout, so opening it does not move the text panel.
// Its size is fixed here and its position set by placeSortCard().
void TextExtractEditorDesktopView::buildSortCard() {
    // floats over the panel, under the toolbar buttons
    auto* host = new QWidget(this);
    host->setObjectName(QStringLiteral("sortCard"));
    m_sortCard = host;
    host->setAttribute(Qt::WA_NoMousePropagation); // taps on the card keep it open
    // Room around the visible face for the shadow to be painted in. The host is larger by this
    // much on each side, and placeSortCard() subtracts it again.
    const int shadow = Wi(8);
    auto* outer = new QVBoxLayout(host);
    outer->setContentsMargins(shadow, shadow, shadow, shadow);
    auto* card = new QWidget(host);
    card->setObjectName(QStringLiteral("sortCardFace"));
    card->setAttribute(Qt::WA_StyledBackground);
    // Selecting by object name keeps the border and background off the rows inside the card.
    card->setStyleSheet(
        QStringLiteral("#sortCardFace{background:#FFFFFF;border:1px solid #E6E6EB;border-radius:%1px;}")
            .arg(Wi(6)));
    auto* effect = new QGraphicsDropShadowEffect(card);
    effect->setBlurRadius(W(12));
    effect->setOffset(0, W(2));
    effect->setColor(QColor(0, 0, 0, 0x22));
    card->setGraphicsEffect(effect);
    outer->addWidget(card);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(0, Wi(6), 0, Wi(6));
    col->setSpacing(0);
    const TextStyle text = UiTextStyles::textBlack13Style();
    // Rows take their order from the calls below. A click only runs the controller's method;
    // whether the card then closes is up to the controller's state.
    auto addRow = [&](const QString& label, void (TextExtractEditorLogic::*action)()) {
        auto* b = new SortOptionButton(label, text, card);
        b->setObjectName(QStringLiteral("sort:") + label);
        b->setFixedHeight(Wi(38));
        connect(b, &QAbstractButton::clicked, this, [this, action] {
            if (m_logic)
                (m_logic.data()->*action)();
        });
        col->addWidget(b);
    };
    addRow(QStringLiteral("从长到短"), &TextExtractEditorLogic::sortL2S);
    addRow(QStringLiteral("从短到长"), &TextExtractEditorLogic::sortS2L);
    auto* line = new QWidget(card);
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background:#EEEEF0;"));
    auto* lineRow = new QHBoxLayout;
    lineRow->setContentsMargins(Wi(12), Wi(4), Wi(12), Wi(4));
    lineRow->addWidget(line);
    col->addLayout(lineRow);
    addRow(QStringLiteral("A-Z排序"), &TextExtractEditorLogic::sortA2Z);
    addRow(QStringLiteral("Z-A排序"), &TextExtractEditorLogic::sortZ2A);
    // Has to match the content above: four rows, the column's margins, the line with its spacing,
    // and the shadow. At a scale of 1 that is 168 + 16 = 184 wide and 152 + 12 + 1 + 8 + 16 = 189
    // high.
    host->setFixedSize(Wi(168) + 2 * shadow, 4 * Wi(38) + 2 * Wi(6) + 1 + 2 * Wi(4) + 2 * shadow);
    placeSortCard();
}

void TextExtractEditorDesktopView::placeSortCard() {
    if (!m_sortCard)
        return;
    const int shadow = Wi(8);
    // At a scale of 1 and a width of 1000, x is 1000 - 66 - 168 - 8 = 758. The visible face then
    // runs from 766 to 934, ending 66 from the right edge, and its top at 50 overlaps the 61-high
    // toolbar by 11.
    m_sortCard->move(width() - Wi(66) - Wi(168) - shadow, Wi(50) - shadow);
    // Keeps the card above the panel, which shares the same parent.
    m_sortCard->raise();
}

// No layout moves the card, so it is placed again by hand. A resize that comes before the first
// build() finds no card and does nothing more.
void TextExtractEditorDesktopView::resizeEvent(QResizeEvent* e) {
    Page::resizeEvent(e);
    placeSortCard();
}

void TextExtractEditorDesktopView::onUpdated(const QStringList& ids) {
    if (ids.isEmpty()) {
        rebuild(); // build() puts the text in
        return;
    }
    // Separate tests, not an else chain, because one update may carry several ids.
    if (ids.contains(TextExtractEditorLogic::kText))
        applyText();
    if (ids.contains(TextExtractEditorLogic::kCounter))
        applyCounter();
    if (ids.contains(TextExtractEditorLogic::kSortBar))
        applySortBar();
}

void TextExtractEditorDesktopView::onMetricsChanged() {
    // Read before rebuild(), which can cost the field its focus; the field is then looked up again
    // through m_field.
    const bool focused = m_field && m_field->hasFocus();
    rebuild();
    if (focused && m_field)
        m_field->setFocus();
}

void TextExtractEditorDesktopView::applyText() {
    // showText() returns early when the field already shows this text, so an update that follows
    // the user's own typing leaves the caret alone.
    if (m_panel && m_logic)
        m_panel->showText(m_logic->state.data);
}

void TextExtractEditorDesktopView::applyCounter() {
    if (!m_counter)
        return;
    const int n = m_logic ? m_logic->lineCount() : 0;
    m_counter->setText(QStringLiteral("共") + QString::number(n) + QStringLiteral("行"));
    // The label is in no layout, so it has to be resized by hand or a longer number would be cut
    // off.
    m_counter->adjustSize();
}

void TextExtractEditorDesktopView::applySortBar() {
    // One flag drives both the card and the panel's lower corners, so they cannot disagree;
    // without a controller the card counts as closed.
    const bool open = m_logic && m_logic->state.showSortBar;
    if (m_sortCard) {
        m_sortCard->setVisible(open);
        placeSortCard();
    }
    if (m_panel)
        m_panel->setSquareBottom(open);
}

// Presses in the toolbar strip are left out, so one that lands beside the buttons there does not
// close the card. Presses on the card do not get here, because its host stops them from
// propagating.
void TextExtractEditorDesktopView::mousePressEvent(QMouseEvent* e) {
    // a tap on the body beside the text field closes the sort options
    if (m_logic && e->position().y() >= Wi(kTextExtractToolbarHeight))
        m_logic->closeSortBar();
    Page::mousePressEvent(e);
}

// Null when the current type has no such button, for example 粘贴 with type "0".
QAbstractButton* TextExtractEditorDesktopView::toolbarButton(const QString& label) const {
    return findChild<QAbstractButton*>(QStringLiteral("toolbar:") + label);
}

// Takes the row's full label, such as 从长到短, and finds the row whether or not the card is showing.
QAbstractButton* TextExtractEditorDesktopView::sortOption(const QString& label) const {
    return findChild<QAbstractButton*>(QStringLiteral("sort:") + label);
}

// Runs the optional callback while the controller is still registered and removes the controller
// last. Since it is shared by tag, another view of the same type loses it too.
void TextExtractEditorDesktopView::quit() {
    if (m_deps.hideToolResult)
        m_deps.hideToolResult(kTextExtractToolTag);
    if (m_logic)
        Get::removeInstance(m_logic.data());
}

TextExtractEditorLogic* TextExtractEditorDesktopView::editorLogic() const {
    return m_logic;
}

QPlainTextEdit* TextExtractEditorDesktopView::textField() const {
    return m_field;
}

// The outer widget, including the margin for the shadow, not just the visible face.
QWidget* TextExtractEditorDesktopView::sortCard() const {
    return m_sortCard;
}

// Null unless the type is "0".
QAbstractButton* TextExtractEditorDesktopView::quitButton() const {
    return m_quit;
}

UiLabel* TextExtractEditorDesktopView::counterLabel() const {
    return m_counter;
}
