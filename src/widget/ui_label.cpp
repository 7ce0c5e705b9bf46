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
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, style.color);
    pal.setColor(QPalette::Text, style.color);
    pal.setColor(QPalette::ButtonText, style.color);
    w->setPalette(pal);
}
