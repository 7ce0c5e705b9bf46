#pragma once
// The video area of both video preview pages: the video at its aspect ratio, a tap that pauses,
// the shade and centre play icon while paused, and the control bar with the slider and times.
#include <QPointer>
#include <QWidget>

class ExportVideoPreviewLogic;
class QAbstractButton;
class QLabel;
class QSlider;
class UiLabel;

class VideoPreviewArea : public QWidget {
    Q_OBJECT
public:
    explicit VideoPreviewArea(ExportVideoPreviewLogic* logic, QWidget* parent = nullptr);

    QRect videoRect() const;
    QAbstractButton* centrePlay() const;
    QAbstractButton* playToggle() const;
    QSlider* slider() const;
    UiLabel* positionLabel() const;
    UiLabel* durationLabel() const;
    QWidget* controlBar() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void refresh();
    void layoutChildren();

    QPointer<ExportVideoPreviewLogic> m_logic;
    QPointer<QWidget> m_bar;
    QPointer<QAbstractButton> m_centre;
    QPointer<QAbstractButton> m_toggle;
    QPointer<QSlider> m_slider;
    QPointer<UiLabel> m_position;
    QPointer<UiLabel> m_duration;
    QMetaObject::Connection m_frames;
};
