#pragma once
// A left-pointing chevron arrow of a given size.
#include <QColor>
#include <QWidget>

class UiChevron : public QWidget {
    Q_OBJECT
public:
    UiChevron(QColor color, double size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_color;
    double m_size;
};
