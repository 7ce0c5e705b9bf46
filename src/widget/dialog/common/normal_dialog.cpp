/*
 * Opens the dialog with the route's default options, changing only the barrier; the guard carries
 * the pointer out of the builder lambda.
 */
#include "widget/dialog/common/normal_dialog.h"

#include "widget/dialog_route.h"

NormalDialog* NormalDialog::show(DesktopDialogValues values, bool barrierDismissible) {
    OverlayOptions o = DialogRoute::defaults();
    o.barrierDismissible = barrierDismissible;
    QPointer<NormalDialog> guard;
    DialogRoute::open(
        [&] {
            auto* d = new NormalDialog(std::move(values));
            guard = d;
            return d;
        },
        {}, o);
    return guard;
}
