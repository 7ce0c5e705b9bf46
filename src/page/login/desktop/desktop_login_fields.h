#pragma once
// The phone and code fields the desktop login and change-of-phone dialogs share.
#include <QLineEdit>

namespace DesktopLoginFields {

// White with a light grey outline, the theme colour while it has the focus.
void styleOutlined(QLineEdit* field);

// Sends each edit of the code field to logic->setCode and shows the code the controller kept.
template <class L> void bindCode(QLineEdit* field, QObject* context, L* logic) {
    QObject::connect(field, &QLineEdit::textEdited, context, [field, logic](const QString& t) {
        logic->setCode(t);
        if (field->text() != logic->state.code)
            field->setText(logic->state.code);
    });
}

} // namespace DesktopLoginFields
