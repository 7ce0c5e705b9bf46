#pragma once
// A determinate progress bar with rounded ends and a gradient, over a rounded track.
#include "widget/ui_custom_linear_progress_painter.h"

#include <QWidget>

class UiCustomLinearProgressIndicator : public QWidget {
    Q_OBJECT
public:
    UiCustomLinearProgressIndicator(double value, QColor backgroundColor, QList<QColor> colors,
                                    double borderRadius, QWidget* parent = nullptr);
    void setValue(double v);
    double value() const { return m_painter.value; }
    const UiCustomLinearProgressPainter& painter() const { return m_painter; }

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* e) override;

private:
    UiCustomLinearProgressPainter m_painter;
};
