#pragma once
// A label drawn in one of the named text styles.
#include "res/ui_text_styles.h"

#include <QLabel>

class UiLabel : public QLabel {
    Q_OBJECT
public:
    UiLabel(const QString& text, const TextStyle& style, QWidget* parent = nullptr);
    void setTextStyle(const TextStyle& style);
    const TextStyle& textStyle() const { return m_style; }

    // Applies a text style to any widget's font and text colour.
    static void apply(QWidget* w, const TextStyle& style);
    // The text colour alone, for every role a widget may draw its text in: inside a scroll view a
    // label draws with the Text role, not WindowText.
    static void setTextColour(QWidget* w, const QColor& colour);

private:
    TextStyle m_style;
};
