/*
 * Gives a line edit its outlined look through one style sheet, sized in screen units.
 */
#include "page/login/desktop/desktop_login_fields.h"

#include "res/screen_util.h"
#include "res/theme_config.h"

void DesktopLoginFields::styleOutlined(QLineEdit* field) {
    // The outline stays at least one pixel: a scaled width of 0.4 rounds to 0 and would vanish.
    field->setStyleSheet(
        QStringLiteral("QLineEdit{background:#FFFFFF;color:#333333;border:%1px solid #D5D5DA;"
                       "border-radius:%2px;padding:0 %3px;}"
                       "QLineEdit:focus{border-color:%4;}")
            .arg(qMax(1, qRound(W(0.7))))
            .arg(Wi(8))
            .arg(Wi(14))
            .arg(ThemeConfig::primaryColor().name()));
}
