/*
 * Keeps its own copy of a decoration and paints the widget with it; setting another one copies
 * that and schedules a repaint.
 */
#pragma once
// A container painted with a box decoration.
#include "res/ui_decorations.h"

#include <QWidget>

class UiBox : public QWidget {
    Q_OBJECT
public:
    explicit UiBox(const BoxDecoration& decoration = {}, QWidget* parent = nullptr);
    void setDecoration(const BoxDecoration& d) {
        m_decoration = d;
        update();
    }
    const BoxDecoration& decoration() const { return m_decoration; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    BoxDecoration m_decoration;
};
