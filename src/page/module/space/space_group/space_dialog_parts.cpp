/*
 * Builds the pieces the group dialogs share: icons, the header, titles, buttons, group rows and
 * the white box behind them. Sizes are given in design units and scaled by W and Wi. Titles and
 * the close icon let the mouse through, so a tap lands on the row or button beneath them. A row
 * with a handler accepts its tap; a release that nobody takes climbs to the enclosing
 * SpaceDialogBox, which treats it as a tap on blank space.
 */
#include "page/module/space/space_group/space_dialog_parts.h"

#include "page/module/space/space_list/space_asset_cards.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_button_style.h"
#include "res/ui_decorations.h"
#include "res/ui_text_styles.h"
#include "widget/ui_button.h"
#include "widget/ui_label.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace SpaceDialogParts {

QLabel* icon(const QString& path, double side, QWidget* parent) {
    auto* l = new QLabel(parent);
    // The pixmap is made for the parent's pixel ratio so that it stays sharp on scaled screens;
    // the parent must therefore not be null.
    l->setPixmap(SpaceIcons::pixmap(path, QSizeF(W(side), W(side)), parent->devicePixelRatioF()));
    l->setFixedSize(Wi(side), Wi(side));
    return l;
}

QWidget* header(const QString& title, QWidget* parent, std::function<void()> onClose) {
    auto* host = new QWidget(parent);
    host->setFixedHeight(Wi(56));
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(Wi(20), 0, Wi(16), 0);
    auto* text = new UiLabel(title, UiTextStyles::textBlack16MediumStyle(), host);
    text->setTextFormat(Qt::PlainText);
    row->addWidget(text);
    row->addStretch(1);
    auto* close = new UiButton(QString(), UiButtonStyle::whiteButtonStyle(), std::nullopt, host);
    close->setObjectName(QStringLiteral("close"));
    close->setCursor(Qt::PointingHandCursor);
    close->setFixedSize(Wi(28), Wi(28));
    auto* inner = new QHBoxLayout(close);
    // The margins leave exactly the icon's size: 28 - 7 - 7 = 14.
    inner->setContentsMargins(Wi(7), Wi(7), Wi(7), Wi(7));
    QLabel* mark = icon(QStringLiteral("assets/images/svg/card/icon_close.svg"), 14, close);
    // Without this the label would take the press and the button would not be clicked.
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    inner->addWidget(mark);
    QObject::connect(close, &QAbstractButton::clicked, host, [onClose] {
        if (onClose)
            onClose();
    });
    row->addWidget(close);
    return host;
}

QLabel* elidedTitle(const QString& text, QWidget* parent, bool chosen) {
    TextStyle st = UiTextStyles::textBlack14Style();
    if (chosen)
        st.color = ThemeConfig::primaryColor();
    auto* l = new UiLabel(QString(), st, parent);
    // Group names are typed by the user, so markup in them is shown as text and not interpreted.
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignCenter);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The label shows a shortened text, so the complete title is kept in this property.
    l->setProperty("fullText", text);
    // The text's width is ignored in the layout, so a long title cannot widen its row.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Cut to a fixed width, as the label has not been laid out yet and its own width says nothing
    // useful.
    l->setText(QFontMetrics(l->font()).elidedText(text, Qt::ElideRight, Wi(300)));
    return l;
}

UiButton* outlinedButton(const QString& text, QWidget* parent) {
    auto* b =
        new UiButton(text, UiButtonStyle::outlinedButtonD5d5daR6(), UiTextStyles::textBlack14Style(), parent);
    // The caption doubles as the object name, by which the button can be looked up.
    b->setObjectName(text);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(Wi(96), Wi(36));
    return b;
}

UiButton* themeButton(const QString& text, QWidget* parent) {
    auto* b = new UiButton(text, UiButtonStyle::themeButtonStyle(), UiTextStyles::textWhite14Style(), parent);
    b->setObjectName(text);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(Wi(96), Wi(36));
    return b;
}

GroupRow::GroupRow(bool chosen, QWidget* parent)
    : QWidget(parent)
    , m_chosen(chosen) {
    setFixedHeight(Wi(44));
}

void GroupRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side keeps the 1 px outline inside the widget: at a width of 100 the
    // line runs along 0.5 and 99.5 and covers 0 to 1 and 99 to 100.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_chosen) {
        QColor fill = m_chosenFill;
        // An invalid colour means that no fill was set; the theme colour is then used at alpha 26
        // of 255, about a tenth.
        if (!fill.isValid()) {
            fill = ThemeConfig::primaryColor();
            fill.setAlpha(26);
        }
        p.setBrush(fill);
        p.setPen(QPen(ThemeConfig::primaryColor(), 1));
    } else {
        p.setBrush(QColor(0xF5, 0xF5, 0xF7));
        // A painter starts with a black pen, which would outline the unchosen rows.
        p.setPen(Qt::NoPen);
    }
    p.drawRoundedRect(r, W(8), W(8));
}

void GroupRow::mouseReleaseEvent(QMouseEvent* e) {
    // A release outside the row is no tap, so sliding off before letting go cancels it. Without a
    // handler the event goes to the base class, which ignores it and lets the parent have it.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap) {
        e->accept();
        onTap();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

} // namespace SpaceDialogParts

void SpaceDialogBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    UiDecorations::whiteRoundedDesktop().paint(p, QRectF(rect()));
}

void SpaceDialogBox::mouseReleaseEvent(QMouseEvent* e) {
    // Without a handler the release is passed on like that of a plain widget, so a box can also
    // serve as mere background.
    if (e->button() == Qt::LeftButton && onBlankTap) {
        onBlankTap();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}
