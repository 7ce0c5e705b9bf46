#pragma once
// The phone collage's rotation panel ("图片裁剪"): a ruler from -180 to 180 degrees that turns the
// selected picture live, a reset button back to the starting angle, and the close (back to the
// starting angle) and confirm (keep) icons that end rotation mode.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class HorizontalNumberPickerWrapper;
class QAbstractButton;

struct CollageCropDialogState {
    int current = 0; // the angle the ruler was built at
};

class CollageCropDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinValue = -180;

    CollageCropDialog(int rotation, std::function<void(int)> onChanged,
                      std::function<void(std::optional<int>)> onDone, QWidget* parent = nullptr);

    const CollageCropDialogState& state() const { return m_state; }
    HorizontalNumberPickerWrapper* ruler() const;
    QAbstractButton* closeButton() const;
    QAbstractButton* confirmButton() const;
    QAbstractButton* resetButton() const;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;

private:
    void reset();

    CollageCropDialogState m_state;
    int m_initial = 0;
    int m_bottomInset = 0;
    std::function<void(int)> m_onChanged;
    std::function<void(std::optional<int>)> m_onDone;
    QPointer<HorizontalNumberPickerWrapper> m_ruler;
    QPointer<QAbstractButton> m_close;
    QPointer<QAbstractButton> m_confirm;
    QPointer<QAbstractButton> m_reset;
};
