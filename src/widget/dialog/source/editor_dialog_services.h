#pragma once
// The editor's dialogs as the card commands reach them: the editors' bindings install these into
// their controller's CardCommandActions.
#include <functional>

struct CardCommandActions;
class DynamicBoxLogic;
namespace font_picker {
struct FontPickerActions;
}

namespace EditorDialogs {
// Fills the dialog members of actions that are still empty: the font picker (over fontDeps), the
// song-list import result, and the text theme dialog (font-theme mode) over the controller that
// editor() gives when it opens.
void install(CardCommandActions& actions, std::function<DynamicBoxLogic*()> editor,
             const font_picker::FontPickerActions& fontDeps);
} // namespace EditorDialogs
