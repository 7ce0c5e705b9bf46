/*
 * Changes the content, font and theme of text elements, either for the one selected or for those
 * ticked in batch editing. textTargets makes that choice for every command here. Its indexes hold
 * only until the list changes, so the commands that wait for a dialog remember ids or ask for the
 * targets again. Font and theme changes save one step for the whole group rather than one per
 * element.
 */
#include "common/base/task_guard.h"
#include "widget/dynamic_box/dynamic_box_logic.h"

#include <QPointer>

// Each index returned belongs to a text element that has its textWidget, which lets callers
// dereference it unchecked. An empty result means there is nothing to edit.
std::vector<int> DynamicBoxLogic::textTargets() const {
    const DynamicBoxState& s = *m_state;
    std::vector<int> targets;
    if (s.isBatchEdit.value()) {
        for (std::size_t i = 0; i < s.widgetList().size(); ++i) {
            const Widgets& w = *s.widgetList()[i];
            if (w.type == WidgetType::text && w.isBatchEditSelect && w.textWidget)
                targets.push_back(int(i));
        }
        return targets;
    }
    const int i = s.validSelectIndex();
    if (i >= 0 && s.widgetList()[std::size_t(i)]->type == WidgetType::text &&
        s.widgetList()[std::size_t(i)]->textWidget)
        targets.push_back(i);
    return targets;
}

// Only the fields set in the change are written; the rest of each text stays as it was.
void DynamicBoxLogic::updateTextInfo(const TextInfoChange& c) {
    DynamicBoxState& s = *m_state;
    const bool batch = s.isBatchEdit.value();
    // In batch mode new content goes to batchTextImport, and any other field in the same change is
    // ignored.
    if (batch && c.content) {
        batchTextImport(*c.content);
        return;
    }
    const std::vector<int> targets = textTargets();
    if (targets.empty())
        return;
    const double cardWidth = s.templateInfo.width, cardHeight = s.templateInfo.height;
    const auto apply = [&c, batch, cardWidth, cardHeight](Widgets& e) {
        TextWidget& t = *e.textWidget;
        if (c.content)
            t.content = *c.content;
        if (c.fontSize)
            t.fontSize = *c.fontSize;
        if (c.isBold)
            t.fontBold = *c.isBold;
        if (c.isItalic)
            t.fontItalic = *c.isItalic;
        if (c.textDecoration)
            t.textDecoration = *c.textDecoration;
        if (c.textAxis) {
            // Turning the text direction turns the box too: 200 by 40 becomes 40 by 200. The new
            // axis is not compared with the old one, so sending the same axis twice swaps the
            // sides twice.
            std::swap(e.width, e.height);
            // A corner that lies off the card is brought back to the edge. On a card 300 wide, an
            // x of -5 or 310 becomes 0, while 300 itself stays.
            if (e.x < 0 || e.x > cardWidth)
                e.x = 0;
            if (e.y < 0 || e.y > cardHeight)
                e.y = 0;
            t.textAxis = *c.textAxis;
        }
        if (c.textAlign)
            t.textAlign = *c.textAlign;
        if (c.letterSpacing)
            t.letterSpacing = *c.letterSpacing;
        if (c.lineHeight)
            t.lineHeight = *c.lineHeight;
        if (c.fontStrokeWidth)
            t.fontStrokeWidth = *c.fontStrokeWidth;
        if (c.curvature) {
            t.curvature = *c.curvature;
            // A curved text gives up its fixed size, but only outside batch editing. Setting the
            // curvature back to 0 does not restore the flag.
            if (!batch && *c.curvature != 0)
                e.fixedSize = false;
        }
        if (c.enableImport)
            t.enableImport = *c.enableImport;
    };
    for (int i : targets)
        editElementAt(i, apply);
}

// The dialog starts from the font of the given batch style or, outside batch editing, of the
// selected text. Without either it does not open.
void DynamicBoxLogic::settingFontFamily(std::optional<TextWidget> batchEditTextWidget) {
    DynamicBoxState& s = *m_state;
    const bool batch = s.isBatchEdit.value();
    std::optional<TextWidget> source;
    std::optional<qint64> selectedId;
    if (batch) {
        source = batchEditTextWidget;
    } else if (const std::vector<int> t = textTargets(); !t.empty()) {
        source = *s.widgetList()[std::size_t(t[0])]->textWidget;
        selectedId = s.widgetList()[std::size_t(t[0])]->id;
    }
    if (!source)
        return;
    FontEntity current;
    current.title = source->fontFamily;
    current.fileUrl = source->fontUrl;
    current.fileName = source->fontFileName;
    QPointer<DynamicBoxLogic> self(this);
    // The dialog stays open: every font picked in it goes to the texts it was opened for.
    services().openFontDialog(current, getTemplateTextFonts(),
                              [self, batch, selectedId](std::optional<FontEntity> font) {
                                  // The callback can run many times and long after this method has
                                  // returned, so it first checks that the editor still exists.
                                  if (!self || !font)
                                      return;
                                  DynamicBoxState& s = self->dynamicBoxState();
                                  std::vector<int> targets;
                                  // In batch mode the ticks are read afresh at each pick.
                                  // Otherwise the remembered id is used, which is set whenever the
                                  // dialog was opened outside batch mode.
                                  if (batch) {
                                      targets = self->textTargets();
                                  } else if (int i = s.indexOfId(*selectedId);
                                             i >= 0 && s.widgetList()[std::size_t(i)]->textWidget) {
                                      targets.push_back(i);
                                  }
                                  if (targets.empty())
                                      return;
                                  for (int i : targets)
                                      self->editElementAt(i, [&font](Widgets& e) {
                                          e.textWidget->fontFamily = font->title;
                                          e.textWidget->fontUrl = font->fileUrl;
                                          e.textWidget->fontFileName = font->fileName;
                                      });
                                  // Saved after the loop, so one undo step covers every text that
                                  // got the font.
                                  self->saveStepNode();
                                  self->announce(Refresh::document);
                              });
}

QCoro::Task<void> DynamicBoxLogic::settingFontTheme() {
    DynamicBoxState& s = *m_state;
    const bool batch = s.isBatchEdit.value();
    // Ids rather than indexes, because elements may be moved or removed while the dialog is open.
    std::vector<qint64> ids;
    for (int i : textTargets())
        ids.push_back(s.widgetList()[std::size_t(i)]->id);
    if (ids.empty())
        co_return;
    QPointer<DynamicBoxLogic> self(this);
    const CardCommandActions sv = services();
    QCoro::Task<std::optional<TextWidget>> asking = sv.openThemeDialog();
    const std::optional<TextWidget> style = co_await std::move(asking);
    // The reference s points into the editor's state, so it must not be used again before self has
    // been checked.
    if (!self || !style)
        co_return;
    // The ticks may have changed while the dialog was open; the current ones count.
    if (batch) {
        ids.clear();
        for (int i : textTargets())
            ids.push_back(s.widgetList()[std::size_t(i)]->id);
    }
    bool changed = false;
    for (qint64 id : ids) {
        const int i = s.indexOfId(id);
        if (i < 0 || !s.widgetList()[std::size_t(i)]->textWidget)
            continue;
        // Copies the look of the theme but leaves content, font size, alignment, spacing,
        // curvature and axis alone. Fields are assigned even when the theme leaves them empty, so
        // an old shader or stroke does not survive.
        editElementAt(i, [&style](Widgets& e) {
            TextWidget& t = *e.textWidget;
            t.fontColor = style->fontColor;
            t.fontOpacity = style->fontOpacity;
            t.fontFamily = style->fontFamily;
            t.fontUrl = style->fontUrl;
            t.fontItalic = style->fontItalic;
            t.fontBold = style->fontBold;
            t.fontStrokeWidth = style->fontStrokeWidth;
            t.fontStrokeColor = style->fontStrokeColor;
            t.fontStrokeOpacity = style->fontStrokeOpacity;
            t.fontStrokeGradient = style->fontStrokeGradient;
            t.fontStrokeGradientDegree = style->fontStrokeGradientDegree;
            t.fontStrokeShader = style->fontStrokeShader;
            t.textDecoration = style->textDecoration;
            t.strokeImgLocalFile = style->strokeImgLocalFile;
            t.strokeShader = style->strokeShader;
            t.fontShadow = style->fontShadow;
            t.fontShader = style->fontShader;
            t.imgLocalFile = style->imgLocalFile;
            t.fontShaderImage = style->fontShaderImage;
            // The font file goes with its family, and a gradient left over from before would paint
            // over the theme's colour.
            t.fontFileName = style->fontFileName;
            t.gradient = style->gradient;
            t.gradientDegree = style->gradientDegree;
        });
        changed = true;
    }
    // If every target has gone, no step is saved and no refresh is scheduled.
    if (!changed)
        co_return;
    saveStepNode();
    // The refresh comes 200 ms later, and self is tested again then because the editor may have
    // closed in between.
    sv.later(200, this, [self] {
        if (self)
            self->announce(Refresh::document);
    });
}
