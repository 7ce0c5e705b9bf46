#pragma once
// The ruler picker as pages use it: a down arrow over the mark, then the ruler with a white fade
// over each end. Every build makes a fresh ruler, so a rebuilt wrapper shows its initial value.
#include "widget/dynamic_box/horizontal_numberpicker/horizontal_number_picker.h"

#include <QPointer>
#include <QWidget>

class HorizontalNumberPickerWrapper : public QWidget {
    Q_OBJECT
public:
    static constexpr double kFadeWidth = 50;

    HorizontalNumberPickerWrapper(int initialValue, int minValue, std::function<void(int)> onSelectedChanged,
                                  double subGridWidth, double height, double width,
                                  QWidget* parent = nullptr);

    const NumberPickerConfig& config() const { return m_config; }
    HorizontalNumberPicker* picker() const { return m_picker; }
    // A fresh ruler at initialValue.
    void rebuild(std::optional<int> initialValue = std::nullopt);

private:
    NumberPickerConfig m_config;
    QPointer<QWidget> m_stack;
    QPointer<HorizontalNumberPicker> m_picker;
};
