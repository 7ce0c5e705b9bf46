#pragma once
// Building blocks of the filter popovers.
#include "model/asset/tag_entity.h"
#include "res/ui_button_style.h"

#include <QWidget>
#include <functional>

class QGridLayout;
class QScrollArea;
class UiButton;

namespace filter_popover {
// A choice button of a fixed design size; chosen: a light background and the theme colour.
// leftText: the name left-aligned at leftInset (otherwise centred); lead: drawn before the name.
UiButton* choiceButton(const QString& text, bool chosen, QSizeF designSize, QWidget* parent,
                       std::optional<double> leftInset = std::nullopt, QWidget* lead = nullptr);
// Content inside a borderless, transparent scroll area filling the box; vertical scrolling only.
QScrollArea* scrollArea(QWidget* content, QWidget* box, bool scrolls);
// The grid of choices in content: gap around and between the cells, packed to the top left.
QGridLayout* choiceGrid(QWidget* content, int gap);
// The width the slim bar of scrollArea takes from the content when it shows.
int slimBarWidth();
} // namespace filter_popover
