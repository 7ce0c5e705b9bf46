#pragma once
// "管理分组" of the phone layout: the kind's groups, a tap marks one (a tap elsewhere clears the
// mark), rows reorder by dragging; "新建分组" below them (alone and centred without groups); the
// rename/delete bar only while a row is marked.
#include "common/base/page.h"

#include <QPointer>

class GroupManageLogic;
class QAbstractButton;
class SpaceGroupReorderList;
class WidgetBottomOrder;

class GroupManagePage : public Page {
    Q_OBJECT
public:
    explicit GroupManagePage(QWidget* parent = nullptr);

    GroupManageLogic* groupLogic() const;
    QAbstractButton* addButton() const;
    SpaceGroupReorderList* list() const;
    WidgetBottomOrder* bottomOrder() const;
    // The row widget of the group at index.
    QWidget* row(int index) const;

protected:
    void build() override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QWidget* makeAddButton(QWidget* parent);

    QPointer<GroupManageLogic> m_logic;
    QPointer<QAbstractButton> m_add;
    QPointer<SpaceGroupReorderList> m_list;
    QPointer<WidgetBottomOrder> m_bottom;
};
