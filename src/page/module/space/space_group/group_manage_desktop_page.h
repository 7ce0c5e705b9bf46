#pragma once
// "分组管理": the groups of one kind, reordered by dragging a row; the pencil renames its row, the
// bin deletes it after a confirmation; "新建分组" adds one at the top.
#include "common/base/page.h"
#include "page/module/space/space_home/space_deps.h"

#include <QPointer>

class GroupManageLogic;
class QListWidget;

class GroupManageDesktopPage : public Page {
    Q_OBJECT
public:
    static constexpr double kWidth = 508;
    static constexpr double kHeight = 470;

    // Registers the controller in the current scope unless one is there, then sets the kind and
    // reloads (each opening).
    GroupManageDesktopPage(SpaceEnum kind, std::shared_ptr<const SpaceActions> deps,
                           QWidget* parent = nullptr);
    // Opens the dialog in the window.
    static void open(SpaceEnum kind, std::shared_ptr<const SpaceActions> deps);

    GroupManageLogic* groupLogic() const;
    QListWidget* list() const;

protected:
    void build() override;
    void paintEvent(QPaintEvent*) override;

private:
    void confirmDelete(int row);

    QPointer<GroupManageLogic> m_logic;
    QPointer<QListWidget> m_list;
};
