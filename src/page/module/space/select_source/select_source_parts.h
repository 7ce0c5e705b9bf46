#pragma once
// Pieces the phone sheet and the desktop dialog of the picker share.
#include <QStringList>
#include <functional>

class QAbstractButton;
class QObject;
class QScrollArea;
class QWidget;

// The picker's tab titles in a row that scrolls sideways when it is wider than the picker.
// makeTab draws one title (selected or not); a click calls onTab(index) while context lives.
QScrollArea* buildSourceTabStrip(QWidget* parent, const QStringList& titles, int current, int height,
                                 int sideMargin,
                                 const std::function<QAbstractButton*(const QString&, bool)>& makeTab,
                                 QObject* context, const std::function<void(int)>& onTab);

// Takes the picker away once the current event has returned (the close may come from a pick
// inside one of its own controllers): through the overlay host that shows it, else with its scope.
void dismissSourcePickerLater(QWidget* picker, int* overlayId);
