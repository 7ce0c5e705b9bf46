#pragma once
// Pieces the phone sheet and the desktop dialog of the picker share.
#include "res/ui_text_styles.h"

#include <QStringList>
#include <functional>

class QObject;
class QScrollArea;
class QWidget;

// How the picker's tab titles look: their text style and height, the selected title's underline
// (design pixels: its width and its distance from the bottom) and the tabs' object name.
struct SourceTabLook {
    TextStyle style;
    double height = 0;
    double lineWidth = 0;
    double lineBottom = 0;
    QString name;
};

// The picker's tab titles in a row that scrolls sideways when it is wider than the picker; a
// click calls onTab(index) while context lives.
QScrollArea* buildSourceTabStrip(QWidget* parent, const QStringList& titles, int current,
                                 const SourceTabLook& look, int sideMargin, QObject* context,
                                 const std::function<void(int)>& onTab);

// Takes the picker away once the current event has returned (the close may come from a pick
// inside one of its own controllers): through the overlay host that shows it, else with its scope.
void dismissSourcePickerLater(QWidget* picker, int* overlayId);
