/*
 * Builds the sheet's title row and paints its two hairlines. The constructor stores the title and
 * callbacks before rebuild(), as build() uses them. The icons look up the callbacks at click time
 * and treat a missing one differently.
 */
#include "widget/dialog/common/dialog_common_title.h"

#include "res/screen_util.h"
#include "res/ui_text_styles.h"
#include "widget/dialog_route.h"
#include "widget/ui_assets.h"
#include "widget/ui_icon_button.h"
#include "widget/ui_label.h"

#include <QHBoxLayout>
#include <QPainter>

DialogCommonTitle::DialogCommonTitle(QString title, std::function<void()> onConfirm,
                                     std::function<void()> onClose, QWidget* parent)
    : Page(parent)
    , m_title(std::move(title))
    , m_onConfirm(std::move(onConfirm))
    , m_onClose(std::move(onClose)) {
    rebuild();
}

void DialogCommonTitle::build() {
    setFixedHeight(Wi(46));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    UiLoadImage::Args close;
    close.url = QString::fromLatin1(UiAssets::kIconClose);
    close.loadType = LoadType::svg;
    close.width = W(14);
    close.height = W(14);
    // Icon plus vertical margins fill the row: 16 + 14 + 16 = 46 here, and 13 + 20 + 13 = 46 for
    // the check icon.
    m_close = new UiIconButton(close, QMarginsF(W(18), W(16), W(18), W(16)), this);
    connect(m_close, &QAbstractButton::clicked, this, [this] {
        // A given onClose replaces the default back(), so that callback has to close the sheet
        // itself.
        if (m_onClose)
            m_onClose();
        else
            DialogRoute::back();
    });
    UiLoadImage::Args check;
    check.url = QString::fromLatin1(UiAssets::kIconTrue);
    check.loadType = LoadType::svg;
    check.width = W(19);
    check.height = W(20);
    m_confirm = new UiIconButton(check, QMarginsF(W(18), W(13), W(18), W(13)), this);
    connect(m_confirm, &QAbstractButton::clicked, this, [this] {
        // Confirming never closes the sheet from here; that is left to onConfirm, and without one
        // the click does nothing.
        if (m_onConfirm)
            m_onConfirm();
    });
    row->addWidget(m_close);
    row->addStretch(1);
    row->addWidget(new UiLabel(m_title, UiTextStyles::textBlack14MediumStyle(), this));
    row->addStretch(1);
    row->addWidget(m_confirm);
}

void DialogCommonTitle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const double w = W(0.5);
    const QColor line(0xDE, 0xDE, 0xDE, 102); // 40 %
    p.fillRect(QRectF(0, 0, width(), w), line);
    // Starts one line width above the bottom edge so that the line stays inside the widget.
    p.fillRect(QRectF(0, height() - w, width(), w), line);
}
