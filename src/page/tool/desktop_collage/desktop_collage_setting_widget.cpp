/*
 * Three rows edit margin, padding and radius, and a one-decimal copy of each value is kept here.
 * An edit in a row enters changed(), which stores the rounded value, has showValues() write all
 * three rows again, and then tells the owner through a single callback that carries all three
 * numbers.
 */
#include "page/tool/desktop_collage/desktop_collage_setting_widget.h"

#include "page/module/vuvorozo/common_widget/progress_input_widget.h"
#include "page/tool/desktop_collage/desktop_collage_logic.h"
#include "res/screen_util.h"

#include <QVBoxLayout>

// A template value that is absent starts its row at 0. Later changes to the template do not reach
// these copies.
DesktopCollageSettingWidget::DesktopCollageSettingWidget(std::optional<double> margin,
                                                         std::optional<double> padding,
                                                         std::optional<double> radius, OnChanged onChanged,
                                                         QWidget* parent)
    : QWidget(parent)
    , m_margin(margin.value_or(0))
    , m_padding(padding.value_or(0))
    , m_radius(radius.value_or(0))
    , m_onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("DesktopCollageSettingWidget"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Wi(14), Wi(20), Wi(14), Wi(20));
    col->setSpacing(Wi(20));
    const QString titles[3] = {QStringLiteral("间距"), QStringLiteral("边框"), QStringLiteral("圆角")};
    for (int i = 0; i < 3; ++i) {
        m_rows[i] = new ProgressInputWidget(this);
        // The object name is also the text that showValues() hands to the row, so renaming a row
        // here changes both.
        m_rows[i]->setObjectName(titles[i]);
        col->addWidget(m_rows[i]);
    }
    col->addStretch(1);
    showValues();
}

ProgressInputWidget* DesktopCollageSettingWidget::row(int index) const {
    return index >= 0 && index < 3 ? m_rows[index] : nullptr;
}

void DesktopCollageSettingWidget::showValues() {
    const double values[3] = {m_margin, m_padding, m_radius};
    for (int i = 0; i < 3; ++i) {
        const Row r = Row(i);
        // r is captured by value because the callback outlives this pass of the loop.
        m_rows[i]->setValues(
            {[this, r](double v) { changed(r, v); }, m_rows[i]->objectName(), 100, 0, values[i], nullptr});
    }
}

// The edited row is reported as it arrived, while the other two go out as stored. For example
// 12.34 on the margin row with padding 5 stores 12.3 and reports 12.34 and 5.
void DesktopCollageSettingWidget::changed(Row row, double v) {
    const double rounded = DesktopCollageLogic::roundToTenth(v);
    double margin = m_margin;
    double padding = m_padding;
    double radius = m_radius;
    switch (row) {
    case marginRow:
        m_margin = rounded;
        margin = v;
        break;
    case paddingRow:
        m_padding = rounded;
        padding = v;
        break;
    case radiusRow:
        m_radius = rounded;
        radius = v;
        break;
    }
    showValues();
    if (m_onChanged)
        m_onChanged(margin, padding, radius);
}
