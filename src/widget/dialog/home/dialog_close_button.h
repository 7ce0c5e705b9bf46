#pragma once
// The close buttons of dialogs: the 12 × 12 close icon inside an inner margin.
#include "res/screen_util.h"
#include "widget/ui_assets.h"
#include "widget/ui_icon_button.h"

// The account dialogs' button, margin 9.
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

// The header close of the editor's and the picker's dialogs, margin 6, named name.
inline UiIconButton* headerCloseButton(const QString& name, QWidget* parent) {
    UiLoadImage::Args icon;
    icon.url = QString::fromLatin1(UiAssets::kIconClose);
    icon.loadType = LoadType::svg;
    icon.width = W(12);
    icon.height = W(12);
    auto* button = new UiIconButton(icon, QMarginsF(W(6), W(6), W(6), W(6)), parent);
    button->setObjectName(name);
    return button;
}
