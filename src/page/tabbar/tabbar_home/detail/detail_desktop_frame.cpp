/*
 * Builds the shared shell that the detail dialogs fill with their own rows. A subclass calls
 * buildFrame first, which fixes the card's size and hands back the layout for those rows, and
 * addCloseButton last, because that button sits outside the layout and is placed from the card's
 * width. The overlay tag given at construction is what ties the close button to the overlay it
 * dismisses.
 */
#include "page/tabbar/tabbar_home/detail/detail_desktop_frame.h"

#include "common/base/overlay_host.h"
#include "common/utils/string_util.h"
#include "res/screen_util.h"
#include "res/ui_button_style.h"
#include "res/ui_text_styles.h"
#include "widget/dialog/home/dialog_close_button.h"
#include "widget/ui_button.h"
#include "widget/ui_icon_button.h"
#include "widget/ui_load_image.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

DetailDesktopFrame::DetailDesktopFrame(QString overlayTag, QWidget* parent)
    : Page(parent)
    , m_overlayTag(std::move(overlayTag)) {}

QVBoxLayout* DetailDesktopFrame::buildFrame(const std::optional<QString>& thumbnailUrl, QWidget** column) {
    // Before scaling, the width is 20 + 548 + 20 + 364 + 20 = 972 and the height 20 + 548 + 20 =
    // 588, so a change to the cover side needs the literal 588 changed too.
    setFixedSize(Wi(20 + kCoverSide + 20 + kColumnWidth + 20), Wi(588));
    // Qt refuses a second layout on the same widget, so the card must have none when this runs.
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(Wi(20), Wi(20), Wi(20), Wi(20));
    h->setSpacing(Wi(20));
    UiLoadImage::Args a;
    // A missing address and an empty one are treated alike: neither goes through the address
    // helpers, and a.url keeps its initial value.
    const QString url = thumbnailUrl.value_or(QString());
    if (!url.isEmpty())
        a.url = StringUtil::thumbnail(StringUtil::oss(url));
    a.loadType = LoadType::network;
    a.fit = BoxFit::cover;
    a.width = W(kCoverSide);
    a.height = W(kCoverSide);
    a.radius = W(8);
    auto* cover = new UiLoadImage(a, this);
    cover->setObjectName(QStringLiteral("cover"));
    cover->setFixedSize(Wi(kCoverSide), Wi(kCoverSide));
    h->addWidget(cover, 0, Qt::AlignTop);

    auto* col = new QWidget(this);
    col->setFixedWidth(Wi(kColumnWidth));
    auto* v = new QVBoxLayout(col);
    v->setContentsMargins(0, Wi(24), 0, 0);
    v->setSpacing(Wi(16));
    h->addWidget(col);
    *column = col;
    return v;
}

void DetailDesktopFrame::addCloseButton() {
    auto* close = dialogCloseButton(this);
    close->adjustSize();
    close->move(width() - close->sizeHint().width() - Wi(4), Wi(4));
    close->raise();
    const QString tag = m_overlayTag;
    // The handler holds its own copy of the tag and reads no member, so it does not lean on the
    // dialog while the dismissal takes it down.
    connect(close, &QAbstractButton::clicked, this, [tag] {
        if (OverlayHost* host = OverlayHost::instance())
            host->dismissTag(tag);
    });
}

UiButton* DetailDesktopFrame::actionButton(const QString& text, bool filled, const QString& name,
                                           QWidget* parent) {
    auto* b = filled ? new UiButton(text, UiButtonStyle::themeButtonStyleR8(),
                                    UiTextStyles::textWhite15MediumStyle(), parent)
                     : new UiButton(text, UiButtonStyle::outlinedButtonThemeLight(),
                                    UiTextStyles::textTheme14MediumStyle(), parent);
    b->setObjectName(name);
    b->setFixedHeight(Wi(44));
    return b;
}

UiIconButton* detailIconButton(const char* url, double size, double pad, QWidget* parent) {
    UiLoadImage::Args a;
    a.url = QString::fromLatin1(url);
    a.loadType = LoadType::svg;
    a.fit = BoxFit::contain;
    a.width = W(size);
    a.height = W(size);
    a.placeholder.clear();
    return new UiIconButton(a, QMarginsF(W(pad), W(pad), W(pad), W(pad)), parent);
}

void DetailDesktopFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(rect()), W(12), W(12));
}
