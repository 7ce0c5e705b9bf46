#pragma once
// The small bottom sheets that set one number live with a slider: the gradient angle here, the
// transparency in image_transparency_setting_dialog.h. The sheet's result is handed to onResult
// once, when it goes: the check and close icons give their results, the barrier none.
#include "widget/dialog/vuvorozo/color_sheet_states.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;

// A continuous slider drawn with the shared track shape and a white round thumb.
class SettingSheetSlider : public QWidget {
    Q_OBJECT
public:
    SettingSheetSlider(double min, double max, double value, std::function<void(double)> onChanged,
                       QWidget* parent = nullptr);
    void setValue(double v);
    double value() const { return m_value; }
    // The value a pointer at x (widget coordinates) stands for.
    double valueAt(double x) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    double m_min, m_max, m_value;
    std::function<void(double)> m_onChanged;
    bool m_dragging = false;
};

// The frame both sheets share: title row, one row of label, slider and value box.
class SettingSheet : public QWidget {
    Q_OBJECT
public:
    using OnResult = std::function<void(std::optional<double>)>;
    // Shows the sheet at the bottom of the window; the host owns it.
    int showOn(QColor barrier);
    void pressCheck();
    void pressClose();
    SettingSheetSlider* slider() const { return m_slider; }

protected:
    SettingSheet(const QString& title, OnResult onResult, QWidget* parent);
    // Fills the row: the slider, then the value box.
    void finishRow(SettingSheetSlider* slider, QWidget* valueBox);
    virtual std::optional<double> checkResult() const = 0;
    virtual std::optional<double> closeResult() const = 0;

private:
    void closeWith(std::optional<double> result);

    OnResult m_onResult;
    std::optional<double> m_result;
    QHBoxLayout* m_row = nullptr;
    QPointer<SettingSheetSlider> m_slider;
    int m_overlayId = 0;
};

class AngleSettingDialog : public SettingSheet {
    Q_OBJECT
public:
    AngleSettingDialog(double angle, std::function<void(double)> onChanged, OnResult onResult = {},
                       QWidget* parent = nullptr);
    // Opened over a transparent barrier, as the palette sheet does.
    static AngleSettingDialog* show(double angle, std::function<void(double)> onChanged,
                                    OnResult onResult = {});
    const AngleSettingState& state() const { return m_state; }
    QLabel* valueLabel() const { return m_value; }
    // A slider change, as the slider reports it.
    void slide(double v);

protected:
    std::optional<double> checkResult() const override { return m_state.angle; }
    std::optional<double> closeResult() const override { return std::nullopt; }

private:
    AngleSettingState m_state;
    std::function<void(double)> m_onChanged;
    QLabel* m_value = nullptr;
};
