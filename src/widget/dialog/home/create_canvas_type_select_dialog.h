#pragma once
// "新建画布": opens the card editor on a blank 2000 × 2000 document of the chosen kind.
#include "widget/dialog/home/type_select_dialog.h"

class CreateCanvasTypeSelectDialog : public TypeSelectDialog {
    Q_OBJECT
public:
    explicit CreateCanvasTypeSelectDialog(QWidget* parent = nullptr);
    // The editor's arguments for a kind.
    static QVariantMap arguments(TemplateType type);
    static void show();
};
