#pragma once
// A square icon button of the property column (back, add, delete, the text style and alignment
// toggles): the SVG centred, on a light grey ground while it is highlighted.
#include <QAbstractButton>

class PanelIconButton : public QAbstractButton {
    Q_OBJECT
public:
    PanelIconButton(QString icon, double side, double iconSide, QWidget* parent = nullptr);

    void setHighlighted(bool on);
    bool isHighlighted() const { return m_highlighted; }
    QString iconPath() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_icon;
    double m_iconSide;
    bool m_highlighted = false;
};
