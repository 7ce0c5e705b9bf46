#pragma once
// A circular spinner: an arc turning once per second.
#include <QColor>
#include <QWidget>

class QVariantAnimation;

class UiSpinner : public QWidget {
    Q_OBJECT
public:
    UiSpinner(QColor color, double strokeWidth, QWidget* parent = nullptr);
    double angle() const { return m_angle; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_color;
    double m_stroke;
    double m_angle = 0;
    QVariantAnimation* m_anim;
};
