/*
 * Offers the styles of the canvas texts as recommendations and applies a pick. The constructor
 * fills the list once through recommendationsOf, which relies on isEquality to drop repeats, so
 * later changes to the canvas do not reach it. In text-area mode pick also writes to the box's
 * shared state and then announces the change.
 */
#include "widget/dialog/vuvorozo/select_text_theme_logic.h"

#include "widget/dynamic_box/dynamic_box_logic.h"

namespace {
// A shadow list as the texts of its JSON objects; absent stays absent.
std::optional<std::vector<std::string>>
themeShadowTexts(const std::optional<std::vector<FontShadow>>& shadows) {
    // As a result, an absent list and an empty one compare as different.
    if (!shadows)
        return std::nullopt;
    std::vector<std::string> out;
    out.reserve(shadows->size());
    for (const FontShadow& s : *shadows)
        out.push_back(s.toJson().dump());
    return out;
}
} // namespace

SelectTextThemeLogic::SelectTextThemeLogic(DynamicBoxLogic* box, int mode, QObject* parent)
    : Logic(parent)
    , m_box(box)
    , m_mode(mode) {
    if (box)
        m_recommended = recommendationsOf(*box, mode);
}

bool SelectTextThemeLogic::isEquality(const TextWidget& a, const TextWidget& b, int mode) {
    // Content and letter spacing are left out, since recommendationsOf overwrites both. Sizes 20
    // and 40 with all else equal match in font theme mode but not in text-area mode.
    return a.fontColor == b.fontColor && a.gradient == b.gradient && a.gradientDegree == b.gradientDegree &&
           a.imgLocalFile == b.imgLocalFile && a.fontFamily == b.fontFamily && a.fontBold == b.fontBold &&
           a.fontItalic == b.fontItalic && a.textDecoration == b.textDecoration &&
           a.strokeImgLocalFile == b.strokeImgLocalFile && a.fontStrokeColor == b.fontStrokeColor &&
           a.fontStrokeGradientDegree == b.fontStrokeGradientDegree &&
           a.fontStrokeGradient == b.fontStrokeGradient && a.fontStrokeOpacity == b.fontStrokeOpacity &&
           a.fontOpacity == b.fontOpacity && (mode != textAreaMode || a.fontSize == b.fontSize) &&
           themeShadowTexts(a.fontShadow) == themeShadowTexts(b.fontShadow);
}

std::vector<TextWidget> SelectTextThemeLogic::recommendationsOf(const DynamicBoxLogic& box, int mode) {
    std::vector<TextWidget> out;
    for (const auto& ref : box.dynamicBoxState().widgetList()) {
        if (!ref->textWidget)
            continue;
        const TextWidget& text = *ref->textWidget;
        bool known = false;
        for (const TextWidget& e : out)
            if (isEquality(e, text, mode)) {
                known = true;
                break;
            }
        if (known)
            continue;
        // The fields overwritten here do not count in isEquality for this mode, so later texts
        // still compare correctly with the changed copies.
        TextWidget copy = text;
        copy.content = kRecommendedContent;
        copy.letterSpacing = 0;
        if (mode == fontThemeMode)
            copy.fontSize = 30;
        out.push_back(std::move(copy));
    }
    return out;
}

TextWidget SelectTextThemeLogic::pick(TextWidget style) {
    if (m_mode == textAreaMode && m_box) {
        DynamicBoxState& s = m_box->dynamicBoxState();
        // Copied rather than moved, because the style is also returned. Both fields are set before
        // update, so whoever reacts to it reads the new values.
        s.textAreaTemplate = style;
        s.currentMenu = MenuEntity(BottomMenu::textArea);
        m_box->update({s.selectionKey, s.documentKey});
    }
    return style;
}
