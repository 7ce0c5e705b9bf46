/*
 * Edits text shadows as generic ShadowFields, for one selected text or for a batch of marked ones.
 * shownIndex() picks the element that stands for the panel, and shadows() and write() both go
 * through it, so what is shown is what gets changed. write() edits that element first and then
 * hands the resulting list to the other marked texts. Colour results arrive in applyColor(), which
 * writes, saves a step when final and rebuilds.
 */
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order2_shadow_widget.h"

#include "widget/dialog/vuvorozo/color_receivers.h"

EditOrder2ShadowWidget::EditOrder2ShadowWidget(DynamicBoxLogic& logic, std::function<void()> onBack,
                                               EditOrderPanelActions deps, QWidget* parent)
    : ShadowListPanel(logic, std::move(onBack), std::move(deps), parent) {
    setObjectName(QStringLiteral("EditOrder2ShadowWidget"));
    rebuild();
}

// In batch mode the first element in list order that is a marked text with text data wins. With a
// marked image at 0, an unmarked text at 1 and a marked text at 2, the result is 2.
int EditOrder2ShadowWidget::shownIndex() const {
    if (!m_logic)
        return -1;
    const DynamicBoxState& s = m_logic->dynamicBoxState();
    const auto& list = s.widgetList();
    if (s.isBatchEdit.value()) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i]->type == WidgetType::text && list[i]->isBatchEditSelect && list[i]->textWidget)
                return int(i);
        return -1;
    }
    const int i = s.validSelectIndex();
    // A selected element without text data gives -1, which makes shadows() return nothing and
    // write() do nothing.
    return i >= 0 && list[std::size_t(i)]->textWidget ? i : -1;
}

std::optional<std::vector<ShadowFields>> EditOrder2ShadowWidget::shadows() const {
    const int i = shownIndex();
    if (i < 0)
        return std::nullopt;
    std::vector<ShadowFields> out;
    const TextWidget& t = *m_logic->dynamicBoxState().widgetList()[std::size_t(i)]->textWidget;
    if (t.fontShadow)
        for (const FontShadow& s : *t.fontShadow)
            out.push_back(fieldsOf(s));
    return out;
}

void EditOrder2ShadowWidget::write(const std::function<void(std::vector<ShadowFields>&)>& fn) {
    const int shown = shownIndex();
    if (shown < 0)
        return;
    DynamicBoxState& s = m_logic->dynamicBoxState();
    std::vector<FontShadow> result;
    m_logic->editElement(s.widgetList()[std::size_t(shown)]->id, [&fn, &result](Widgets& e) {
        std::vector<ShadowFields> fields;
        if (e.textWidget->fontShadow)
            for (const FontShadow& f : *e.textWidget->fontShadow)
                fields.push_back(fieldsOf(f));
        fn(fields);
        // Emptied first so that result holds just this edit's list, even if the function were run
        // twice.
        result.clear();
        for (const ShadowFields& f : fields)
            result.push_back(shadowOf<FontShadow>(f));
        e.textWidget->fontShadow = result;
    });
    if (!s.isBatchEdit.value())
        return;
    // every marked text gets a copy of its own, so a later edit of one text leaves the others
    std::vector<qint64> others;
    for (const WidgetRef& w : s.widgetList())
        if (w->type == WidgetType::text && w->isBatchEditSelect && w->textWidget &&
            w->id != s.widgetList()[std::size_t(shown)]->id)
            others.push_back(w->id);
    // The ids are gathered before these edits, so the widget list is not being walked while
    // editElement() runs. Each list is replaced whole: a marked text with three shadows ends with
    // one if the shown text has one.
    for (qint64 id : others)
        m_logic->editElement(id, [&result](Widgets& e) { e.textWidget->fontShadow = result; });
}

void EditOrder2ShadowWidget::setFontShadowColor(int index, QWidget* anchor) {
    const auto list = shadows();
    if (!m_logic || !list || index < 0 || index >= int(list->size()))
        return;
    const FontShadow current = shadowOf<FontShadow>((*list)[std::size_t(index)]);
    QPointer<EditOrder2ShadowWidget> self(this);
    deps().openColor(anchor, m_logic,
                     ColorReceivers::textShadowOptions(current, m_logic->getTemplateTextColors()),
                     [self, index](const ColorResult& r) {
                         if (self)
                             self->applyColor(index, r);
                     });
}

// A result without a colour returns before the write, so even a final one saves no step.
void EditOrder2ShadowWidget::applyColor(int index, const ColorResult& result) {
    const auto list = shadows();
    if (!m_logic || !list || index < 0 || index >= int(list->size()) || !result.curColor ||
        !result.curColor->hasColor())
        return;
    write([index, &result](std::vector<ShadowFields>& l) {
        FontShadow s = shadowOf<FontShadow>(l[std::size_t(index)]);
        ColorReceivers::textShadow(s, result);
        l[std::size_t(index)] = fieldsOf(s);
    });
    if (result.isFinal)
        m_logic->saveStepNode();
    rebuild();
}
