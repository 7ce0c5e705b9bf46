/*
 * Edits three border values with one slider each and hands all three to the caller on every
 * change. The constructor cleans the starting values and builds the rows in a loop, where the loop
 * index doubles as the Row value and as the index into the icon, slider and value box arrays. A
 * slider's callback enters slide, which updates m_state, then the box, then calls onChanged.
 * Sliders show state through valueOf, so the mapping from row to field lives there and in slide,
 * and the two must agree.
 */
#include "page/tool/collage/dialog/collage_layout_dialog.h"

#include "page/tool/collage/dialog/collage_sheet.h"
#include "res/screen_util.h"
#include "res/ui_text_styles.h"
#include "widget/dialog/vuvorozo/angle_setting_dialog.h"
#include "widget/ui_label.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {
// Turns a missing or non-finite start into 0 and limits the rest to the sliders' range: 130 gives
// 100, -5 gives 0, and infinity gives 0 rather than 100. The finite test comes first because
// clamping a NaN would leave it a NaN.
double collageLayoutStart(std::optional<double> v) {
    return v && std::isfinite(*v) ? std::clamp(*v, 0.0, 100.0) : 0.0;
}
} // namespace

CollageLayoutDialog::CollageLayoutDialog(std::optional<double> padding, std::optional<double> margin,
                                         std::optional<double> radius, OnChanged onChanged, QWidget* parent)
    : QWidget(parent)
    , m_onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("CollageLayoutDialog"));
    m_state.bottomInset = CollageSheet::bottomInset();
    m_state.padding = collageLayoutStart(padding);
    m_state.margin = collageLayoutStart(margin);
    m_state.radius = collageLayoutStart(radius);
    // At scale 1 the three rows take 3 * (28 + 23) = 153 and the divider 1, which leaves 26 of the
    // 180 to the stretch above the divider.
    setFixedHeight(Wi(180) + m_state.bottomInset);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, m_state.bottomInset);
    col->setSpacing(0);
    static const std::array<const char*, 3> kIcons{"assets/images/svg/collage/collage_padding.svg",
                                                   "assets/images/svg/collage/collage_margin.svg",
                                                   "assets/images/svg/collage/collage_radius.svg"};
    for (int i = 0; i < 3; ++i) {
        // The cast relies on the Row enumerators being exactly 0, 1 and 2 in top-to-bottom order.
        const Row row = static_cast<Row>(i);
        col->addSpacing(Wi(28));
        auto* line = new QHBoxLayout;
        line->setContentsMargins(Wi(18), 0, Wi(18), 0);
        line->setSpacing(0);
        line->addWidget(CollageSheet::icon(QString::fromLatin1(kIcons[static_cast<std::size_t>(i)]),
                                           QSize(Wi(21), Wi(21)), this));
        line->addSpacing(Wi(29));
        auto* slider = new SettingSheetSlider(
            0, 100, valueOf(row), [this, row](double v) { slide(row, v); }, this);
        slider->setObjectName(QStringLiteral("slider%1").arg(i));
        slider->setFixedHeight(Wi(23));
        line->addWidget(slider, 1);
        line->addSpacing(Wi(18));
        auto* value = new UiLabel(shown(valueOf(row)), UiTextStyles::textBlack12Style(), this);
        value->setAlignment(Qt::AlignCenter);
        // The fixed width keeps the slider beside it from changing length as the text grows from
        // "9" to "100".
        value->setFixedSize(Wi(48), Wi(23));
        value->setStyleSheet(QStringLiteral("border:1px solid #D5D5DA; border-radius:%1px;").arg(Wi(4)));
        line->addWidget(value);
        col->addLayout(line);
        m_sliders[static_cast<std::size_t>(i)] = slider;
        m_values[static_cast<std::size_t>(i)] = value;
    }
    col->addStretch(1);
    col->addWidget(CollageSheet::divider(Qt::Horizontal, this));
}

// The dialog is created without a parent and handed to CollageSheet::show. The returned pointer is
// a plain one, so a caller that keeps it beyond the sheet's life needs its own guard.
CollageLayoutDialog* CollageLayoutDialog::show(std::optional<double> padding, std::optional<double> margin,
                                               std::optional<double> radius, OnChanged onChanged) {
    auto* d = new CollageLayoutDialog(padding, margin, radius, std::move(onChanged));
    CollageSheet::show(d);
    return d;
}

QString CollageLayoutDialog::shown(double value) {
    // Rounds down, so 99.9 shows "99" and "100" appears only at the very end of the slider.
    return QString::number(static_cast<long long>(std::floor(value)));
}

QString CollageLayoutDialog::valueText(Row row) const {
    const auto& label = m_values[row];
    return label ? label->text() : QString();
}

double CollageLayoutDialog::valueOf(Row row) const {
    switch (row) {
    case spacingRow:
        return m_state.margin;
    case frameRow:
        return m_state.padding;
    case radiusRow:
        return m_state.radius;
    }
    // Reached only by a value outside the enum.
    return 0;
}

// With padding 10, margin 20 and radius 0, sliding the spacing row to 35.6 stores margin 35.6,
// shows "35" and reports (10, 35.6, 0): the caller gets the exact value, not the rounded text. A
// non-finite value is dropped before anything changes. There is no clamping here; the range comes
// from the slider's 0 to 100.
void CollageLayoutDialog::slide(Row row, double value) {
    if (!std::isfinite(value))
        return;
    switch (row) {
    case spacingRow:
        m_state.margin = value;
        break;
    case frameRow:
        m_state.padding = value;
        break;
    case radiusRow:
        m_state.radius = value;
        break;
    }
    if (m_values[row])
        m_values[row]->setText(shown(value));
    if (m_onChanged)
        m_onChanged(m_state.padding, m_state.margin, m_state.radius);
}

void CollageLayoutDialog::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Qt::white);
}

void CollageLayoutDialog::mousePressEvent(QMouseEvent* e) {
    // A plain widget ignores presses, which would pass them on to its parent; accepting keeps them
    // on the sheet.
    e->accept();
}

SettingSheetSlider* CollageLayoutDialog::slider(Row row) const {
    return m_sliders[row];
}
