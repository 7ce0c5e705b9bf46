#pragma once
// The editor's dialogs as the card commands reach them: the editors' bindings install these into
// their DynamicBoxDeps' command services.
struct CardCommandServices;

namespace EditorDialogs {
// Fills the dialog members of services that are still empty (the font picker, the text theme).
void install(CardCommandServices& services);
} // namespace EditorDialogs
