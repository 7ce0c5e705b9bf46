/*
 * Shows and edits the properties of the selected text or, in batch mode, of the marked texts, with
 * the first marked one supplying the values. build() creates the rows without values and
 * showValues() fills them, so refreshInPlace() can reuse the same widgets while shapeOf() is
 * unchanged. User edits are checked against the shown text, passed to the controller and then
 * shown again from its state. Sliders and colour drags write many intermediate changes but save a
 * step when they end. The shadow settings live on a sub-page that is created on demand and slides
 * over the panel from the right.
 */
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_text_widget.h"

#include "common/base/task_guard.h"
#include "common/utils/number_util.h"
#include "common/utils/regex_util.h"
#include "page/module/vuvorozo/common_widget/input_widget.h"
#include "page/module/vuvorozo/common_widget/progress_input_widget.h"
#include "page/module/vuvorozo/common_widget/property_switch_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/common_order_edit_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_menu_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order2_shadow_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_batch_edit_text_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_group_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/panel_icon_button.h"
#include "page/module/vuvorozo/logic/vuvo_rozo_desktop_logic_mixin.h"
#include "res/screen_util.h"
#include "widget/dialog/common/text_field_dialog.h"
#include "widget/dialog/vuvorozo/color_receivers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <array>
#include <cmath>

namespace {
// A row: the name at the left, the controls after it.
QHBoxLayout* textPanelRow(const QString& name, QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->setSpacing(Wi(8));
    auto* l = orderLabel(name, parent);
    // A fixed width makes the controls of all these rows start at the same place.
    l->setFixedWidth(Wi(36));
    row->addWidget(l);
    return row;
}

// Shared by the theme and font buttons. The untouched font is stored on the button so that
// showFontButton() can start from it at every refresh.
QPushButton* textPanelFontButton(QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedHeight(Wi(30));
    b->setStyleSheet(
        QStringLiteral("QPushButton{background:#F2F4F8;border:none;border-radius:%1px;color:#333333;"
                       "text-align:left;padding-left:%2px;}")
            .arg(Wi(4))
            .arg(Wi(10)));
    // the font it has before a text's family is set on it
    b->setProperty("baseFont", b->font());
    return b;
}

// The button's text in the text's font (the button's own when it names none).
void showFontButton(QPushButton* b, const QString& text, const std::optional<QString>& family) {
    if (!b)
        return;
    b->setText(text);
    // Starting from the stored font matters when the selection moves from a text with a family to
    // one without: the button's current font would still carry the previous family.
    QFont f = b->property("baseFont").value<QFont>();
    if (family && !family->isEmpty())
        f.setFamily(*family);
    // QFont accepts pixel sizes above zero only, so a small scale must not round down to 0.
    f.setPixelSize(std::max(1, qRound(sp(12))));
    b->setFont(f);
}

// Which style buttons are lit, in the order of the row.
std::array<bool, 5> textPanelStyles(const TextWidget& t) {
    // Underline and line-through come from the same string, so at most one of the two is lit. The
    // fifth entry stands for vertical text.
    return {t.fontBold, t.fontItalic, t.textDecoration == QLatin1String("underline"),
            t.textDecoration == QLatin1String("lineThrough"), t.textAxis == TextAxis::vertical};
}

// showValues() pairs this list with the align buttons by index, so both must change together.
const std::array<TextAlignEnum, 4> kTextPanelAligns = {TextAlignEnum::left, TextAlignEnum::center,
                                                       TextAlignEnum::right, TextAlignEnum::justify};

// An empty list counts as no gradient, so the colour preview falls through to the plain colour.
bool textPanelHasGradient(const std::optional<std::vector<QString>>& g) {
    return g && !g->empty();
}
} // namespace

// The single-text panel: the delegated constructor has already built the rows when the object name
// is set.
EditOrderTextWidget::EditOrderTextWidget(DynamicBoxLogic& logic, EditOrderPanelActions deps, QWidget* parent)
    : EditOrderTextWidget(logic, false, std::move(deps), parent) {
    setObjectName(QStringLiteral("EditOrderTextWidget"));
}

// The batch flag is initialised before rebuild() because the build reads it to choose the rows.
// The first build starts here, once the base part exists and this class's build() can be reached.
EditOrderTextWidget::EditOrderTextWidget(DynamicBoxLogic& logic, bool isBatch, EditOrderPanelActions deps,
                                         QWidget* parent)
    : EditOrderPanel(logic, std::move(deps), parent)
    , m_isBatch(isBatch) {
    rebuild();
}

// Creates the page on first use and puts it in place without a slide; later calls return the same
// page.
EditOrder2ShadowWidget* EditOrderTextWidget::shadowPage() {
    if (!m_shadowPage) {
        keepShadowPage();
        placeShadowPage(false);
    }
    return m_shadowPage;
}

// Runs for the first request and again at the end of a build that finds a page, so the page
// survives the rebuild. The factory dereferences the controller, so a controller must exist when
// the page is first made.
void EditOrderTextWidget::keepShadowPage() {
    QPointer<EditOrderTextWidget> self(this);
    m_shadowPage = keep(QStringLiteral("text.shadowPage"), this, [self](QWidget* p) {
        auto* page = new EditOrder2ShadowWidget(
            *self->m_logic,
            [self] {
                if (self)
                    self->setShowShadow(false);
            },
            self->deps(), p);
        page->setVisible(false);
        return page;
    });
}

// The text whose values the panel shows, or null. In batch mode this is the first marked text in
// list order, whatever is selected; otherwise it is the selected element if it is a text. The
// pointer leads into the controller's state, so the code reads it anew after an edit. A result
// other than null also proves that m_logic is set.
const Widgets* EditOrderTextWidget::shownText() const {
    if (!m_logic)
        return nullptr;
    const DynamicBoxState& s = m_logic->dynamicBoxState();
    if (m_isBatch) {
        for (const WidgetRef& w : s.widgetList())
            if (w->type == WidgetType::text && w->isBatchEditSelect && w->textWidget)
                return &*w;
        return nullptr;
    }
    const Widgets* e = selected();
    return e && e->type == WidgetType::text && e->textWidget ? e : nullptr;
}

// The texts a colour is written to: every marked one in batch mode, otherwise the shown one. It
// uses the same test as shownText(), so the first batch id belongs to the text whose values are
// shown.
std::vector<qint64> EditOrderTextWidget::targetIds() const {
    std::vector<qint64> ids;
    if (!m_logic)
        return ids;
    if (!m_isBatch) {
        if (const Widgets* e = shownText())
            ids.push_back(e->id);
        return ids;
    }
    for (const WidgetRef& w : m_logic->dynamicBoxState().widgetList())
        if (w->type == WidgetType::text && w->isBatchEditSelect && w->textWidget)
            ids.push_back(w->id);
    return ids;
}

// Sizes are shown rounded down, so 18.7 appears as 18; a size that is not finite gives an empty
// field.
QString EditOrderTextWidget::sizeText(double fontSize) {
    return std::isfinite(fontSize) ? RegexUtil::realText(std::floor(fontSize)) : QString();
}

// Picks what the swatch shows, in the order texture, gradient, plain colour. A fill without a
// colour shows black. A stroke without a colour shows white if plainStroke is set and an empty
// swatch otherwise.
ColorSwatchWidget::Fill EditOrderTextWidget::colorPreview(const TextWidget& t, bool isStroke,
                                                          bool plainStroke) {
    using Fill = ColorSwatchWidget::Fill;
    const QImage& shader = isStroke ? t.strokeShader : t.fontShaderImage;
    if (!shader.isNull()) {
        Fill f;
        f.kind = Fill::Kind::texture;
        f.texture = shader;
        return f;
    }
    const auto& gradient = isStroke ? t.fontStrokeGradient : t.gradient;
    if (textPanelHasGradient(gradient))
        return Fill::gradient(*gradient, isStroke ? t.fontStrokeGradientDegree : t.gradientDegree);
    if (!isStroke)
        return Fill::solid(t.fontColor.value_or(QStringLiteral("#000000")));
    if (t.fontStrokeColor)
        return Fill::solid(*t.fontStrokeColor);
    return plainStroke ? Fill::solid(QStringLiteral("#ffffff")) : Fill{};
}

void EditOrderTextWidget::build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    const Widgets* shown = shownText();
    auto* scroll = keep(QStringLiteral("text.scroll"), this, &PanelColumn::makeScrollArea);
    QWidget* content = m_column.begin(scroll);
    // Forgets the widgets of the last build. The style and align lists are appended to while
    // building, so without this showValues() would address the old buttons at the front of the
    // lists.
    m_shown = {};
    m_builtShape.clear();
    if (!m_logic || !shown) {
        // batch mode without a marked text: an empty box
        scroll->hide();
        // begin() is matched by end() on this early path too.
        m_column.end();
        outer->addStretch(1);
        return;
    }
    // The header goes into the outer layout above the scroll area, so it stays in view while the
    // column scrolls.
    buildHeader(outer, *shown);
    scroll->show();
    outer->addWidget(scroll, 1);
    buildColumn(content);
    // Has to follow buildColumn(), since it finds its targets among the kept rows and in m_shown.
    showValues(*shown);
    m_column.end();
    m_builtShape = shapeOf(*shown);

    // the shadow page is made the first time it is asked for, and kept from then on
    if (m_shadowPage) {
        // The page lies outside the layout, and the new rows would cover it; placing it again
        // raises it above them.
        keepShadowPage();
        placeShadowPage(false);
    }
}

// A key for everything that decides which rows and menu items exist, but not their values. Page
// type 2 with a template type of value 1 and a single text gives "2:1:0:" followed by the menu's
// part. The caller must have checked m_logic.
QString EditOrderTextWidget::shapeOf(const Widgets& shown) const {
    const DynamicBoxState& s = m_logic->dynamicBoxState();
    // the rows: the page (geometry, import switch); the header: the element's menus, whose lock
    // item reads "解锁" on a locked text
    QString shape = QStringLiteral("%1:%2:%3:").arg(s.pageType).arg(int(s.templateType)).arg(m_isBatch);
    if (!m_isBatch)
        shape += editMenuShape(s.textEditMenu, &shown);
    return shape;
}

// Works only after a build that had a text, with the same row key and with the main buttons and
// swatches still present. On false the caller has to build again.
bool EditOrderTextWidget::refreshInPlace() {
    const Widgets* shown = shownText();
    if (!shown || m_builtShape.isEmpty() || shapeOf(*shown) != m_builtShape || !m_shown.theme ||
        !m_shown.font || !m_shown.fill || !m_shown.stroke)
        return false;
    showValues(*shown);
    return true;
}

// The one place that fills the whole panel, used after a build and for a refresh in place. Rows
// that this mode or page does not have are looked up, found missing and skipped.
void EditOrderTextWidget::showValues(const Widgets& shown) {
    const TextWidget& t = *shown.textWidget;
    QPointer<EditOrderTextWidget> self(this);
    // The cast is unchecked: the key must be the one under which addContentSection() kept an
    // InputWidget. The same holds for the other kept rows.
    if (auto* field = static_cast<InputWidget*>(m_column.kept(QStringLiteral("text.content")))) {
        InputWidget::Values v;
        v.size = {208, m_isBatch ? 150.0 : 90.0};
        v.text = t.content.value_or(QString());
        v.hintText = m_isBatch ? EditOrderBatchEditTextWidget::kContentHint : QStringLiteral("请输入内容");
        v.allowEmpty = true; // an empty commit writes nothing and shows the text again
        v.onChanged = [self](const QString& text) {
            if (self)
                self->commitContent(text);
        };
        field->setValues(std::move(v));
    }
    if (auto* importSwitch = static_cast<PropertySwitchWidget*>(m_column.kept(QStringLiteral("text.import"))))
        importSwitch->setValues(QStringLiteral("是否启用"), QStringLiteral("一键导入文本"), t.enableImport,
                                [self] {
                                    if (self)
                                        self->toggleImport();
                                });
    // The label stays the same, but it is drawn in the text's own family.
    showFontButton(m_shown.theme, QStringLiteral("推荐主题"), t.fontFamily);
    const bool hasFamily = t.fontFamily && !t.fontFamily->isEmpty();
    showFontButton(m_shown.font, hasFamily ? *t.fontFamily : QStringLiteral("系统字体"), t.fontFamily);
    if (auto* size = static_cast<InputWidget*>(m_column.kept(QStringLiteral("text.size")))) {
        InputWidget::Values v;
        v.size = {100, 30};
        v.text = sizeText(t.fontSize);
        v.keyboardType = InputWidget::Keyboard::number;
        v.textAlignVertical = Qt::AlignVCenter;
        // Limits typing to the range that commitSize() clamps to again on commit.
        std::shared_ptr<QValidator> validator(RegexUtil::validatorFormatter(kMinSize, kMaxSize));
        v.inputFormatters = {TextFieldDialog::formatterFrom(validator)};
        v.allowEmpty = true; // an empty commit writes nothing and shows the size again
        v.onChanged = [self](const QString& text) {
            if (self)
                self->commitSize(text);
        };
        size->setValues(std::move(v));
    }
    if (m_shown.fill)
        m_shown.fill->setFill(colorPreview(t));
    const std::array<bool, 5> styles = textPanelStyles(t);
    // Buttons and states are matched by index, so the order of buildTextStyle() counts.
    for (std::size_t i = 0; i < m_shown.styles.size() && i < styles.size(); ++i)
        if (m_shown.styles[i])
            m_shown.styles[i]->setHighlighted(styles[i]);
    for (std::size_t i = 0; i < m_shown.aligns.size() && i < kTextPanelAligns.size(); ++i)
        if (m_shown.aligns[i])
            m_shown.aligns[i]->setHighlighted(t.textAlign == kTextPanelAligns[i]);
    // a value beyond the track (a spacing of 300 set in batch mode) shows at its end and stays stored
    showSlider(QStringLiteral("letterSpacing"), QStringLiteral("字间距"), spacingMax(), 0, t.letterSpacing,
               &EditOrderTextWidget::changeLetterSpacing);
    showSlider(QStringLiteral("lineHeight"), QStringLiteral("行间距"), spacingMax(), 0, t.lineHeight,
               &EditOrderTextWidget::changeLineHeight);
    // The element stores opacity as a fraction while the row works in percent; changeOpacity()
    // converts back.
    showSlider(QStringLiteral("opacity"), QStringLiteral("透明度"), 100, 0,
               double(NumberUtil::percentOf(shown.opacity)), &EditOrderTextWidget::changeOpacity);
    showSlider(QStringLiteral("strokeWidth"), QStringLiteral("粗细"), 50, 0, t.fontStrokeWidth,
               &EditOrderTextWidget::changeStrokeWidth);
    showSlider(QStringLiteral("curvature"), QStringLiteral("曲率"), 5, -5, t.curvature,
               &EditOrderTextWidget::changeCurvature);
    // In batch mode a stroke without a colour is previewed as white, in single mode as empty.
    // applyColor() passes the same choice.
    if (m_shown.stroke)
        m_shown.stroke->setFill(colorPreview(t, true, m_isBatch));
}

// Gives a kept slider row its range, value and callbacks. Note that max comes before min. Moves go
// to the given change method and the end of a move to endChange(), which is what turns many writes
// into one step.
void EditOrderTextWidget::showSlider(const QString& key, const QString& title, double max, double min,
                                     double value, void (EditOrderTextWidget::*change)(double)) {
    auto* row = static_cast<ProgressInputWidget*>(m_column.kept(QStringLiteral("text.") + key));
    if (!row)
        return; // not a row of this panel (batch mode has no opacity or curvature)
    QPointer<EditOrderTextWidget> self(this);
    const auto end = [self](double) {
        if (self)
            self->endChange();
    };
    // A method pointer cannot be called through QPointer itself, hence the plain pointer from
    // data().
    row->setValues({[self, change](double v) {
                        if (self)
                            (self.data()->*change)(v);
                    },
                    title, max, min, value, end});
}

// Adds one case to the base rule: the key of the shown text among the announced ones. In batch
// mode that is the first marked text, so a change to another marked text does not count here.
bool EditOrderTextWidget::rebuildsOn(const QStringList& ids) const {
    if (EditOrderPanel::rebuildsOn(ids))
        return true;
    // a step that changed the shown text (an edit on the canvas) shows in the fields; other
    // steps leave the panel under the pointer alone
    const Widgets* shown = shownText();
    return shown && ids.contains(m_logic->dynamicBoxState().elementKey(shown->id));
}

void EditOrderTextWidget::buildHeader(QVBoxLayout* outer, const Widgets& shown) {
    auto* head = new QWidget(this);
    auto* col = new QVBoxLayout(head);
    col->setContentsMargins(Wi(12), Wi(14), Wi(12), Wi(10));
    col->setSpacing(Wi(10));
    QPointer<EditOrderTextWidget> self(this);
    if (m_isBatch) {
        auto* row = new QHBoxLayout;
        row->setSpacing(Wi(4));
        auto* back = new PanelIconButton(QStringLiteral("assets/images/svg/card/desktop/icon_arrow_left.svg"),
                                         20, 16, head);
        back->setObjectName(QStringLiteral("batchBack"));
        auto* title = new QPushButton(QStringLiteral("批量编辑"), head);
        title->setObjectName(QStringLiteral("batchTitle"));
        title->setFlat(true);
        title->setCursor(Qt::PointingHandCursor);
        title->setStyleSheet(
            QStringLiteral(
                "QPushButton{border:none;color:#333333;font-size:%1px;font-weight:500;text-align:left;}")
                .arg(std::max(1, qRound(sp(14)))));
        // Arrow and title share this handler; clearing the controller's focus is how the batch
        // panel is left.
        const auto leave = [self] {
            if (self && self->m_logic)
                self->m_logic->clearFocus();
        };
        connect(back, &QAbstractButton::clicked, this, leave);
        connect(title, &QAbstractButton::clicked, this, leave);
        row->addWidget(back);
        row->addWidget(title);
        row->addStretch(1);
        col->addLayout(row);
    } else {
        col->addWidget(orderHeading(QStringLiteral("文字"), head));
    }
    // the menu grid needs the editor page's controller; a bare canvas controller has none
    if (auto* desk = qobject_cast<VuvoRozoDesktopLogicMixin*>(m_logic.data())) {
        const DynamicBoxState& s = m_logic->dynamicBoxState();
        if (m_isBatch) {
            const std::vector<MenuEntity> menus{
                MenuEntity(BottomMenu::autoLayout, QStringLiteral("自动间距"),
                           QStringLiteral("assets/images/svg/card/icon_auto_layout.svg")),
                MenuEntity(BottomMenu::coordinateAlignment, QStringLiteral("坐标对齐"),
                           QStringLiteral("assets/images/svg/card/icon_coordinate_alignment.svg"))};
            // The batch menu gets the first element of the whole list, whether or not it is a
            // marked text.
            const Widgets* first = s.widgetList().empty() ? nullptr : &*s.widgetList().front();
            col->addWidget(editMenuWidget(menus, first, *desk, head));
        } else {
            col->addWidget(editMenuWidget(s.textEditMenu, &shown, *desk, head));
        }
    }
    outer->addWidget(head);
    outer->addWidget(orderDivider(this));
}

// Decides which rows exist. Geometry needs a single text on page type 0 or 2, the import switch
// also needs a song template, and opacity and curvature are left out in batch mode. Any new
// condition here must also go into shapeOf(), or refreshInPlace() would keep rows that no longer
// fit.
void EditOrderTextWidget::buildColumn(QWidget* content) {
    const DynamicBoxState& s = m_logic->dynamicBoxState();
    auto* whole = new QVBoxLayout(content);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->setSpacing(0);
    const bool authoring = s.pageType == 0 || s.pageType == 2;
    if (!m_isBatch && authoring)
        whole->addWidget(geometrySection()); // the section brings its own margins
    auto* col = new QVBoxLayout;
    col->setContentsMargins(Wi(12), Wi(12), Wi(12), Wi(16));
    col->setSpacing(Wi(12));
    whole->addLayout(col);
    if (!m_isBatch && authoring)
        col->addWidget(orderDivider(content));

    addContentSection(col, content);
    if (!m_isBatch && authoring && s.templateType == TemplateType::song)
        addImportSection(col, content);
    addTextSettings(col, content);
    addSlider(col, QStringLiteral("letterSpacing"));
    addSlider(col, QStringLiteral("lineHeight"));
    col->addWidget(orderDivider(content));
    if (!m_isBatch) {
        col->addWidget(orderHeading(QStringLiteral("透明度"), content));
        addSlider(col, QStringLiteral("opacity"));
        col->addWidget(orderDivider(content));
    }
    addStrokeSection(col, content);
    if (!m_isBatch) {
        col->addWidget(orderHeading(QStringLiteral("弯曲"), content));
        addSlider(col, QStringLiteral("curvature"));
        col->addWidget(orderDivider(content));
    }
    col->addWidget(shadowEntry(content));
    col->addWidget(orderDivider(content));
    col->addStretch(1);
}

// The section is kept across builds, so the factory captures its own copy of the actions and the
// controller pointer instead of references to locals.
QWidget* EditOrderTextWidget::geometrySection() {
    EditOrderPanelActions d = deps();
    DynamicBoxLogic* logic = m_logic;
    return m_column.keep<CommonOrderEditWidget>(QStringLiteral("text.geometry"), [logic, d](QWidget* p) {
        return new CommonOrderEditWidget(*logic, false, d, p);
    });
}

// The field is created empty and filled by showValues(). Two names matter: the key, by which
// showValues() finds it, and the object name, by which showContent() does.
void EditOrderTextWidget::addContentSection(QVBoxLayout* col, QWidget* content) {
    col->addWidget(orderHeading(QStringLiteral("内容"), content));
    auto* contentField = m_column.keep<InputWidget>(QStringLiteral("text.content"), [](QWidget* p) {
        return new InputWidget(InputWidget::Keyboard::multiline, p);
    });
    contentField->setObjectName(QStringLiteral("contentField"));
    col->addWidget(contentField);
    col->addWidget(orderDivider(content));
}

// Only the widget is made here; its state and its callback to toggleImport() come from
// showValues().
void EditOrderTextWidget::addImportSection(QVBoxLayout* col, QWidget* content) {
    col->addWidget(orderHeading(QStringLiteral("设置"), content));
    auto* importSwitch = m_column.keep<PropertySwitchWidget>(
        QStringLiteral("text.import"), [](QWidget* p) { return new PropertySwitchWidget(p); });
    importSwitch->setObjectName(QStringLiteral("importSwitch"));
    col->addWidget(importSwitch);
    col->addWidget(orderDivider(content));
}

void EditOrderTextWidget::addTextSettings(QVBoxLayout* col, QWidget* content) {
    col->addWidget(orderHeading(QStringLiteral("文字设置"), content));
    {
        QHBoxLayout* row = textPanelRow(QStringLiteral("主题"), content);
        auto* theme = textPanelFontButton(content);
        theme->setObjectName(QStringLiteral("themeButton"));
        // Unlike the input fields, this button is new at every build, so m_shown has to be given
        // the new one.
        m_shown.theme = theme;
        connect(theme, &QPushButton::clicked, this, &EditOrderTextWidget::pickTheme);
        row->addWidget(theme, 1);
        col->addLayout(row);
    }
    {
        QHBoxLayout* row = textPanelRow(QStringLiteral("字体"), content);
        auto* font = textPanelFontButton(content);
        font->setObjectName(QStringLiteral("fontButton"));
        m_shown.font = font;
        connect(font, &QPushButton::clicked, this, &EditOrderTextWidget::pickFont);
        row->addWidget(font, 1);
        col->addLayout(row);
    }
    col->addLayout(sizeAndFillRow(content));
    {
        QHBoxLayout* row = textPanelRow(QStringLiteral("样式"), content);
        row->addWidget(buildTextStyle(content), 1);
        col->addLayout(row);
    }
    {
        QHBoxLayout* row = textPanelRow(QStringLiteral("对齐"), content);
        row->addWidget(buildTextAlign(content), 1);
        col->addLayout(row);
    }
}

// The size field is kept across builds, while the swatch beside it is made anew and recorded in
// m_shown.
QHBoxLayout* EditOrderTextWidget::sizeAndFillRow(QWidget* content) {
    QHBoxLayout* row = textPanelRow(QStringLiteral("字号"), content);
    auto* size = m_column.keep<InputWidget>(QStringLiteral("text.size"), [](QWidget* p) {
        return new InputWidget(InputWidget::Keyboard::number, p);
    });
    size->setObjectName(QStringLiteral("sizeField"));
    row->addWidget(size);
    row->addStretch(1);
    auto* fill = new ColorSwatchWidget(content);
    fill->setObjectName(QStringLiteral("fillSwatch"));
    fill->setFixedSize(Wi(52), Wi(30));
    m_shown.fill = fill;
    fill->opensPopover(this, &EditOrderTextWidget::setFontColor);
    row->addWidget(fill);
    return row;
}

// One key ties a slider together: "opacity" is kept as "text.opacity" and named "opacityRow".
// showSlider() and showSliderStep() have to use the same key, otherwise the row is not found.
void EditOrderTextWidget::addSlider(QVBoxLayout* col, const QString& key) {
    const std::shared_ptr<StepTimer> endTimer = deps().sliderEndTimer;
    auto* row = m_column.keep<ProgressInputWidget>(QStringLiteral("text.") + key, [endTimer](QWidget* p) {
        return new ProgressInputWidget(p, endTimer);
    });
    row->setObjectName(key + QStringLiteral("Row"));
    col->addWidget(row);
}

// The width slider gets its value by key, the swatch through m_shown.stroke, which applyColor()
// also repaints during a drag.
void EditOrderTextWidget::addStrokeSection(QVBoxLayout* col, QWidget* content) {
    col->addWidget(orderHeading(QStringLiteral("描边"), content));
    addSlider(col, QStringLiteral("strokeWidth"));
    QHBoxLayout* row = textPanelRow(QStringLiteral("颜色"), content);
    row->addStretch(1);
    auto* stroke = new ColorSwatchWidget(content);
    stroke->setObjectName(QStringLiteral("strokeSwatch"));
    stroke->setFixedSize(Wi(52), Wi(30));
    m_shown.stroke = stroke;
    stroke->opensPopover(this, &EditOrderTextWidget::setFontStrokeColor);
    row->addWidget(stroke);
    col->addLayout(row);
    col->addWidget(orderDivider(content));
}

// The row that opens the shadow page.
QWidget* EditOrderTextWidget::shadowEntry(QWidget* content) {
    auto* shadowRow = new QPushButton(content);
    shadowRow->setObjectName(QStringLiteral("shadowRow"));
    shadowRow->setFlat(true);
    shadowRow->setCursor(Qt::PointingHandCursor);
    shadowRow->setFixedHeight(Wi(28));
    shadowRow->setStyleSheet(QStringLiteral("QPushButton{border:none;}"));
    auto* inner = new QHBoxLayout(shadowRow);
    inner->setContentsMargins(0, 0, 0, 0);
    auto* shadowTitle = orderHeading(QStringLiteral("阴影"), shadowRow);
    // Title and arrow lie on top of the button; letting the mouse pass through them makes the
    // whole row clickable.
    shadowTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    inner->addWidget(shadowTitle);
    inner->addStretch(1);
    auto* arrow = new PanelIconButton(QStringLiteral("assets/images/svg/card/desktop/icon_arrow_right.svg"),
                                      16, 14, shadowRow);
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    inner->addWidget(arrow);
    QPointer<EditOrderTextWidget> self(this);
    connect(shadowRow, &QPushButton::clicked, this, [self] {
        if (self)
            self->setShowShadow(true);
    });
    return shadowRow;
}

QWidget* EditOrderTextWidget::buildTextStyle(QWidget* parent) {
    struct Entry {
        StyleButton button;
        const char* name;
        QString icon;
    };
    // in the order of textPanelStyles()
    const Entry entries[] = {
        {StyleButton::bold, "bold",
         QStringLiteral("assets/images/svg/card/desktop/icon_text_style_bold.svg")},
        {StyleButton::italic, "italic",
         QStringLiteral("assets/images/svg/card/desktop/icon_text_style_italic.svg")},
        {StyleButton::underline, "underline",
         QStringLiteral("assets/images/svg/card/desktop/icon_text_style_underline.svg")},
        {StyleButton::lineThrough, "lineThrough",
         QStringLiteral("assets/images/svg/card/desktop/icon_test_style_through.svg")},
        {StyleButton::direction, "direction",
         QStringLiteral("assets/images/svg/card/desktop/icon_text_style_direction.svg")},
    };
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Wi(4));
    QPointer<EditOrderTextWidget> self(this);
    for (const Entry& e : entries) {
        auto* b = new PanelIconButton(e.icon, 28, 16, box);
        b->setObjectName(QStringLiteral("style:") + QLatin1String(e.name));
        // Appended in row order, since showValues() lights the buttons by index.
        m_shown.styles.emplace_back(b);
        // The handler outlives the local array, so it takes a copy of the value and not the loop
        // reference.
        const StyleButton which = e.button;
        connect(b, &QAbstractButton::clicked, this, [self, which] {
            if (self)
                self->clickStyle(which);
        });
        row->addWidget(b);
    }
    row->addStretch(1);
    return box;
}

QWidget* EditOrderTextWidget::buildTextAlign(QWidget* parent) {
    // in the order of kTextPanelAligns
    const std::pair<TextAlignEnum, const char*> entries[] = {{TextAlignEnum::left, "left"},
                                                             {TextAlignEnum::center, "center"},
                                                             {TextAlignEnum::right, "right"},
                                                             {TextAlignEnum::justify, "justify"}};
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Wi(4));
    QPointer<EditOrderTextWidget> self(this);
    for (const auto& [align, name] : entries) {
        auto* b = new PanelIconButton(
            QStringLiteral("assets/images/svg/card/desktop/icon_text_align_%1.svg").arg(QLatin1String(name)),
            28, 16, box);
        b->setObjectName(QStringLiteral("align:") + QLatin1String(name));
        m_shown.aligns.emplace_back(b);
        // A plain copy, because a structured binding cannot be captured by a lambda before C++20.
        const TextAlignEnum a = align;
        connect(b, &QAbstractButton::clicked, this, [self, a] {
            if (self)
                self->clickAlign(a);
        });
        row->addWidget(b);
    }
    row->addStretch(1);
    return box;
}

// Writes the stored content straight into the editor, replacing what was typed. commitContent()
// relies on it when nothing was written and after a batch commit.
void EditOrderTextWidget::showContent() {
    if (const Widgets* now = shownText())
        if (auto* field = findChild<InputWidget*>(QStringLiteral("contentField")))
            if (auto* edit = qobject_cast<CommitTextEdit*>(field->editor()))
                edit->showText(now->textWidget->content.value_or(QString()));
}

// Empty or unchanged text writes nothing and takes no step; the field just returns to the stored
// content. In single mode the step is saved here, in batch mode it must not be saved a second
// time.
void EditOrderTextWidget::commitContent(const QString& text) {
    const Widgets* shown = shownText();
    if (!shown)
        return;
    if (text.isEmpty() || text == shown->textWidget->content.value_or(QString())) {
        showContent();
        return;
    }
    TextInfoChange c;
    c.content = text;
    // in batch mode the controller spreads the lines over the marked texts and takes the step
    m_logic->updateTextInfo(c);
    if (!m_isBatch)
        m_logic->saveStepNode();
    rebuild();
    // the field shows the shown text's own share of the lines, even when that stayed as it was
    showContent();
}

// Rounds the typed number down and compares it with the stored size rounded down. On 12.5, "14.7"
// writes 14, while "12.9" becomes 12 and counts as unchanged, so the stored 12.5 survives. Text
// that is no finite number also writes nothing.
void EditOrderTextWidget::commitSize(const QString& text) {
    const Widgets* shown = shownText();
    if (!shown)
        return;
    const double current = std::floor(shown->textWidget->fontSize);
    bool ok = false;
    const double typed = text.toDouble(&ok);
    if (ok && std::isfinite(typed)) {
        // Clamping comes before the comparison, so a number beyond the limit writes nothing when
        // the text is already at that limit.
        const double v = std::clamp(std::floor(typed), kMinSize, kMaxSize);
        if (v != current) {
            TextInfoChange c;
            c.fontSize = v;
            m_logic->updateTextInfo(c);
            m_logic->saveStepNode();
            rebuild();
            return;
        }
    }
    // nothing written: the field shows the size again ("12" on 12.5 shows "12.0", "-" goes)
    if (auto* field = findChild<InputWidget*>(QStringLiteral("sizeField")))
        if (auto* line = qobject_cast<CommitLineEdit*>(field->editor()))
            line->showText(sizeText(shown->textWidget->fontSize));
}

// Has no effect in batch mode, which has no import row.
void EditOrderTextWidget::toggleImport() {
    const Widgets* shown = shownText();
    if (!shown || m_isBatch)
        return;
    TextInfoChange c;
    c.enableImport = !shown->textWidget->enableImport;
    m_logic->updateTextInfo(c);
    // no undo step, but the card counts as changed and the draft keeps it
    m_logic->saveQuietChange();
    rebuild();
}

// Builds a change that holds just the clicked property, toggled from the shown text. In batch mode
// the first marked text therefore decides whether the style is switched on or off.
void EditOrderTextWidget::clickStyle(StyleButton button) {
    const Widgets* shown = shownText();
    if (!shown)
        return;
    const TextWidget& t = *shown->textWidget;
    TextInfoChange c;
    switch (button) {
    case StyleButton::bold:
        c.isBold = !t.fontBold;
        break;
    case StyleButton::italic:
        c.isItalic = !t.fontItalic;
        break;
    case StyleButton::underline:
        // switching one decoration on replaces the other
        c.textDecoration =
            t.textDecoration == QLatin1String("underline") ? QString() : QStringLiteral("underline");
        break;
    case StyleButton::lineThrough:
        c.textDecoration =
            t.textDecoration == QLatin1String("lineThrough") ? QString() : QStringLiteral("lineThrough");
        break;
    case StyleButton::direction:
        c.textAxis = t.textAxis == TextAxis::vertical ? TextAxis::horizontal : TextAxis::vertical;
        break;
    }
    // The new value has been worked out by now; t refers to the controller's state and is not read
    // after the update.
    m_logic->updateTextInfo(c);
    rebuild();
    m_logic->saveStepNode();
}

// A new alignment is put in the change, then the panel is rebuilt so that the lit button follows,
// and a step is saved.
void EditOrderTextWidget::clickAlign(TextAlignEnum align) {
    const Widgets* shown = shownText();
    if (!shown)
        return;
    TextInfoChange c;
    // the highlighted one passes nothing: the texts are redrawn as they are
    if (shown->textWidget->textAlign != align)
        c.textAlign = align;
    m_logic->updateTextInfo(c);
    rebuild();
    m_logic->saveStepNode();
}

// Runs for every move of the slider. The value is compared after ceilTimes(), so moves that end on
// the stored value write nothing. No step is saved here; endChange() does that.
void EditOrderTextWidget::changeLetterSpacing(double sliderValue) {
    const Widgets* shown = shownText();
    if (!shown || !std::isfinite(sliderValue))
        return;
    const double v = NumberUtil::ceilTimes(sliderValue);
    if (v == shown->textWidget->letterSpacing)
        return;
    TextInfoChange c;
    c.letterSpacing = v;
    m_logic->updateTextInfo(c);
    showSliderStep(QStringLiteral("letterSpacing"), v);
}

// Follows the same path as the letter spacing, for the distance between lines.
void EditOrderTextWidget::changeLineHeight(double sliderValue) {
    const Widgets* shown = shownText();
    if (!shown || !std::isfinite(sliderValue))
        return;
    const double v = NumberUtil::ceilTimes(sliderValue);
    if (v == shown->textWidget->lineHeight)
        return;
    TextInfoChange c;
    c.lineHeight = v;
    m_logic->updateTextInfo(c);
    showSliderStep(QStringLiteral("lineHeight"), v);
}

// The slider delivers percent and the element stores a fraction, so 45 from ceilTimes() is stored
// as 0.45 and shown again as a percentage. Opacity belongs to the element and not to its text,
// hence a different controller call from the other sliders.
void EditOrderTextWidget::changeOpacity(double sliderValue) {
    const Widgets* shown = shownText();
    if (!shown || m_isBatch || !std::isfinite(sliderValue))
        return;
    const double v = NumberUtil::ceilTimes(sliderValue) / 100;
    if (v == shown->opacity)
        return;
    m_logic->updateWidgetTransparency(v);
    showSliderStep(QStringLiteral("opacity"), double(NumberUtil::percentOf(v)));
}

// Width alone is changed; the stroke's colour has its own path through applyColor().
void EditOrderTextWidget::changeStrokeWidth(double sliderValue) {
    const Widgets* shown = shownText();
    if (!shown || !std::isfinite(sliderValue))
        return;
    const double v = NumberUtil::ceilTimes(sliderValue);
    if (v == shown->textWidget->fontStrokeWidth)
        return;
    TextInfoChange c;
    c.fontStrokeWidth = v;
    m_logic->updateTextInfo(c);
    showSliderStep(QStringLiteral("strokeWidth"), v);
}

// Does not use ceilTimes(), because the range of -5 to 5 needs decimals: 1.236 is stored as 1.24.
// Adding 0.0 turns a negative zero, as left by -0.001, into a plain 0.
void EditOrderTextWidget::changeCurvature(double sliderValue) {
    const Widgets* shown = shownText();
    if (!shown || m_isBatch || !std::isfinite(sliderValue))
        return;
    // two decimals, as the field shows it
    const double v = QString::number(sliderValue, 'f', 2).toDouble() + 0.0;
    if (v == shown->textWidget->curvature)
        return;
    TextInfoChange c;
    c.curvature = v;
    m_logic->updateTextInfo(c);
    showSliderStep(QStringLiteral("curvature"), v);
}

void EditOrderTextWidget::showSliderStep(const QString& key, double shownValue) {
    // A step changes one value: the other rows, the header and the swatches stay as they are.
    auto* row = static_cast<ProgressInputWidget*>(m_column.kept(QStringLiteral("text.") + key));
    // Without a shown text or a row to write to, the panel no longer matches the state and is
    // built again.
    if (!shownText() || !row) {
        rebuild();
        return;
    }
    row->showValue(shownValue);
}

// Called when a slider move is over, so the writes made during the move end up in a single step.
void EditOrderTextWidget::endChange() {
    if (m_logic && shownText())
        m_logic->saveStepNode();
}

// The theme task runs detached: the click returns at once and nothing here waits for its result.
void EditOrderTextWidget::pickTheme() {
    if (m_logic && shownText())
        startDetached(m_logic->settingFontTheme(), QStringLiteral("text theme"));
}

// In batch mode the values come from a marked text and not from the selection, so that text is
// passed along.
void EditOrderTextWidget::pickFont() {
    const Widgets* shown = shownText();
    if (!shown)
        return;
    if (m_isBatch)
        m_logic->settingFontFamily(*shown->textWidget);
    else
        m_logic->settingFontFamily();
}

// The popover opens with the shown text's fill and the template's text colours. Its results may
// arrive after the panel is gone, hence the guarded pointer.
void EditOrderTextWidget::setFontColor(QWidget* anchor) {
    const Widgets* shown = shownText();
    if (!shown)
        return;
    QPointer<EditOrderTextWidget> self(this);
    deps().openColor(anchor, m_logic,
                     ColorReceivers::textFillOptions(*shown->textWidget, m_logic->getTemplateTextColors()),
                     [self](const ColorResult& r) {
                         if (self)
                             self->applyColor(false, r);
                     });
}

// The stroke counterpart of setFontColor(): true as the first argument of applyColor() directs the
// result to the stroke.
void EditOrderTextWidget::setFontStrokeColor(QWidget* anchor) {
    const Widgets* shown = shownText();
    if (!shown)
        return;
    QPointer<EditOrderTextWidget> self(this);
    deps().openColor(
        anchor, m_logic,
        ColorReceivers::textStrokeOptions(*shown->textWidget, m_logic->getTemplateTextColors(), !m_isBatch),
        [self](const ColorResult& r) {
            if (self)
                self->applyColor(true, r);
        });
}

// Writes one popover result to every target text and repaints the swatch from the state.
// Intermediate results are written as well, but a step is saved for the final one alone.
void EditOrderTextWidget::applyColor(bool isStroke, const ColorResult& result) {
    if (!m_logic)
        return;
    const std::vector<qint64> ids = targetIds();
    if (ids.empty())
        return;
    for (qint64 id : ids)
        m_logic->editElement(id, [isStroke, &result](Widgets& e) {
            // An id says nothing about the element's kind, so the text part is checked before it
            // is written.
            if (!e.textWidget)
                return;
            if (isStroke)
                ColorReceivers::textStroke(*e.textWidget, result);
            else
                ColorReceivers::textFill(*e.textWidget, result);
        });
    // a colour shows in its swatch alone: the rows stay as they are through a drag in the dialog
    const Widgets* shown = shownText();
    // Read back after the edits, so the swatch shows what was stored and not what the dialog sent.
    // In batch mode that is the first marked text's colour.
    ColorSwatchWidget* swatch = isStroke ? m_shown.stroke : m_shown.fill;
    if (shown && swatch)
        swatch->setFill(colorPreview(*shown->textWidget, isStroke, isStroke && m_isBatch));
    else
        rebuild();
    // a drag in the dialog reports every move; its last change comes again as final
    if (result.isFinal)
        m_logic->saveStepNode();
}

// Asking for the present state does nothing, so a repeated click does not restart the slide. The
// flag is set before the page is created or placed, because placing reads it.
void EditOrderTextWidget::setShowShadow(bool on) {
    if (m_isShowShadow == on)
        return;
    m_isShowShadow = on;
    if (on)
        shadowPage();
    placeShadowPage(true);
}

// Puts the page where m_isShowShadow says: at x = 0 when open, or at x = width(), just beyond the
// right border, when closed. Without animation the page jumps there and is shown or hidden at
// once.
void EditOrderTextWidget::placeShadowPage(bool animate) {
    EditOrder2ShadowWidget* page = m_shadowPage;
    if (!page)
        return;
    page->resize(size());
    const QPoint target(m_isShowShadow ? 0 : width(), 0);
    page->raise();
    if (!animate) {
        page->move(target);
        page->setVisible(m_isShowShadow);
        return;
    }
    if (m_isShowShadow) {
        // The page is rebuilt before it slides in, so it opens with the present values, and it
        // starts from the right border wherever it stood before.
        page->rebuild();
        page->move(width(), 0);
        page->show();
    }
    auto* slide = new QPropertyAnimation(page, "pos", page);
    slide->setDuration(200);
    // Closing starts from the page's current position, so a page closed halfway through opening
    // turns back without a jump.
    slide->setStartValue(page->pos());
    slide->setEndValue(target);
    slide->setEasingCurve(m_isShowShadow ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
    QPointer<EditOrderTextWidget> self(this);
    QPointer<EditOrder2ShadowWidget> slid(page);
    // Hides the page after a closing slide. The flag is checked again because the page may have
    // been reopened while the slide was running.
    connect(slide, &QAbstractAnimation::finished, page, [self, slid] {
        if (self && slid && !self->m_isShowShadow)
            slid->hide();
    });
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

// Brings the panel back to its starting view. The flag is cleared first so that placeShadowPage()
// moves the page out and hides it.
void EditOrderTextWidget::onParked() {
    EditOrderPanel::onParked();
    m_isShowShadow = false;
    // A slide still running would go on moving the page after it has been placed. The animations
    // are children of the page, and DeleteWhenStopped disposes of them once stopped.
    if (m_shadowPage)
        for (QPropertyAnimation* slide :
             m_shadowPage->findChildren<QPropertyAnimation*>(Qt::FindDirectChildrenOnly))
            slide->stop();
    placeShadowPage(false);
}

// The page is in no layout, so it has to follow the panel's size here. Its closed position depends
// on the width too: growing from 240 to 300 moves it from x = 240 to x = 300.
void EditOrderTextWidget::resizeEvent(QResizeEvent* e) {
    EditOrderPanel::resizeEvent(e);
    if (m_shadowPage) {
        m_shadowPage->resize(size());
        m_shadowPage->move(m_isShowShadow ? 0 : width(), 0);
    }
}
