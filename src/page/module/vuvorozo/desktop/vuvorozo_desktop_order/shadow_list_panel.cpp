/*
 * Shows the list that shadows() returns as rows of controls and sends edits back through write(),
 * which the subclass supplies. build() makes the header and the rows, showEntry() puts values and
 * callbacks into them, and refreshInPlace() runs showEntry() alone while the number of entries is
 * unchanged. A slider move writes at once and updates one number; saveData() takes the undo step
 * and rebuilds, at the end of the gesture or after an add, a delete or an offset commit. Rows are
 * known by index alone, so the index ends each kept widget's key and is checked against the
 * current list before a write.
 */
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/shadow_list_panel.h"

#include "common/utils/int_extension.h"
#include "common/utils/number_util.h"
#include "common/utils/regex_util.h"
#include "page/module/vuvorozo/common_widget/no_bg_input_widget.h"
#include "page/module/vuvorozo/common_widget/progress_input_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/color_swatch_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_group_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/panel_icon_button.h"
#include "res/screen_util.h"
#include "widget/refresh/ui_empty_component.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Gives the whole number an offset field shows, so 3.6 becomes "4". NaN and infinity have no
// qint64 value, so they are turned into "0" before the cast.
QString shadowWholeText(double v) {
    return std::isfinite(v) ? QString::number(qint64(NumberUtil::roundHalfAway(v))) : QStringLiteral("0");
}
} // namespace

ShadowListPanel::ShadowListPanel(DynamicBoxLogic& logic, std::function<void()> onBack,
                                 EditOrderPanelActions deps, QWidget* parent)
    : EditOrderPanel(logic, std::move(deps), parent)
    , m_onBack(std::move(onBack)) {
    // Without a filled background the widget would let the panel beneath it show through when it
    // is stacked as a sub-page.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

QString ShadowListPanel::titleOf(int index) {
    return QStringLiteral("阴影") + IntExtension::numberToChinese(index + 1);
}

QWidget* ShadowListPanel::buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(Wi(12), Wi(12), Wi(14), Wi(8));
    row->setSpacing(Wi(4));
    auto* back = new PanelIconButton(QStringLiteral("assets/images/svg/card/desktop/icon_arrow_left.svg"), 20,
                                     16, header);
    back->setObjectName(QStringLiteral("shadowBack"));
    auto* title = new QPushButton(QStringLiteral("阴影"), header);
    title->setObjectName(QStringLiteral("shadowTitle"));
    title->setFlat(true);
    title->setCursor(Qt::PointingHandCursor);
    title->setStyleSheet(
        QStringLiteral("QPushButton{border:none;color:#333333;font-size:%1px;font-weight:500;"
                       "text-align:left;}")
            .arg(std::max(1, qRound(sp(14)))));
    QPointer<ShadowListPanel> self(this);
    const auto goBack = [self] {
        if (self && self->m_onBack) {
            // Called through a copy: the callback may delete this panel, and m_onBack with it,
            // while it is still running.
            const auto cb = self->m_onBack;
            cb();
        }
    };
    connect(back, &QAbstractButton::clicked, this, goBack);
    connect(title, &QAbstractButton::clicked, this, goBack);
    row->addWidget(back);
    row->addWidget(title);
    row->addStretch(1);
    auto* addButton =
        new PanelIconButton(QStringLiteral("assets/images/svg/card/icon_add.svg"), 22, 14, header);
    addButton->setObjectName(QStringLiteral("shadowAdd"));
    connect(addButton, &QAbstractButton::clicked, this, &ShadowListPanel::add);
    row->addWidget(addButton);
    return header;
}

void ShadowListPanel::build() {
    // Qt refuses a second layout on a widget, so the one from the last build has to be gone before
    // this runs.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    if (!m_logic)
        return;
    // Comes before the list is read, here and in refreshInPlace(), so that shadows() already sees
    // what a subclass sets up in it.
    prepare();
    const std::optional<std::vector<ShadowFields>> list = shadows();
    auto* scroll = keep(QStringLiteral("shadow.scroll"), this, &PanelColumn::makeScrollArea);
    QWidget* content = m_column.begin(scroll);
    m_swatches.clear();
    // Stays unset until the rows stand. A build that finds no element leaves it so, and
    // refreshInPlace() then refuses to fill rows that were not made.
    m_builtCount.reset();
    if (!list) {
        // nothing to show: no element (a batch without marked texts)
        scroll->hide();
        // No widget was claimed in this build, so this deletes the sliders and fields of the
        // entries shown before.
        m_column.end();
        outer->addStretch(1);
        return;
    }
    outer->addWidget(buildHeader());
    outer->addWidget(orderDivider(this));
    scroll->show();
    outer->addWidget(scroll, 1);
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(Wi(14), Wi(8), Wi(14), Wi(16));
    col->setSpacing(Wi(10));
    // An empty list is not the same as no list: the header stays, and with it the add button for
    // the first shadow.
    if (list->empty()) {
        auto* empty = new UiEmptyComponent(EmptyPageType::noData, {}, content);
        empty->setObjectName(QStringLiteral("shadowEmpty"));
        empty->setFixedHeight(Wi(240));
        col->addWidget(empty);
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        if (i > 0)
            col->addWidget(orderDivider(content));
        // The widgets have to exist first, because showEntry() looks them up by index and skips
        // those it does not find.
        buildEntry(content, col, int(i));
        showEntry(int(i), (*list)[i]);
    }
    col->addStretch(1);
    // Must follow the loop: a slider or field counts as used only once buildEntry() has asked for
    // it, and ending sooner would delete those of the later rows. When three entries become two,
    // the widgets whose keys end in 2 go here.
    m_column.end();
    m_builtCount = list->size();
}

bool ShadowListPanel::refreshInPlace() {
    if (!m_logic)
        return false;
    prepare();
    const std::optional<std::vector<ShadowFields>> list = shadows();
    // Rows and entries are matched by position, so the counts must agree: with two rows and a list
    // of three, the third entry would have nothing to show it. False leaves the rows untouched.
    if (!list || !m_builtCount || list->size() != *m_builtCount || m_swatches.size() != list->size())
        return false;
    for (std::size_t i = 0; i < list->size(); ++i)
        showEntry(int(i), (*list)[i]);
    return true;
}

// Makes the widgets of one entry without their values. Labels, buttons and the swatch are new at
// every build; the two sliders and the two offset fields come from m_column under a key that ends
// in the index, such as shadow.offsetX0, so typing or a drag survives the rebuild.
void ShadowListPanel::buildEntry(QWidget* content, QVBoxLayout* col, int index) {
    QPointer<ShadowListPanel> self(this);
    const QString n = QString::number(index);

    auto* titleRow = new QHBoxLayout;
    auto* title = orderLabel(titleOf(index), content, 13, "#333333", true);
    title->setObjectName(QStringLiteral("shadowTitle") + n);
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    auto* del = new PanelIconButton(QStringLiteral("assets/images/svg/card/desktop/icon_delete.svg"), 20, 14,
                                    content);
    del->setObjectName(QStringLiteral("shadowDelete") + n);
    // The captured index holds only for the present rows; the rebuild after a delete makes new
    // buttons with new indexes.
    connect(del, &QAbstractButton::clicked, this, [self, index] {
        if (self)
            self->remove(index);
    });
    titleRow->addWidget(del);
    col->addLayout(titleRow);

    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(orderLabel(QStringLiteral("颜色"), content));
    colourRow->addStretch(1);
    auto* swatch = new ColorSwatchWidget(content);
    swatch->setObjectName(QStringLiteral("shadowColor") + n);
    swatch->setFixedSize(Wi(52), Wi(22));
    // Appended in the order of the entries, so an entry's index is also its swatch's position in
    // m_swatches.
    m_swatches.emplace_back(swatch);
    QPointer<ColorSwatchWidget> anchor(swatch);
    connect(swatch, &QAbstractButton::clicked, this, [self, index, anchor] {
        if (self)
            self->openColor(index, anchor);
    });
    colourRow->addWidget(swatch);
    col->addLayout(colourRow);

    // The factory below runs only for a key that is not kept yet, so a kept slider row goes on
    // with the timer it was made with.
    const std::shared_ptr<StepTimer> endTimer = deps().sliderEndTimer;
    const auto sliderRow = [&](const QString& key, const QString& name) {
        auto* row = m_column.keep<ProgressInputWidget>(
            key + n, [endTimer](QWidget* p) { return new ProgressInputWidget(p, endTimer); });
        row->setObjectName(name + n);
        return row;
    };
    col->addWidget(sliderRow(QStringLiteral("shadow.opacity"), QStringLiteral("shadowOpacity")));
    col->addWidget(sliderRow(QStringLiteral("shadow.blur"), QStringLiteral("shadowBlur")));

    auto* offsetRow = new QHBoxLayout;
    offsetRow->setSpacing(Wi(6));
    offsetRow->addWidget(orderLabel(QStringLiteral("偏移"), content));
    offsetRow->addStretch(1);
    for (const bool isX : {true, false}) {
        const QString axis = isX ? QStringLiteral("X") : QStringLiteral("Y");
        auto* field = m_column.keep<NoBgInputWidget>(QStringLiteral("shadow.offset") + axis + n,
                                                     [](QWidget* p) { return new NoBgInputWidget(p); });
        field->setObjectName(QStringLiteral("shadowOffset") + axis + n);
        field->setFixedSize(Wi(48), Wi(25));
        offsetRow->addWidget(field);
        offsetRow->addWidget(orderLabel(axis, content, 12, "#999999"));
    }
    col->addLayout(offsetRow);
}

// Creates nothing: it sets values and callbacks on widgets that are already there, which is why
// both build() and refreshInPlace() can use it.
void ShadowListPanel::showEntry(int index, const ShadowFields& s) {
    QPointer<ShadowListPanel> self(this);
    const QString n = QString::number(index);
    // A missing or empty colour gives the default Fill instead of a solid one. The pointer is
    // tested as well, since a swatch can be deleted while its place in the vector remains.
    if (index < int(m_swatches.size()) && m_swatches[std::size_t(index)])
        m_swatches[std::size_t(index)]->setFill(s.color && !s.color->isEmpty()
                                                    ? ColorSwatchWidget::Fill::solid(*s.color)
                                                    : ColorSwatchWidget::Fill{});
    // The final value is ignored because the moves have already written theirs; only the undo step
    // is left to take.
    const auto end = [self](double) {
        if (self)
            self->saveData();
    };
    // The slider counts in hundredths of the stored opacity: a position of 35 is stored as 0.35 by
    // changeOpacity().
    if (auto* opacity =
            static_cast<ProgressInputWidget*>(m_column.kept(QStringLiteral("shadow.opacity") + n)))
        opacity->setValues({[self, index](double v) {
                                if (self)
                                    self->changeOpacity(index, v);
                            },
                            QStringLiteral("透明度"), 100, 0, double(NumberUtil::percentOf(s.opacity)), end});
    // The blur radius has no such factor. It goes through ceilTimes() here as in changeBlur(), so
    // a shown value and a dragged one are rounded alike.
    if (auto* blur = static_cast<ProgressInputWidget*>(m_column.kept(QStringLiteral("shadow.blur") + n)))
        blur->setValues({[self, index](double v) {
                             if (self)
                                 self->changeBlur(index, v);
                         },
                         QStringLiteral("模糊度"), 100, 0, NumberUtil::ceilTimes(s.blurRadius), end});
    for (const bool isX : {true, false}) {
        const QString key =
            QStringLiteral("shadow.offset") + (isX ? QStringLiteral("X") : QStringLiteral("Y")) + n;
        if (auto* field = static_cast<NoBgInputWidget*>(m_column.kept(key)))
            field->setValues(shadowWholeText(isX ? s.offsetX : s.offsetY), [self, index, isX](double v) {
                if (self)
                    self->commitOffset(index, isX, v);
            });
    }
}

// Appends an entry with opacity 1, no offset and no blur, in the default colour. Without an
// element it does nothing; an empty list is accepted.
void ShadowListPanel::add() {
    if (!m_logic || !shadows())
        return;
    write([](std::vector<ShadowFields>& list) {
        ShadowFields s;
        s.color = kDefaultColor;
        list.push_back(s);
    });
    saveData();
}

void ShadowListPanel::remove(int index) {
    // Read again at the time of the click, because the button's index dates from the build and the
    // list may have become shorter since.
    const auto list = shadows();
    if (!m_logic || !list || index < 0 || index >= int(list->size()))
        return;
    write([index](std::vector<ShadowFields>& l) { l.erase(l.begin() + index); });
    saveData();
}

// Changes one entry and takes no undo step, which lets a slider write many times before saveData()
// runs once. False means that nothing was written.
bool ShadowListPanel::writeAt(int index, const std::function<void(ShadowFields&)>& fn) {
    const auto list = shadows();
    if (!m_logic || !list || index < 0 || index >= int(list->size()))
        return false;
    write([index, &fn](std::vector<ShadowFields>& l) { fn(l[std::size_t(index)]); });
    return true;
}

void ShadowListPanel::changeOpacity(int index, double sliderValue) {
    const auto list = shadows();
    if (!list || index < 0 || index >= int(list->size()) || !std::isfinite(sliderValue))
        return;
    // Rounded before the comparison, so moves that round to the same step end at the next line
    // without a write. The exact comparison of doubles works because a value stored by a drag came
    // from this same expression.
    const double v = NumberUtil::ceilTimes(sliderValue) / 100;
    if (v == (*list)[std::size_t(index)].opacity)
        return;
    if (writeAt(index, [v](ShadowFields& s) { s.opacity = v; }))
        showSliderValue(QStringLiteral("shadow.opacity"), index, double(NumberUtil::percentOf(v)));
}

void ShadowListPanel::changeBlur(int index, double sliderValue) {
    const auto list = shadows();
    if (!list || index < 0 || index >= int(list->size()) || !std::isfinite(sliderValue))
        return;
    // The same path as for the opacity without the division: a slider at 12 is stored as 12.
    const double v = NumberUtil::ceilTimes(sliderValue);
    if (v == (*list)[std::size_t(index)].blurRadius)
        return;
    if (writeAt(index, [v](ShadowFields& s) { s.blurRadius = v; }))
        showSliderValue(QStringLiteral("shadow.blur"), index, v);
}

void ShadowListPanel::commitOffset(int index, bool isX, double value) {
    const auto list = shadows();
    if (!list || index < 0 || index >= int(list->size()) || !std::isfinite(value))
        return;
    const ShadowFields& s = (*list)[std::size_t(index)];
    // The stored offset may have a fraction that the field does not show. Comparing with the
    // rounded number keeps a commit without an edit from changing it: a stored 2.7 shows as 3, and
    // committing 3 leaves 2.7 in place.
    const double shown = NumberUtil::roundHalfAway(isX ? s.offsetX : s.offsetY);
    if (value == shown) {
        // "3.6" on a shown 4 stores nothing: the field shows 4 again
        const QString key = QStringLiteral("shadow.offset") +
                            (isX ? QStringLiteral("X") : QStringLiteral("Y")) + QString::number(index);
        if (auto* field = qobject_cast<NoBgInputWidget*>(m_column.kept(key)))
            field->showText(shadowWholeText(shown));
        return;
    }
    if (writeAt(index, [isX, value](ShadowFields& f) { (isX ? f.offsetX : f.offsetY) = value; }))
        saveData();
}

// Takes the key without its index and appends it, as buildEntry() does. If no slider row is kept
// under that key, the whole panel is rebuilt instead.
void ShadowListPanel::showSliderValue(const QString& key, int index, double shown) {
    // only this row's number changes during a drag: a long list is not built again at every move
    if (auto* row = qobject_cast<ProgressInputWidget*>(m_column.kept(key + QString::number(index))))
        row->field()->takeText(RegexUtil::realText(shown));
    else
        rebuild();
}

// Call it after the change has been written; called sooner, the undo step would hold the old list.
void ShadowListPanel::saveData() {
    if (!m_logic)
        return;
    // the live list is the document's list: the step copies it as it is now
    m_logic->saveStepNode();
    rebuild();
}
