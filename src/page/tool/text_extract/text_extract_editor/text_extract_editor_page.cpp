/*
 * Builds the phone editor around a controller found in the page's scope and keeps the widgets in
 * step with its state. Clicks and keystrokes call the controller, which answers with refresh keys;
 * onUpdated then touches just the affected widgets. An update without keys, or a change of
 * metrics, rebuilds the page, but the text panel is carried over. The confirm button closes the
 * route and returns the text as its result.
 */
#include "page/tool/text_extract/text_extract_editor/text_extract_editor_page.h"

#include "common/router/router.h"
#include "page/tool/text_extract/text_extract_editor/text_editor_panel.h"
#include "page/tool/text_extract/text_extract_editor/text_extract_editor_logic.h"
#include "page/tool/view_parts/tool_view_parts.h"
#include "res/screen_util.h"
#include "widget/page_parts.h"
#include "widget/ui_button.h"
#include "widget/ui_label.h"
#include "widget/ui_scaffold.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

// Must stay outside the namespace below: Q_INIT_RESOURCE declares an external function, which
// would otherwise be looked up as a member of that namespace and fail to link. The call matters
// when the resources sit in a static library, where the linker may drop them if nothing refers to
// them.
static void initTextExtractEditorPageAssets() {
    Q_INIT_RESOURCE(text_extract_editor_assets);
}

namespace {
const QString kTextExtractPagePlaceholder = QStringLiteral(
    "注意换行，歌曲名称一行一个。\n示例：\n最炫民族风\n同桌的你\n月亮代表我的心\n忘情水\n小苹果");

// A bottom-bar command: the icon above its name.
class TextExtractMenuButton : public QAbstractButton {
public:
    TextExtractMenuButton(const MenuEntity& menu, QWidget* parent)
        : QAbstractButton(parent) {
        // This text is not painted by the button itself. It feeds the accessible name, the label
        // below and the object name by which menuButton finds the button.
        setText(menu.menuName.value_or(QString()));
        setAccessibleName(text());
        setCursor(Qt::PointingHandCursor);
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, Wi(10), 0, Wi(8));
        col->setSpacing(Wi(4));
        auto* icon = new QLabel(this);
        icon->setPixmap(ToolViewParts::icon(menu.menuIcon.value_or(QString()), Wi(20),
                                            QColor(0x33, 0x33, 0x33), devicePixelRatioF()));
        icon->setAlignment(Qt::AlignCenter);
        // The icon and the name lie on top of the button; without this attribute on both they
        // would be the target of the clicks.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        col->addWidget(icon);
        auto* name = new UiLabel(text(), UiTextStyles::textBlack9Style(), this);
        name->setAlignment(Qt::AlignCenter);
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        col->addWidget(name);
        col->addStretch(1);
    }

protected:
    // The child labels do the drawing. The override is still required, since paintEvent is pure
    // virtual in QAbstractButton.
    void paintEvent(QPaintEvent*) override {}
};
} // namespace

TextExtractEditorPage::TextExtractEditorPage(QWidget* parent)
    : Page(parent) {
    initTextExtractEditorPageAssets();
    setObjectName(QStringLiteral("TextExtractEditorPage"));
    // Held in a QPointer, which turns null once the controller is deleted, so the slots and apply
    // methods test it each time before use.
    m_logic = Get::findIn<TextExtractEditorLogic>(scope());
    setLogic(m_logic);
}

void TextExtractEditorPage::build() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    // build runs again on each rebuild and may not make the button this time; the pointer must not
    // keep naming the one from the previous build.
    m_confirm = nullptr;
    UiScaffold::Args a;
    a.backgroundColor = QColor(0xF5, 0xF6, 0xF7);
    a.title = m_logic ? m_logic->state.title : QString();
    if (m_logic && m_logic->state.showTrueButton) {
        auto* confirm = new UiButton(QStringLiteral("确定"), UiButtonStyle::themeButtonStyle(),
                                     UiTextStyles::textWhite13Style(), nullptr);
        confirm->setObjectName(QStringLiteral("confirm"));
        confirm->setFixedSize(Wi(52), Wi(26));
        connect(confirm, &QAbstractButton::clicked, this, &TextExtractEditorPage::confirm);
        // The holder exists for the right margin. Its layout also takes over the button, which was
        // created without a parent.
        auto* holder = new QWidget;
        auto* hr = new QHBoxLayout(holder);
        hr->setContentsMargins(0, 0, Wi(16), 0);
        hr->addWidget(confirm);
        a.actions = {holder};
        m_confirm = confirm;
    }
    a.body = buildBody();
    a.bottomBar = buildBottomBar();
    col->addWidget(new UiScaffold(std::move(a), this));
    // Fresh widgets know nothing of earlier refresh keys, so the button's look, the panel's text
    // and its corners are all set from the state here.
    applyConfirm();
    if (m_panel && m_logic) {
        m_panel->showText(m_logic->state.data);
        m_panel->setSquareBottom(m_logic->state.showSortBar);
    }
}

QWidget* TextExtractEditorPage::buildBody() {
    QVBoxLayout* col = nullptr;
    QWidget* body = PageParts::body(&col, QMargins(Wi(16), 0, Wi(16), Wi(12)));

    auto* header = new QWidget(body);
    header->setFixedHeight(Wi(41));
    auto* hr = new QHBoxLayout(header);
    hr->setContentsMargins(0, 0, 0, 0);
    hr->setSpacing(Wi(4));
    auto* tag = new QLabel(header);
    tag->setPixmap(ToolViewParts::icon(QStringLiteral("assets/images/svg/tool/icon_extract_tag.svg"), Wi(14),
                                       std::nullopt, devicePixelRatioF()));
    hr->addWidget(tag);
    auto* tip = new UiLabel(m_logic ? m_logic->state.tipText : QString(),
                            UiTextStyles::textBlack12Style().copyWith(QColor(0xFA, 0x6F, 0x19)), header);
    tip->setObjectName(QStringLiteral("tip"));
    hr->addWidget(tip, 1);
    m_counter =
        new UiLabel(QString(), UiTextStyles::textBlack12Style().copyWith(QColor(0x99, 0x99, 0x9A)), header);
    m_counter->setObjectName(QStringLiteral("lineCounter"));
    hr->addWidget(m_counter);
    // Needed here because the label starts empty and a rebuild brings no counter key.
    applyCounter();
    col->addWidget(header);

    // the field is kept: a rebuild moves it into the new body with its text, caret and undo steps
    m_panel = keep(QStringLiteral("panel"), body, [this](QWidget* parent) {
        auto* panel = new TextEditorPanel(kTextExtractPagePlaceholder, parent);
        // Connected inside the creator, so a kept panel is connected once. Made outside it, the
        // connection would be added again by every rebuild and one edit would be reported several
        // times.
        connect(panel, &TextEditorPanel::edited, this, [this](const QString& text) {
            if (m_logic)
                m_logic->onTextChanged(text);
        });
        return panel;
    });
    m_field = m_panel->field();
    // Set on every build, not in the creator, so that a kept panel also takes the sizes for the
    // new metrics.
    m_panel->setLook(W(6), QColor(), Wi(12), UiTextStyles::textBlack13Style());
    col->addWidget(m_panel, 1);

    // the sort bar is always there on the phone
    auto* bar = new QWidget(body);
    bar->setObjectName(QStringLiteral("sortBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    // The #sortBar selector keeps the white background and the rounding off the option buttons
    // inside the bar.
    bar->setStyleSheet(QStringLiteral("#sortBar{background:#FFFFFF;border-radius:%1px;}").arg(Wi(4)));
    bar->setFixedHeight(Wi(40));
    auto* shadow = new QGraphicsDropShadowEffect(bar);
    shadow->setBlurRadius(W(8));
    shadow->setOffset(0, W(1));
    shadow->setColor(QColor(0, 0, 0, 0x14));
    bar->setGraphicsEffect(shadow);
    auto* br = new QHBoxLayout(bar);
    br->setContentsMargins(0, 0, 0, 0);
    br->setSpacing(0);
    const TextStyle text = UiTextStyles::textBlack11Style();
    // The label serves both as caption and, after "sort:", as the name sortOption looks for. The
    // click handler copies the method pointer, as it outlives this call.
    auto addOption = [&](const QString& label, void (TextExtractEditorLogic::*action)()) {
        auto* b = new SortOptionButton(label, text, bar);
        b->setObjectName(QStringLiteral("sort:") + label);
        connect(b, &QAbstractButton::clicked, this, [this, action] {
            if (m_logic)
                (m_logic.data()->*action)();
        });
        br->addWidget(b, 1);
    };
    addOption(QStringLiteral("从长到短"), &TextExtractEditorLogic::sortL2S);
    addOption(QStringLiteral("从短到长"), &TextExtractEditorLogic::sortS2L);
    // Separates the two length orders from the two letter orders.
    auto* divider = new QWidget(bar);
    divider->setFixedSize(1, Wi(14));
    divider->setAttribute(Qt::WA_StyledBackground);
    divider->setStyleSheet(QStringLiteral("background:#D5D5DA;"));
    br->addWidget(divider, 0, Qt::AlignVCenter);
    addOption(QStringLiteral("A-Z排序"), &TextExtractEditorLogic::sortA2Z);
    addOption(QStringLiteral("Z-A排序"), &TextExtractEditorLogic::sortZ2A);
    col->addSpacing(Wi(10));
    col->addWidget(bar);
    return body;
}

QWidget* TextExtractEditorPage::buildBottomBar() {
    auto* bar = new QWidget;
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, Qt::white);
    bar->setPalette(pal);
    // The inset is added to the height and again as the bottom margin, so the buttons keep the
    // same room: with an inset of 20 the bar is Wi(66) + 20 high and the row still has Wi(66).
    bar->setFixedHeight(Wi(66) + m_bottomInset);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, m_bottomInset);
    row->setSpacing(0);
    if (!m_logic)
        return bar;
    for (const MenuEntity& menu : m_logic->state.menus) {
        auto* b = new TextExtractMenuButton(menu, bar);
        b->setObjectName(QStringLiteral("menu:") + b->text());
        // Copied for the handler, because menu refers to an element of the controller's list and
        // is gone after this pass of the loop.
        const BottomMenu type = menu.menuType;
        connect(b, &QAbstractButton::clicked, this, [this, type] {
            if (m_logic)
                m_logic->runMenu(type);
        });
        row->addWidget(b, 1);
    }
    return bar;
}

void TextExtractEditorPage::onUpdated(const QStringList& ids) {
    // No keys means everything may have changed, including title, tip and menus, which are read
    // only while building.
    if (ids.isEmpty()) {
        onMetricsChanged();
        return;
    }
    if (ids.contains(TextExtractEditorLogic::kText) && m_panel && m_logic)
        m_panel->showText(m_logic->state.data);
    if (ids.contains(TextExtractEditorLogic::kCounter)) {
        applyCounter();
        // Goes with the counter because typing announces only kCounter, and the first or last
        // character switches the button's look.
        applyConfirm();
    }
    if (ids.contains(TextExtractEditorLogic::kSortBar) && m_panel && m_logic)
        m_panel->setSquareBottom(m_logic->state.showSortBar);
}

void TextExtractEditorPage::onMetricsChanged() {
    // the kept field moves into the new body; give its focus back
    const bool focused = m_field && m_field->hasFocus();
    rebuild();
    // m_field is checked again because the rebuild has assigned it anew. The focus had to be read
    // beforehand, as moving a widget to another parent can lose it.
    if (focused && m_field)
        m_field->setFocus();
}

void TextExtractEditorPage::applyCounter() {
    if (!m_counter)
        return;
    // Without a controller the count is 0. For three lines the label reads "共3行".
    const int n = m_logic ? m_logic->lineCount() : 0;
    m_counter->setText(QStringLiteral("共") + QString::number(n) + QStringLiteral("行"));
}

void TextExtractEditorPage::applyConfirm() {
    // m_confirm is null when the route did not ask for the button.
    if (!m_confirm || !m_logic)
        return;
    // greyed while empty, still active
    if (m_logic->state.data.isEmpty()) {
        ButtonStyle s = UiButtonStyle::themeButtonStyle();
        s.background = QColor(0xF2, 0xF2, 0xF6);
        m_confirm->setButtonStyle(s);
        m_confirm->setTextStyle(UiTextStyles::textWhite13Style().copyWith(QColor(0xD5, 0xD5, 0xDA)));
    } else {
        // The same button goes back and forth between the two looks, so the normal one has to be
        // restored explicitly.
        m_confirm->setButtonStyle(UiButtonStyle::themeButtonStyle());
        m_confirm->setTextStyle(UiTextStyles::textWhite13Style());
    }
}

void TextExtractEditorPage::confirm() {
    if (!m_logic)
        return;
    // The text travels as the route's result, empty text included. Without a router nothing
    // happens.
    if (Router* r = Router::instance())
        r->pop(QVariant(m_logic->state.data));
}

// Finds the button by the object name given in buildBody, so the label must match exactly;
// otherwise the result is null. menuButton works the same way with the names from buildBottomBar.
QAbstractButton* TextExtractEditorPage::sortOption(const QString& label) const {
    return findChild<QAbstractButton*>(QStringLiteral("sort:") + label);
}

QAbstractButton* TextExtractEditorPage::menuButton(const QString& name) const {
    return findChild<QAbstractButton*>(QStringLiteral("menu:") + name);
}

TextExtractEditorLogic* TextExtractEditorPage::editorLogic() const {
    return m_logic;
}

QPlainTextEdit* TextExtractEditorPage::textField() const {
    return m_field;
}

UiButton* TextExtractEditorPage::confirmButton() const {
    return m_confirm;
}

UiLabel* TextExtractEditorPage::counterLabel() const {
    return m_counter;
}

TextEditorPanel* TextExtractEditorPage::panel() const {
    return m_panel;
}
