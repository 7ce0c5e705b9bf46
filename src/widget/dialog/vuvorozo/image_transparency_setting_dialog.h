#pragma once
// The transparency sheet: an opacity 0..1 set through a percent slider and a number field. The
// close icon hands back the opacity it was opened with, so its opener can undo the live changes.
#include "widget/dialog/vuvorozo/angle_setting_dialog.h"

class QLineEdit;

class ImageTransparencySettingDialog : public SettingSheet {
    Q_OBJECT
public:
    ImageTransparencySettingDialog(double opacity, std::function<void(double)> onChanged,
                                   OnResult onResult = {}, QWidget* parent = nullptr);
    static ImageTransparencySettingDialog* show(double opacity, std::function<void(double)> onChanged,
                                                OnResult onResult = {});
    const TransparencySettingState& state() const { return m_state; }
    QLineEdit* field() const { return m_field; }
    void slide(double v);
    void editText(const QString& text);
    // The field lost the keyboard focus: report the opacity and move the slider to it.
    void commitField();

protected:
    std::optional<double> checkResult() const override { return m_state.opacity; }
    std::optional<double> closeResult() const override { return m_state.opening; }
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    TransparencySettingState m_state;
    std::function<void(double)> m_onChanged;
    QLineEdit* m_field = nullptr;
};
