/*
 * Connects the card commands to their dialogs by filling empty callbacks. A member that is already
 * set stays, so a caller can put in its own before install, and a second install on the same
 * actions changes nothing.
 */
#include "widget/dialog/source/editor_dialog_services.h"

#include "widget/dialog/source/text_font_select_dialog/setting_text_font_dialog.h"
#include "widget/dialog/vuvorozo/select_text_theme_dialog.h"
#include "widget/dialog/vuvorozo/text_import_result_dialog.h"
#include "widget/dynamic_box/commands/card_commands.h"

namespace EditorDialogs {

void install(CardCommandActions& actions, std::function<DynamicBoxLogic*()> editor,
             const font_picker::FontPickerActions& fontDeps) {
    if (!actions.openFontDialog)
        actions.openFontDialog = [fontDeps](const FontEntity& current,
                                            const std::vector<FontEntity>& templateFonts,
                                            std::function<void(std::optional<FontEntity>)> onPick) {
            SettingTextFontDialog::open(
                current, templateFonts,
                [onPick](const FontEntity& font) {
                    // onPick takes an optional, but a pick arrives here as a filled one.
                    if (onPick)
                        onPick(font);
                },
                fontDeps);
        };
    if (!actions.showImportResult)
        actions.showImportResult = [](const QString& placed, const QString& unplaced) {
            TextImportResultDialog::open(placed, unplaced);
        };
    if (!actions.openThemeDialog)
        actions.openThemeDialog = [editor]() -> QCoro::Task<std::optional<TextWidget>> {
            // Asked at each opening; without a controller the answer is nullopt and no dialog
            // opens. editor is read before the co_await, as captures live in the lambda, not in
            // the coroutine frame.
            DynamicBoxLogic* box = editor ? editor() : nullptr;
            if (!box)
                co_return std::nullopt;
            co_return co_await SelectTextThemeDialog::ask(box, SelectTextThemeLogic::fontThemeMode);
        };
}

} // namespace EditorDialogs
