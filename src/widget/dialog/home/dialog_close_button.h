#pragma once
// The close button of the account dialogs: the 12 × 12 close icon with an inner margin of 9.
#include "res/screen_util.h"
#include "widget/ui_icon_button.h"

inline UiIconButton* dialogCloseButton(QWidget* parent) {
    UiLoadImage::Args icon;
    icon.url = QStringLiteral("assets/images/svg/card/icon_close.svg");
    icon.loadType = LoadType::svg;
    icon.width = W(12);
    icon.height = W(12);
    icon.fit = BoxFit::contain;
    auto* button = new UiIconButton(icon, QMarginsF(W(9), W(9), W(9), W(9)), parent);
    button->setObjectName(QStringLiteral("close"));
    return button;
}
