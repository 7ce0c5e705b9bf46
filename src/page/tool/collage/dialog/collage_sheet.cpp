/*
 * Places a sheet at the bottom of the overlay host and takes it down again, and builds the small
 * parts the sheets share. The id returned by show is what close needs to find the overlay; 0
 * stands for a sheet that was shown without a host, as a widget of its own.
 */
#include "page/tool/collage/dialog/collage_sheet.h"

#include "common/base/overlay_host.h"

#include "widget/ui_assets.h"
#include "widget/ui_load_image.h"

#include <QFrame>
#include <QLabel>
#include <QScrollArea>

namespace CollageSheet {

int show(QWidget* sheet) {
    OverlayHost* host = OverlayHost::instance();
    if (!host) {
        sheet->show();
        return 0;
    }
    OverlayOptions o;
    o.alignment = Qt::AlignBottom | Qt::AlignHCenter;
    // Fixes the width to the host's at this moment; a host not yet laid out, with width 0, would
    // squash the sheet to nothing.
    if (host->width() > 0)
        sheet->setFixedWidth(host->width());
    return host->show(sheet, o);
}

void close(QWidget* sheet, int id) {
    OverlayHost* host = OverlayHost::instance();
    if (host && id && host->dismiss(id))
        return;
    // Reached without a host, with id 0, or when the host did not dismiss the id. Deletion is
    // deferred because the call can come from a click on one of the sheet's own buttons, which is
    // still being handled.
    if (sheet) {
        sheet->hide();
        sheet->deleteLater();
    }
}

QWidget* icon(const QString& asset, QSize size, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(asset);
    const qreal dpr = label->devicePixelRatioF();
    // Rendered in device pixels and then tagged with the ratio, so it stays sharp at its logical
    // size: 14 x 14 at ratio 1.5 becomes 21 x 21 pixels. At least 1 pixel is kept per side.
    const QSize px(std::max(1, qRound(size.width() * dpr)), std::max(1, qRound(size.height() * dpr)));
    QPixmap pixmap = QPixmap::fromImage(UiLoadImage::renderSvg(UiAssets::bytes(asset), px));
    pixmap.setDevicePixelRatio(dpr);
    label->setPixmap(pixmap);
    label->setFixedSize(size);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QWidget* divider(Qt::Orientation orientation, QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("divider"));
    line->setStyleSheet(QStringLiteral("background:#EEEEF0;"));
    if (orientation == Qt::Horizontal)
        line->setFixedHeight(1);
    else
        line->setFixedWidth(1);
    return line;
}

QScrollArea* whiteStrip(QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the content widget grow with the viewport, so a stretch at its end can take up spare
    // width.
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: white; }"));
    return scroll;
}

} // namespace CollageSheet
