/*
 * Makes a dialog's text button, scaling its design units; a width of 0 fixes the height alone and
 * leaves the width to the layout.
 */
#include "widget/dialog/common/dialog_action_button.h"

#include "res/screen_util.h"

UiButton* makeDialogActionButton(const DialogActionLook& look, QWidget* parent) {
    auto* b = new UiButton(look.text, look.style, look.textStyle, parent);
    if (!look.objectName.isEmpty())
        b->setObjectName(look.objectName);
    if (look.width > 0)
        b->setFixedSize(Wi(look.width), Wi(look.height));
    else
        b->setFixedHeight(Wi(look.height));
    return b;
}
