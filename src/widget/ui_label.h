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

private:
    TextStyle m_style;
};
