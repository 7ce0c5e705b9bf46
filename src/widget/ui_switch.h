#pragma once
// The on/off switch: a pill track in the theme colour (on) or light grey (off) with a white knob;
// a tap flips it and animates track and knob together over 150 ms.
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

class UISwitch : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnimationMs = 150;

    UISwitch(bool value, std::function<void(bool)> onChanged, QWidget* parent = nullptr);

    bool value() const { return m_value; }
    // 0 = off position, 1 = on position (animated).
    double position() const { return m_pos; }
    QColor trackColor() const;
    QRectF knobRect() const;
    void toggle();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    bool m_value;
    double m_pos;
    std::function<void(bool)> m_onChanged;
    QVariantAnimation m_anim;
};
