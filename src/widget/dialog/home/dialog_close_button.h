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

// The 12 × 12 close icon with margin design pixels around it; named name unless it is empty.
inline UiIconButton* closeIconButton(const QString& name, double margin, QWidget* parent) {
    UiLoadImage::Args icon;
    icon.url = QString::fromLatin1(UiAssets::kIconClose);
    icon.loadType = LoadType::svg;
    icon.width = W(12);
    icon.height = W(12);
    const double m = W(margin);
    auto* button = new UiIconButton(icon, QMarginsF(m, m, m, m), parent);
    if (!name.isEmpty())
        button->setObjectName(name);
    return button;
}

// The header close of the editor's and the picker's dialogs, margin 6, named name.
inline UiIconButton* headerCloseButton(const QString& name, QWidget* parent) {
    return closeIconButton(name, 6, parent);
}
