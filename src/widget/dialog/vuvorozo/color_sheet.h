#pragma once
// The phone colour sheets sit at the bottom of the window, as wide as it; without an overlay host
// (a test) they show as a window of their own.
class QWidget;

// The overlay id, or 0 when the sheet shows as a window of its own.
int showColorSheet(QWidget* sheet, bool dimBehind);
void closeColorSheet(QWidget* sheet, int overlayId);
