/*
 * Puts a text style into a widget's font and palette; labels and other widgets go through the same
 * apply().
 */
#include "widget/ui_label.h"

UiLabel::UiLabel(const QString& text, const TextStyle& style, QWidget* parent)
    : QLabel(text, parent) {
    setTextStyle(style);
}

void UiLabel::setTextStyle(const TextStyle& style) {
    m_style = style;
    apply(this, style);
}

void UiLabel::apply(QWidget* w, const TextStyle& style) {
    w->setFont(style.toFont(w->font()));
    setTextColour(w, style.color);
}

void UiLabel::setTextColour(QWidget* w, const QColor& colour) {
    // Works on a copy of the palette, so the roles not set here keep their colours.
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, colour);
    pal.setColor(QPalette::Text, colour);
    pal.setColor(QPalette::ButtonText, colour);
    w->setPalette(pal);
}
