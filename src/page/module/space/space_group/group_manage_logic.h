#pragma once
// Group management of one kind: add, rename, delete and reorder the user's groups. Every change
// the service confirms reloads that kind's group tabs, so the space home shows it at once.
#include "common/base/logic.h"
#include "page/module/space/space_home/space_deps.h"

#include <QList>
#include <memory>

struct GroupManageState {
    SpaceEnum spaceEnum = SpaceEnum::space_asset_image;
    QList<SpaceCollectionsEntity> tags; // without "全部"
    int selectIndex = -1;               // -1 or an existing row
};

class GroupManageLogic : public Logic {
    Q_OBJECT
public:
    explicit GroupManageLogic(std::shared_ptr<const SpaceActions> deps = {}, QObject* parent = nullptr);

    GroupManageState state;
    const std::shared_ptr<const SpaceActions>& deps() const { return m_deps; }

    // Sets the kind and reloads (each opening of the desktop dialog).
    void open(SpaceEnum kind);
    void getSpaceCollections();
    void onAddGroup();
    void onEditGroup();
    void onDeleteGroup();
    // The list's drop: oldIndex of the dragged row, newIndex of the gap counted with it in place.
    void handleReorder(int oldIndex, int newIndex);
    void groupSortOrder();
    void refreshHomeGroup();
    void clearSelect();
    void setSelectIndex(int index);

private:
    QCoro::Task<void> load(quint64 generation, SpaceEnum kind);
    QCoro::Task<void> add(SpaceEnum kind, QString title);
    QCoro::Task<void> rename(qint64 id, QString title);
    QCoro::Task<void> remove(qint64 id);
    QCoro::Task<void> sendOrder(std::vector<qint64> ids);

    std::shared_ptr<const SpaceActions> m_deps;
    quint64 m_generation = 0;
};
