#pragma once
// The phone homes' sheet "编辑" (160 high, top corners rounded): "批量编辑" enters edit mode and
// closes; "分组管理" replaces the sheet with "/groupManagePage" for the home's kind.
#include "page/module/space/space_home/space_deps.h"

#include <QWidget>

class QAbstractButton;

class EditOrderDialog : public QWidget {
    Q_OBJECT
public:
    explicit EditOrderDialog(SpaceEditOrder logic, QWidget* parent = nullptr);
    // As a bottom sheet in the window.
    static void open(SpaceEditOrder logic);

    // "批量编辑", "分组管理" or "close".
    QAbstractButton* row(const QString& name) const;

    // As wide as the window (the overlay bounds it), 160 high.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    SpaceEditOrder m_logic;
};
