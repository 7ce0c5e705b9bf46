#pragma once
// The desktop list of one group of saved works: registers the group's TemplateListLogic beside the
// template tabs under the group id (or reuses the one there) and shows it as a 5-column waterfall.
#include "model/space/space_collections_entity.h"
#include "page/module/space/space_template/template_list_logic.h"

#include <QPointer>
#include <QWidget>

class SpaceTemplateLogic;
class UiLazyItemsView;

class TemplateListDesktopView : public QWidget {
    Q_OBJECT
public:
    TemplateListDesktopView(const SpaceCollectionsEntity& collection, SpaceTemplateLogic* templateLogic,
                            QWidget* parent = nullptr, bool phone = false);

    TemplateListLogic* listLogic() const { return m_list; }
    UiLazyItemsView* itemsView() const;
    QWidget* pagingView() const { return m_view; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void repaintItems();

    QPointer<TemplateListLogic> m_list;
    QPointer<QWidget> m_view;
};

// The phone list of one group of works: a 2-column waterfall, 168 wide, spacing 11.
class TemplateListView : public TemplateListDesktopView {
    Q_OBJECT
public:
    TemplateListView(const SpaceCollectionsEntity& collection, SpaceTemplateLogic* templateLogic,
                     QWidget* parent = nullptr)
        : TemplateListDesktopView(collection, templateLogic, parent, true) {}
};
