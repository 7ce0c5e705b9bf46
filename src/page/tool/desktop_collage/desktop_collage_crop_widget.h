#pragma once
// The right tool bar while the selected cell is in crop mode: rotation 0..360 in whole degrees,
// zoom steps of 1 %, reset to the rotation crop mode began with, the back arrow (the rotation at
// entry) and "确定并返回" (the rotation as shown).
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class DesktopCollageLogic;
class ProgressInputWidget;
class QAbstractButton;

class DesktopCollageCropWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr double kZoomStep = 0.01;

    DesktopCollageCropWidget(DesktopCollageLogic* logic, std::function<void(int)> onRotationChanged,
                             std::function<void(std::optional<int>)> onRotationChangeEnd,
                             std::function<void(double)> onScaleChanged, QWidget* parent = nullptr);

    int sliderRotation() const { return m_sliderRotation; }
    ProgressInputWidget* rotationRow() const { return m_rotation; }
    QAbstractButton* backButton() const { return m_back; }
    QAbstractButton* resetButton() const { return m_reset; }
    QAbstractButton* enlargeButton() const { return m_enlarge; }
    QAbstractButton* reduceButton() const { return m_reduce; }
    QAbstractButton* confirmButton() const { return m_confirm; }

private:
    // The selected cell's rotation, 0 without one.
    int rotation() const;
    void reset();
    void rotationChanged(double v);
    void showRotation();

    QPointer<DesktopCollageLogic> m_logic;
    std::function<void(int)> m_onRotationChanged;
    std::function<void(std::optional<int>)> m_onRotationChangeEnd;
    std::function<void(double)> m_onScaleChanged;
    int m_sliderRotation = 0;
    ProgressInputWidget* m_rotation = nullptr;
    QAbstractButton* m_back = nullptr;
    QAbstractButton* m_reset = nullptr;
    QAbstractButton* m_enlarge = nullptr;
    QAbstractButton* m_reduce = nullptr;
    QAbstractButton* m_confirm = nullptr;
};
