#pragma once
// The phone collage's border sheet: sliders 0..100 for the spacing, the frame and the corner
// radius; every movement reports (frame, spacing, radius).
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class QLabel;
class SettingSheetSlider;

struct CollageLayoutDialogState {
    double padding = 0; // frame
    double margin = 0;  // spacing
    double radius = 0;
    int bottomInset = 0;
};

class CollageLayoutDialog : public QWidget {
    Q_OBJECT
public:
    // Rows top to bottom: spacing, frame, corner radius.
    enum Row { spacingRow = 0, frameRow = 1, radiusRow = 2 };
    using OnChanged = std::function<void(double padding, double margin, double radius)>;

    CollageLayoutDialog(std::optional<double> padding, std::optional<double> margin,
                        std::optional<double> radius, OnChanged onChanged, QWidget* parent = nullptr);
    static CollageLayoutDialog* show(std::optional<double> padding, std::optional<double> margin,
                                     std::optional<double> radius, OnChanged onChanged);

    const CollageLayoutDialogState& state() const { return m_state; }
    SettingSheetSlider* slider(Row row) const;
    QString valueText(Row row) const;
    // What a value box shows: the whole part.
    static QString shown(double value);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void slide(Row row, double value);
    double valueOf(Row row) const;

    CollageLayoutDialogState m_state;
    OnChanged m_onChanged;
    std::array<QPointer<SettingSheetSlider>, 3> m_sliders;
    std::array<QPointer<QLabel>, 3> m_values;
};
