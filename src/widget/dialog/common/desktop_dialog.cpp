/*
 * Builds the dialog's content from the stored values and turns its three controls into closing
 * actions. The constructor moves the values in before rebuild(), because build() reads the title,
 * texts and richContent from them. Both buttons share one order: copy the callback, go back
 * through DialogRoute, then call the copy. The close icon only goes back, so neither callback runs
 * for it.
 */
#include "widget/dialog/common/desktop_dialog.h"

#include "common/base/overlay_host.h"
#include "res/screen_util.h"
#include "res/ui_button_style.h"
#include "res/ui_decorations.h"
#include "res/ui_text_styles.h"
#include "widget/dialog/common/dialog_action_button.h"
#include "widget/dialog/home/dialog_close_button.h"
#include "widget/dialog_route.h"
#include "widget/ui_assets.h"
#include "widget/ui_box.h"
#include "widget/ui_button.h"
#include "widget/ui_icon_button.h"
#include "widget/ui_label.h"

#include <QScrollArea>
#include <QVBoxLayout>

DesktopDialog::DesktopDialog(DesktopDialogValues values, QWidget* parent)
    : Page(parent)
    , m_values(std::move(values)) {
    rebuild();
}

void DesktopDialog::build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new UiBox(UiDecorations::whiteRoundedDesktop(), this);
    box->setFixedWidth(Wi(389));
    outer->addWidget(box);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(Wi(24), Wi(24), Wi(24), Wi(24));
    col->setSpacing(0);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(0);
    titleRow->addWidget(new UiLabel(m_values.title, UiTextStyles::textBlack16MediumStyle(), box));
    titleRow->addStretch(1);
    m_close = closeIconButton(QString(), 0, box);
    connect(m_close, &QAbstractButton::clicked, this, &DesktopDialog::pressClose);
    titleRow->addWidget(m_close, 0, Qt::AlignVCenter);
    col->addLayout(titleRow);
    col->addSpacing(Wi(22));

    // the message scrolls inside at most a third of the window's height
    auto* scroll = new QScrollArea(box);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QString());
    scroll->viewport()->setAutoFillBackground(false);
    QWidget* message = nullptr;
    // richContent wins over content and must return a widget, since the result is used below
    // without a check. Neither kind of message needs a parent here: setWidget() hands it to the
    // scroll area.
    if (m_values.richContent) {
        message = m_values.richContent();
    } else {
        auto* label = new UiLabel(m_values.content, UiTextStyles::text646464And14Style());
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        message = label;
    }
    scroll->setWidget(message);
    message->setAutoFillBackground(false); // the scroll area turns it on
    // The box width less both side margins: 389 - 2 * 24 = 341 design units for the text.
    const int contentWidth = Wi(389) - 2 * Wi(24);
    const int windowHeight = OverlayHost::instance() ? OverlayHost::instance()->height()
                                                     : qRound(ScreenUtil::instance().logicalSize().height());
    // The outer max keeps the upper bound from falling below Wi(49) in a very low window;
    // std::clamp is undefined when its bounds are reversed.
    const int maxH = std::max(Wi(49), windowHeight / 3);
    // A wrapped label's height depends on its width, so it is asked for the height at
    // contentWidth; other widgets give their size hint.
    const int wanted =
        message->hasHeightForWidth() ? message->heightForWidth(contentWidth) : message->sizeHint().height();
    // With a window height of 900 the cap is 300: a message wanting 500 gets 300 and scrolls,
    // while a very short one still gets Wi(49).
    scroll->setFixedHeight(std::clamp(wanted, Wi(49), maxH));
    m_message = scroll;
    col->addWidget(scroll);
    col->addSpacing(Wi(20));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->addStretch(1);
    m_cancel = dialogActionButton({m_values.cancelText, UiButtonStyle::outlinedButtonD5d5daR6(),
                                   UiTextStyles::textBlack13MediumStyle(), 38, 92},
                                  box, this, &DesktopDialog::pressCancel);
    buttons->addWidget(m_cancel);
    buttons->addSpacing(Wi(16));
    m_confirm = dialogActionButton({m_values.confirmText, UiButtonStyle::themeButtonStyle(),
                                    UiTextStyles::textWhite13MediumStyle(), 38, 92},
                                   box, this, &DesktopDialog::pressConfirm);
    buttons->addWidget(m_confirm);
    col->addLayout(buttons);

    outer->setSizeConstraint(QLayout::SetFixedSize); // the dialog takes the size of its content
}

void DesktopDialog::pressClose() {
    DialogRoute::back();
}

void DesktopDialog::pressCancel() {
    const auto cb = m_values.onCancel; // the dialog is gone once closed
    DialogRoute::back();
    if (cb)
        cb();
}

// Closing comes before the callback, so a dialog that onConfirm opens is not the one this back()
// closes. An empty callback just closes.
void DesktopDialog::pressConfirm() {
    const auto cb = m_values.onConfirm;
    DialogRoute::back();
    if (cb)
        cb();
}
