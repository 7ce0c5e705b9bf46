/*
 * Places a sheet in the overlay host, or shows it directly when there is none; the returned id
 * must go back to the close call.
 */
#include "widget/dialog/vuvorozo/color_sheet.h"

#include "common/base/overlay_host.h"

int showColorSheet(QWidget* sheet, bool dimBehind) {
    OverlayHost* host = OverlayHost::instance();
    if (!host) {
        sheet->show();
        return 0;
    }
    OverlayOptions o;
    if (!dimBehind)
        o.barrierColor = Qt::transparent;
    o.alignment = Qt::AlignBottom | Qt::AlignHCenter;
    if (host->width() > 0)
        sheet->setFixedWidth(host->width());
    return host->show(sheet, o);
}

void closeColorSheet(QWidget* sheet, int overlayId) {
    OverlayHost* host = OverlayHost::instance();
    // Id 0 or a refused dismissal falls through to hiding and deleting the sheet here.
    if (host && overlayId && host->dismiss(overlayId))
        return;
    sheet->hide();
    sheet->deleteLater();
}
