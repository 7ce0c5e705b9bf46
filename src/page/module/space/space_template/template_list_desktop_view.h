#pragma once
// The desktop list of one group of saved works: registers the group's TemplateListLogic beside the
// template tabs under the group id (or reuses the one there) and shows it as a 5-column waterfall.
#include "model/space/space_collections_entity.h"
#include "page/module/space/space_group/space_group_grid_view.h"
#include "page/module/space/space_template/template_list_logic.h"

#include <QPointer>

class SpaceTemplateLogic;

class TemplateListDesktopView : public SpaceGroupGridView {
    Q_OBJECT
public:
    TemplateListDesktopView(const SpaceCollectionsEntity& collection, SpaceTemplateLogic* templateLogic,
                            QWidget* parent = nullptr, bool phone = false);

    TemplateListLogic* listLogic() const { return m_list; }

private:
    QPointer<TemplateListLogic> m_list;
};

// The phone list of one group of works: a 2-column waterfall, 168 wide, spacing 11.
class TemplateListView : public TemplateListDesktopView {
    Q_OBJECT
public:
    TemplateListView(const SpaceCollectionsEntity& collection, SpaceTemplateLogic* templateLogic,
                     QWidget* parent = nullptr)
        : TemplateListDesktopView(collection, templateLogic, parent, true) {}
};
