#pragma once
// Pieces many pages build with: the body column and the scaffold around it, and scroll areas.
#include "widget/ui_scaffold.h"

#include <QMargins>

class QScrollArea;
class QVBoxLayout;

namespace PageParts {
// A plain body widget; *col is its vertical column, with margins and no spacing.
QWidget* body(QVBoxLayout** col, const QMargins& margins = {});
// A frameless vertical scroll area for touch and wheel, its viewport see-through and its content
// following its width.
QScrollArea* scrollArea();
// A frameless strip that scrolls sideways without bars, its viewport see-through and its content
// following its size (a row of labels).
QScrollArea* stripArea(QWidget* parent);
// Lays page out as one scaffold made from args, edge to edge.
UiScaffold* fill(QWidget* page, UiScaffold::Args args);
} // namespace PageParts
