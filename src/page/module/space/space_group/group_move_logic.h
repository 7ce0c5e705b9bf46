#pragma once
// The move-to-group dialog's controller ("移动到"): the target groups, the chosen one, groups made
// on the spot, the move itself and the refreshes of the lists the move changed.
#include "common/base/logic.h"
#include "page/module/space/space_home/space_deps.h"

#include <QList>
#include <functional>
#include <memory>

struct GroupManageDialogState {
    QList<SpaceCollectionsEntity> tags; // the rows; groups added here go first
    int selectIndex = -1;
};

class GroupManageDialogLogic : public Logic {
    Q_OBJECT
public:
    GroupManageDialogLogic(SpaceMoveRequest request, std::shared_ptr<const SpaceActions> deps = {},
                           QObject* parent = nullptr);

    GroupManageDialogState state;
    const SpaceMoveRequest& request() const { return m_request; }
    // Closes the dialog; set by its view.
    std::function<void()> close;

    void select(int index);
    void clearSelect();
    void onAddGroup();
    void onMoveGroup();
    void refreshHomeAssetsData(qint64 targetId);
    void refreshHomeGroup();

private:
    QCoro::Task<void> add(QString title);
    QCoro::Task<void> move(std::vector<qint64> ids, qint64 targetId);

    SpaceMoveRequest m_request;
    std::shared_ptr<const SpaceActions> m_deps;
};
