/*
 * Turns what is typed into a whole number and hands it to the panel's callback on focus loss.
 * setValues stores the callback before giving the text to the base class, which does the editing.
 */
#include "page/module/vuvorozo/common_widget/no_bg_input_widget.h"

#include "res/screen_util.h"

#include <cmath>

NoBgInputWidget::NoBgInputWidget(QWidget* parent)
    : CommitLineEdit(parent) {
    setFrame(false);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setCharacterLimit(kMaxCharacters);
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    setStyleSheet(QStringLiteral("QLineEdit{background:transparent;color:#333333;border:none;}"));
    QFont f = font();
    f.setPixelSize(std::max(1, qRound(sp(12))));
    setFont(f);
    onFocusLost = [this](const QString& text) {
        const std::optional<double> v = committedValue(text);
        if (v && m_onChanged) {
            // A copy, since the callback may replace m_onChanged through setValues.
            const auto cb = m_onChanged;
            cb(*v);
        }
    };
}

void NoBgInputWidget::setValues(const QString& text, std::function<void(double)> onChanged) {
    m_onChanged = std::move(onChanged);
    takeText(text);
}

// "2.5" gives 3 and "-2.5" gives -3. "inf" and "nan" parse successfully, so the finite check is
// what rejects them.
std::optional<double> NoBgInputWidget::committedValue(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return std::round(v); // halves away from zero
}
