#pragma once
// The drawer's "边框" panel: spacing, border and corner radius, 0..100 to one decimal. It reads the
// template's values once; every change goes to the controller with the two other rows as shown.
#include <QWidget>
#include <functional>
#include <optional>

class ProgressInputWidget;

class DesktopCollageSettingWidget : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(double margin, double padding, double radius)>;

    DesktopCollageSettingWidget(std::optional<double> margin, std::optional<double> padding,
                                std::optional<double> radius, OnChanged onChanged, QWidget* parent = nullptr);

    double margin() const { return m_margin; }
    double padding() const { return m_padding; }
    double radius() const { return m_radius; }
    // Rows in order "间距", "边框", "圆角".
    ProgressInputWidget* row(int index) const;

private:
    enum Row { marginRow, paddingRow, radiusRow };
    void changed(Row row, double v);
    void showValues();

    double m_margin = 0;
    double m_padding = 0;
    double m_radius = 0;
    OnChanged m_onChanged;
    ProgressInputWidget* m_rows[3] = {};
};
