#pragma once
// The emoji button of a field over the chat panels, shared by the reply bar and the post editor.
#include "page/tabbar/tabbar_community/enum/panel_type.h"

#include <QTimer>

namespace ChatPanelSwitch {

// From the emoji panel back to the keyboard, the field editable again; otherwise the field turns
// read-only and the emoji panel follows after the current frame, so the field is read-only before it
// takes the focus. The logic has a panelRequested(PanelType) signal; its state a panelType and an
// inputReadOnly.
template <class Logic, class State> void toggleEmoji(Logic* logic, State& state) {
    if (state.panelType == PanelType::emoji) {
        state.inputReadOnly = false;
        Q_EMIT logic->panelRequested(PanelType::keyboard);
        return;
    }
    state.inputReadOnly = true;
    QTimer::singleShot(0, logic, [logic] { Q_EMIT logic->panelRequested(PanelType::emoji); });
}

} // namespace ChatPanelSwitch
