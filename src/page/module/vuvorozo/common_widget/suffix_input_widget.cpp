/*
 * Edits a bounded number and shows a fixed suffix beside it, handing the typed text to the panel
 * without parsing it. setValues must come with every change of bounds, as it builds the filter
 * from them. The base class filters the typing and calls onFocusLost, which reads the callback
 * from the latest values.
 */
#include "page/module/vuvorozo/common_widget/suffix_input_widget.h"

#include "common/utils/regex_util.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "widget/dialog/common/text_field_dialog.h"

#include <QPainter>
#include <memory>

SuffixInputWidget::SuffixInputWidget(QWidget* parent)
    : CommitLineEdit(parent) {
    setAlignment(Qt::AlignCenter);
    setFrame(false);
    setCharacterLimit(kMaxCharacters);
    setEnterAction(EnterAction::finish);
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    setPanelFieldPalette(this); // the box is painted in paintEvent
    onFocusLost = [this](const QString& text) {
        if (text.isEmpty() || !m_values.onChanged)
            return;
        // A copy keeps the function alive when the callback calls setValues and so replaces
        // m_values.
        const auto cb = m_values.onChanged;
        cb(text);
    };
}

SuffixInputWidget::SuffixInputWidget(Values values, QWidget* parent)
    : SuffixInputWidget(parent) {
    setValues(std::move(values));
}

void SuffixInputWidget::setValues(Values values) {
    m_values = std::move(values);
    // the filter follows the bounds of this build
    std::shared_ptr<QValidator> validator(RegexUtil::validatorFormatter(m_values.min, m_values.max));
    setFormatters({TextFieldDialog::formatterFrom(validator)});
    setFixedSize(Wi(m_values.size.width()), Wi(m_values.size.height()));
    setEnabled(m_values.enabled);
    // A disabled field is also kept out of the Tab order and of focus by click.
    setFocusPolicy(m_values.enabled ? Qt::StrongFocus : Qt::NoFocus);
    // The wider right margin keeps the number clear of the suffix; the text is centred in what
    // remains.
    setTextMargins(Wi(8), 0, Wi(18), 0);
    QFont f = font();
    f.setPixelSize(std::max(1, qRound(sp(12))));
    setFont(f);
    takeText(m_values.text);
}

void SuffixInputWidget::paintEvent(QPaintEvent* e) {
    {
        // Box and suffix are painted first and this painter ends with the block, because the base
        // class then opens its own on the same widget to draw the text over them.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(hasFocus() ? QPen(ThemeConfig::primaryColor(), W(0.7)) : Qt::NoPen);
        p.setBrush(QColor(0xF2, 0xF4, 0xF8));
        p.drawRoundedRect(r, W(4), W(4));
        QFont f = font();
        f.setPixelSize(std::max(1, qRound(sp(11))));
        p.setFont(f);
        p.setPen(QColor(0x99, 0x99, 0x99));
        p.drawText(QRectF(rect()).adjusted(0, 0, -W(8), 0), Qt::AlignRight | Qt::AlignVCenter,
                   m_values.suffixText);
    }
    CommitLineEdit::paintEvent(e);
}
