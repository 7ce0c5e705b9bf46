#pragma once
// The steps every view that rebuilds its widgets in place shares.
class QWidget;

// Takes a widget out of its host at once; deleted later, as it may be handling an event now.
// Until then it carries this property.
inline constexpr const char* kDiscardedProperty = "discarded";
void discardWidget(QWidget* w);
// Sets a kept widget aside, hidden, until its host shows it again (parked false); while parked,
// views inside it build nothing and catch up when they show.
inline constexpr const char* kParkedProperty = "parked";
void parkWidget(QWidget* w, bool parked);
// Whether w lies in a widget its host has set aside.
bool isParked(const QWidget* w);
// After a build: new children of a host on screen show now, not a queued event later, so they
// can be measured; the host's layout is applied now, so a host sized by it has its new size.
void settleBuiltHost(QWidget* host);
// Before a build: the host's children but those with the "kept" property go, and its layout.
void clearHostForBuild(QWidget* host);
