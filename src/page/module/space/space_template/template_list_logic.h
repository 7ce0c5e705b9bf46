#pragma once
// The paged list of one group of saved works, 30 a page. Its selection lives in the template
// space's home; a tap in edit mode toggles the work there and redraws only this list.
#include "common/base/paging_controller.h"
#include "model/space/space_collections_entity.h"
#include "model/vuvorozo/space_entity.h"
#include "page/module/space/space_group/space_group_list_logic.h"
#include "page/module/space/space_group/space_group_tabs_logic.h"

#include <QPointer>

class SpaceTemplateHomeLogic;
class SpaceTemplateLogic;

struct TemplateListState : PagingState<SpaceEntity> {};

class TemplateListLogic : public SpaceGroupListLogic<SpaceEntity, TemplateListState> {
public:
    TemplateListLogic(SpaceCollectionsEntity collection, SpaceTemplateLogic* templateLogic,
                      QObject* parent = nullptr);

    // offset, limit (30), and collectionId only for a group id above 0.
    static Json templatesQuery(qint64 offset, qint64 groupId);
    // The type badge: "卡片", "歌单" or "海报" ("卡片" for any other or no type).
    static QString typeBadge(const SpaceEntity& work);
    // The title or "未命名".
    static QString titleText(const SpaceEntity& work);

    QPointer<SpaceTemplateHomeLogic> homeLogic;
    QPointer<SpaceTemplateLogic> templateLogic;

    // A tap outside edit mode opens the saved-work dialog.
    void toTemplateDetail(const SpaceEntity& work);
    // Puts a changed work (new title or cover) in place of the loaded one with its id.
    void replaceItem(const SpaceEntity& work);

protected:
    SpaceSelectionState* selection() const override;
    SpaceGroupTabsLogic* groupTabs() const override;
    void openItem(const SpaceEntity& work) override { toTemplateDetail(work); }
    QCoro::Task<std::optional<PagingData<SpaceEntity>>> loadData(PagingParams params) override;
};
