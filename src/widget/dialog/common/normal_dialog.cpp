#include "widget/dialog/common/normal_dialog.h"

#include "widget/dialog_route.h"

NormalDialog* NormalDialog::show(DesktopDialogValues values, bool barrierDismissible) {
    auto* d = new NormalDialog(std::move(values));
    OverlayOptions o = DialogRoute::defaults();
    o.barrierDismissible = barrierDismissible;
    QPointer<NormalDialog> guard(d);
    DialogRoute::show(d, o);
    return guard;
}
