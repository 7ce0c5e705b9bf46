/*
 * Keeps a slider and a number field on one value and reports changes of either to the panel. A
 * drag calls onChanged at each movement and, through the end timer, onChangedEnd after the
 * release; a field that loses the focus goes through committed, which calls both without delay.
 * The other way, setValues and showValue push a value into both controls without reporting it. The
 * callbacks are expected to rebuild the panel, so they are run from copies.
 */
#include "page/module/vuvorozo/common_widget/progress_input_widget.h"

#include "common/utils/regex_util.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "widget/dialog/common/text_field_dialog.h"
#include "widget/dynamic_box/step_timer.h"
#include "widget/ui_slider_track_shape.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

PropertySlider::PropertySlider(QWidget* parent)
    : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

// The present value is pulled into the new range without a report. The bounds may come in either
// order: std::clamp needs the lower one first, so they are sorted for it.
void PropertySlider::setRange(double min, double max) {
    m_min = min;
    m_max = max;
    m_value = std::clamp(m_value, std::min(min, max), std::max(min, max));
    update();
}

void PropertySlider::setValue(double v) {
    if (m_dragging)
        return; // the pointer owns the thumb while it drags
    m_value = std::clamp(v, std::min(m_min, m_max), std::max(m_min, m_max));
    update();
}

double PropertySlider::thumbRadius() const {
    return W(6.5);
}

// The thumb's centre travels from one radius inside the left edge to one radius inside the right
// edge. With a width of 102 and a radius of 6.5 the span is 89: x = 51 gives t = 0.5, which is 100
// in a range of 0 to 200, and x = 3 gives the minimum. The span is at least 1, so a very narrow
// slider does not divide by zero.
double PropertySlider::valueAt(double x) const {
    const double r = thumbRadius();
    const double span = std::max(1.0, width() - 2 * r);
    const double t = std::clamp((x - r) / span, 0.0, 1.0);
    return m_min + t * (m_max - m_min);
}

// The value is stored before the report, so value() already returns the new one inside the
// callback.
void PropertySlider::moveTo(double x) {
    m_value = valueAt(x);
    update();
    if (onMoved) {
        const auto cb = onMoved;
        cb(m_value);
    }
}

void PropertySlider::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    // Set before moveTo: a setValue made from within the callback must already find the drag on
    // and leave the thumb alone. A plain click counts as a drag of one step.
    m_dragging = true;
    moveTo(e->position().x());
}

void PropertySlider::mouseMoveEvent(QMouseEvent* e) {
    if (m_dragging)
        moveTo(e->position().x());
}

void PropertySlider::mouseReleaseEvent(QMouseEvent* e) {
    if (!m_dragging || e->button() != Qt::LeftButton)
        return;
    // Cleared before the report, so that a setValue made by the callback takes effect again.
    m_dragging = false;
    if (onReleased) {
        const auto cb = onReleased;
        cb(m_value);
    }
}

void PropertySlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    SliderThemeData theme;
    theme.trackHeight = W(5);
    theme.activeTrackColor = ThemeConfig::primaryColor();
    const double r = thumbRadius();
    const double span = std::max(1.0, width() - 2 * r);
    // Equal bounds would divide by zero; the thumb then stays at the left end. Otherwise this is
    // the inverse of valueAt, with the same radius and span.
    const double t = m_max == m_min ? 0 : (m_value - m_min) / (m_max - m_min);
    const QPointF thumb(r + t * span, height() / 2.0);
    UiSliderTrackShape().paint(p, QRectF(rect()), theme, thumb);
    if (m_dragging) {
        QColor overlay = ThemeConfig::primaryColor();
        overlay.setAlpha(40);
        p.setPen(Qt::NoPen);
        p.setBrush(overlay);
        p.drawEllipse(thumb, W(10), W(10));
    }
    UiRoundSliderThumbShape(r).paint(p, thumb, theme);
}

namespace {
// The number field: dark grey on a light grey rounded box, outlined in the primary colour while
// it has the focus. Painted here rather than by a style sheet of its own, which every slider row
// of a panel would parse and polish through the sheet style at each build.
class ProgressField : public CommitLineEdit {
public:
    explicit ProgressField(QWidget* parent)
        : CommitLineEdit(parent) {
        setFrame(false);
        setPanelFieldPalette(this);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        {
            // The inner block ends this painter before the base class opens its own on the same
            // widget; two active painters on one widget are not allowed.
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xF2, 0xF4, 0xF8));
            p.drawRoundedRect(QRectF(rect()), Wi(4), Wi(4));
            if (hasFocus()) {
                const int w = std::max(1, qRound(W(0.7)));
                p.setPen(QPen(ThemeConfig::primaryColor(), w));
                p.setBrush(Qt::NoBrush);
                // Moved inwards by half the pen width, so the whole stroke lies inside the field.
                p.drawRoundedRect(QRectF(rect()).adjusted(w / 2.0, w / 2.0, -w / 2.0, -w / 2.0), Wi(4),
                                  Wi(4));
            }
        }
        CommitLineEdit::paintEvent(e);
    }
};
} // namespace

ProgressInputWidget::ProgressInputWidget(QWidget* parent, std::shared_ptr<StepTimer> endTimer)
    : QWidget(parent)
    , m_endTimer(endTimer ? std::move(endTimer) : std::make_shared<QtStepTimer>()) {
    setFixedHeight(Wi(25));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_title = new QLabel(this);
    QFont f = m_title->font();
    f.setPixelSize(std::max(1, qRound(sp(12))));
    m_title->setFont(f);
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::WindowText, QColor(0x66, 0x66, 0x66));
    m_title->setPalette(pal);
    row->addWidget(m_title);
    row->addStretch(1);
    m_slider = new PropertySlider(this);
    m_slider->setFixedSize(Wi(102), Wi(25));
    m_slider->onMoved = [this](double v) {
        // m_values is read at each movement, so a drag that goes on across a rebuild of the values
        // reaches the newest callback.
        if (const auto cb = m_values.onChanged)
            cb(v);
    };
    m_slider->onReleased = [this](double v) { released(v); };
    row->addWidget(m_slider);
    row->addSpacing(Wi(12));
    m_field = new ProgressField(this);
    m_field->setObjectName(QStringLiteral("progressField"));
    m_field->setFixedSize(Wi(48), Wi(25));
    m_field->setAlignment(Qt::AlignCenter);
    m_field->setFont(f);
    m_field->setCharacterLimit(kMaxCharacters);
    m_field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_field->setEnterAction(CommitLineEdit::EnterAction::next);
    m_field->onFocusLost = [this](const QString& text) { committed(text); };
    row->addWidget(m_field);
}

void ProgressInputWidget::setValues(Values values) {
    m_values = std::move(values);
    m_title->setText(m_values.title);
    // The range goes first, because setValue clamps to the bounds in force: with the old range 0
    // to 1 still set, a value of 50 would end up as 1.
    m_slider->setRange(m_values.min, m_values.max);
    m_slider->setValue(m_values.value);
    // The filter is made anew for the bounds of this call; the shared_ptr takes over the validator
    // that validatorFormatter returns.
    std::shared_ptr<QValidator> validator(RegexUtil::validatorFormatter(m_values.min, m_values.max));
    m_field->setFormatters({TextFieldDialog::formatterFrom(validator)});
    m_field->takeText(RegexUtil::realText(m_values.value));
}

// During a drag the slider ignores the value and stays under the pointer, while the field still
// follows it.
void ProgressInputWidget::showValue(double value) {
    m_values.value = value;
    m_slider->setValue(value);
    m_field->takeText(RegexUtil::realText(value));
}

void ProgressInputWidget::released(double v) {
    if (!m_values.onChangedEnd)
        return;
    QPointer<ProgressInputWidget> self(this);
    // The timer can be shared with the caller and outlive this row, so the step checks that the
    // row still exists. The value is the one at the release, whereas the callback is looked up
    // when the timer fires and may come from a newer setValues.
    m_endTimer->start(kEndDelayMs, this, [self, v] {
        if (!self)
            return;
        if (const auto cb = self->m_values.onChangedEnd)
            cb(v);
    });
}

// An empty text or one that is no number reports nothing and leaves the field as it is. The number
// is not clamped here: the bounds are left to the field's filter.
void ProgressInputWidget::committed(const QString& text) {
    if (text.isEmpty())
        return;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok) // a lone "-" or "."
        return;
    // both callbacks of this build, even when the first one rebuilds the panel
    const auto changed = m_values.onChanged;
    const auto end = m_values.onChangedEnd;
    // From here on only the local copies are used and no member is read.
    if (changed)
        changed(v);
    if (end)
        end(v);
}

ProgressInputWidget* progressInputWidget(std::function<void(double)> onChanged, const QString& title,
                                         double max, double min, double value,
                                         std::function<void(double)> onChangedEnd, QWidget* parent) {
    auto* w = new ProgressInputWidget(parent);
    // Values is filled by position, with max before min; changing the order of its fields would
    // silently swap the two bounds here.
    w->setValues({std::move(onChanged), title, max, min, value, std::move(onChangedEnd)});
    return w;
}
