#pragma once
// One row of the platform pages: 58 high on white, rounded at the corners its place in the list
// gives it; the caller fills row() and decides what a tap does.
#include "res/ui_decorations.h"

#include <QAbstractButton>
#include <QMargins>

class QHBoxLayout;

class PlatformRowButton : public QAbstractButton {
    Q_OBJECT
public:
    PlatformRowButton(const CornerRadii& corners, QMargins insets, QWidget* parent = nullptr);

    const CornerRadii& corners() const { return m_corners; }
    QHBoxLayout* row() const { return m_row; }
    QSize sizeHint() const override;

    // Overview: one row rounds all its corners; otherwise the first the top, the last the bottom.
    static CornerRadii overviewCorners(int index, int count);
    // Binding list: the first row the top, the last (when not also the first) the bottom.
    static CornerRadii listCorners(int index, int count);

    // The separator between rows: 0.3 high, indented 59, #D5D5DA.
    static QWidget* separator(QWidget* parent);
    // The rows "row0", "row1"... under page, in order, up to the first missing one.
    static QList<PlatformRowButton*> rowsOf(const QWidget* page);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    CornerRadii m_corners;
    QHBoxLayout* m_row = nullptr;
};
