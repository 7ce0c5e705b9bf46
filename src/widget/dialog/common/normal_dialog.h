#pragma once
// The confirm dialog: hands its values unchanged to the desktop dialog body.
#include "widget/dialog/common/desktop_dialog.h"

class NormalDialog : public DesktopDialog {
    Q_OBJECT
public:
    explicit NormalDialog(DesktopDialogValues values, QWidget* parent = nullptr)
        : DesktopDialog(std::move(values), parent) {}

    // Shows the dialog modally; barrierDismissible false keeps it open on a barrier tap.
    static NormalDialog* show(DesktopDialogValues values, bool barrierDismissible = true);
};
