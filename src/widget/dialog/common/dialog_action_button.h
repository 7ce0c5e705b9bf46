#pragma once
// The filled or outlined text button of a dialog's action row, made, sized and wired in one call.
#include "widget/ui_button.h"

#include <QString>

struct DialogActionLook {
    QString text;
    ButtonStyle style;
    TextStyle textStyle;
    double height = 0;  // design units
    double width = 0;   // design units; 0 leaves the width to the row
    QString objectName; // empty: none
};

// The styled button alone, for callers that wire it themselves.
UiButton* makeDialogActionButton(const DialogActionLook& look, QWidget* parent);

// The button with its click connected to `slot` on `receiver`, which is the connection's context.
template <typename Receiver, typename Slot>
UiButton* dialogActionButton(const DialogActionLook& look, QWidget* parent, const Receiver* receiver,
                             Slot slot) {
    UiButton* b = makeDialogActionButton(look, parent);
    QObject::connect(b, &QAbstractButton::clicked, receiver, slot);
    return b;
}
