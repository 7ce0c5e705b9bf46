#pragma once
// "移动到": the kind's groups as targets, a group made on the spot, and the move of the items.
#include "common/base/page.h"
#include "page/module/space/space_home/space_deps.h"

#include <QPointer>

class GroupManageDialogLogic;
class SpaceDialogBox;

class GroupManageDialog : public Page {
    Q_OBJECT
public:
    static constexpr double kWidth = 508;
    static constexpr double kHeight = 470;

    GroupManageDialog(SpaceMoveRequest request, std::shared_ptr<const SpaceActions> deps,
                      QWidget* parent = nullptr);
    // Centred, or as a bottom sheet when the request asks for one.
    static void open(SpaceMoveRequest request, std::shared_ptr<const SpaceActions> deps);

    GroupManageDialogLogic* moveLogic() const;
    // The target rows, in order.
    QList<QWidget*> rows() const;

protected:
    void build() override;

private:
    QPointer<GroupManageDialogLogic> m_logic;
    QPointer<SpaceDialogBox> m_box;
};
