#include "widget/dialog/source/editor_dialog_services.h"

#include "widget/dialog/source/text_font_select_dialog/setting_text_font_dialog.h"
#include "widget/dynamic_box/commands/card_commands.h"

namespace EditorDialogs {

void install(CardCommandServices& services) {
    if (!services.openFontDialog)
        services.openFontDialog = [](const FontEntity& current, const std::vector<FontEntity>& templateFonts,
                                     std::function<void(std::optional<FontEntity>)> onPick) {
            SettingTextFontDialog::open(current, templateFonts, [onPick](const FontEntity& font) {
                if (onPick)
                    onPick(font);
            });
        };
}

} // namespace EditorDialogs
