/*
 * Draws a draggable slider and builds on it a bottom sheet that edits one number, with an angle
 * editor as the concrete sheet. A press or move turns the pointer position into a value and
 * reports it; the angle editor passes it through its state, writes the outcome back to slider and
 * label, then tells its listener. Closing runs apart from these live reports: the icons store a
 * result and ask the overlay host to dismiss the sheet, whose dismissal callback hands the result
 * on. A subclass calls finishRow while it is built, since the base constructor puts only a label
 * in the row.
 */
#include "widget/dialog/vuvorozo/angle_setting_dialog.h"

#include "common/base/overlay_host.h"
#include "common/utils/string_util.h"
#include "res/screen_util.h"
#include "res/ui_decorations.h"
#include "res/ui_text_styles.h"
#include "widget/dialog/common/dialog_common_title.h"
#include "widget/ui_box.h"
#include "widget/ui_label.h"
#include "widget/ui_slider_track_shape.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {
constexpr double kSheetThumbRadius = 9;
}

SettingSheetSlider::SettingSheetSlider(double min, double max, double value,
                                       std::function<void(double)> onChanged, QWidget* parent)
    : QWidget(parent)
    , m_min(min)
    , m_max(max)
    , m_value(value)
    , m_onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("SettingSheetSlider"));
    setCursor(Qt::PointingHandCursor);
}

// Moves the thumb without calling m_onChanged, so a listener can write a corrected value back from
// inside its own callback without a loop. A NaN or infinity keeps the old value.
void SettingSheetSlider::setValue(double v) {
    if (!std::isfinite(v))
        return;
    m_value = std::clamp(v, m_min, m_max);
    update();
}

// The thumb's centre travels from r to width - r. With r 9, width 218 and a range of 0 to 360, x =
// 59 gives (59 - 9) / 200 = 0.25, so 90; an x beyond either end gives that end of the range.
double SettingSheetSlider::valueAt(double x) const {
    const double r = W(kSheetThumbRadius);
    // At least 1, so a widget no wider than its thumb does not divide by zero.
    const double span = std::max(1.0, width() - 2 * r);
    return m_min + std::clamp((x - r) / span, 0.0, 1.0) * (m_max - m_min);
}

void SettingSheetSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    SliderThemeData theme;
    theme.trackHeight = W(3);
    theme.activeTrackColor = StringUtil::primaryColor();
    theme.inactiveTrackColor = QColor(0xE5, 0xE5, 0xEA);
    const double r = W(kSheetThumbRadius);
    const double t = m_max > m_min ? (m_value - m_min) / (m_max - m_min) : 0;
    const QPointF centre(r + t * std::max(0.0, width() - 2 * r), height() / 2.0);
    UiSliderTrackShape().paint(p, QRectF(r, 0, std::max(0.0, width() - 2 * r), height()), theme, centre);
    UiRoundSliderThumbShape(r).paint(p, centre, theme);
}

void SettingSheetSlider::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_value = valueAt(e->position().x());
    update();
    if (m_onChanged)
        m_onChanged(m_value);
}

void SettingSheetSlider::mouseMoveEvent(QMouseEvent* e) {
    if (!m_dragging)
        return;
    m_value = valueAt(e->position().x());
    update();
    if (m_onChanged)
        m_onChanged(m_value);
}

// Reports nothing, since the last press or move has already sent the value.
void SettingSheetSlider::mouseReleaseEvent(QMouseEvent*) {
    m_dragging = false;
}

SettingSheet::SettingSheet(const QString& title, OnResult onResult, QWidget* parent)
    : QWidget(parent)
    , m_onResult(std::move(onResult)) {
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("SettingSheet, AngleSettingDialog, ImageTransparencySettingDialog "
                                 "{ background: white; }"));
    setFixedHeight(Wi(114));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new DialogCommonTitle(
        title, [this] { pressCheck(); }, [this] { pressClose(); }, this));
    col->addSpacing(Wi(23));
    m_row = new QHBoxLayout;
    m_row->setContentsMargins(Wi(18), 0, Wi(18), 0);
    m_row->setSpacing(Wi(18));
    auto* label = new UiLabel(title, UiTextStyles::textBlack12MediumStyle(), this);
    label->setFixedHeight(Wi(23));
    m_row->addWidget(label);
    col->addLayout(m_row);
    col->addStretch();
}

void SettingSheet::finishRow(SettingSheetSlider* slider, QWidget* valueBox) {
    m_slider = slider;
    slider->setFixedHeight(Wi(23));
    m_row->addWidget(slider, 1);
    valueBox->setFixedSize(Wi(48), Wi(23));
    m_row->addWidget(valueBox);
}

// With no host the sheet becomes a plain widget and m_overlayId stays 0, which makes closeWith
// deliver the result itself.
int SettingSheet::showOn(QColor barrier) {
    OverlayHost* host = OverlayHost::instance();
    if (!host) {
        QWidget::show();
        return 0;
    }
    OverlayOptions o;
    o.barrierColor = barrier;
    o.alignment = Qt::AlignBottom | Qt::AlignHCenter;
    // The dismissal may come after the sheet is destroyed; the guarded pointer then turns the
    // callback into a no-op.
    QPointer<SettingSheet> self(this);
    o.onDismissed = [self] {
        // however it went: the check or close icon set the result, the barrier none
        if (self && self->m_onResult) {
            const auto cb = std::move(self->m_onResult);
            // A moved-from std::function need not be empty, so it is cleared by hand, and before
            // the call, to keep a nested close from delivering twice.
            self->m_onResult = nullptr;
            cb(self->m_result);
        }
    };
    if (host->width() > 0)
        setFixedWidth(host->width());
    m_overlayId = host->show(this, o);
    return m_overlayId;
}

// The result is stored first because a successful dismiss leaves delivery to onDismissed. Only
// when there is no host, no overlay id or a refused dismiss does the code below deliver it and
// delete the sheet.
void SettingSheet::closeWith(std::optional<double> result) {
    m_result = result;
    OverlayHost* host = OverlayHost::instance();
    if (host && m_overlayId && host->dismiss(m_overlayId))
        return;
    if (m_onResult) {
        const auto cb = std::move(m_onResult);
        m_onResult = nullptr;
        cb(m_result);
    }
    hide();
    deleteLater();
}

void SettingSheet::pressCheck() {
    closeWith(checkResult());
}

void SettingSheet::pressClose() {
    closeWith(closeResult());
}

AngleSettingDialog::AngleSettingDialog(double angle, std::function<void(double)> onChanged, OnResult onResult,
                                       QWidget* parent)
    : SettingSheet(QStringLiteral("角度"), std::move(onResult), parent)
    , m_onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("AngleSettingDialog"));
    // Only the slider's copy is clamped: an angle of 400 puts the thumb at 360, while the state
    // keeps 400 until the first slide.
    m_state.angle = std::isfinite(angle) ? angle : 0.0;
    auto* slider = new SettingSheetSlider(
        0, 360, std::clamp(m_state.angle, 0.0, 360.0), [this](double v) { slide(v); }, this);
    auto* box = new UiBox(UiDecorations::d5d5daOutLineBorder(), this);
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(0, 0, 0, 0);
    m_value = new UiLabel(m_state.valueText(), UiTextStyles::textBlack12Style(), box);
    m_value->setAlignment(Qt::AlignCenter);
    boxRow->addWidget(m_value);
    finishRow(slider, box);
}

AngleSettingDialog* AngleSettingDialog::show(double angle, std::function<void(double)> onChanged,
                                             OnResult onResult) {
    auto* d = new AngleSettingDialog(angle, std::move(onChanged), std::move(onResult));
    d->showOn(Qt::transparent);
    return d;
}

// The slider already holds the raw v; it is overwritten with the value the state returns, so
// thumb, label and listener agree.
void AngleSettingDialog::slide(double v) {
    const double a = m_state.slide(v);
    if (slider())
        slider()->setValue(a);
    m_value->setText(m_state.valueText());
    if (m_onChanged)
        m_onChanged(a);
}
