#pragma once
// "上传模板": opens the template-authoring page for the chosen kind.
#include "widget/dialog/home/type_select_dialog.h"

class TemplateAddTypeSelectDialog : public TypeSelectDialog {
    Q_OBJECT
public:
    explicit TemplateAddTypeSelectDialog(QWidget* parent = nullptr);
    static void show();
};
