#pragma once
// The works of the desktop template space: the group chips (hidden in the template space's edit
// mode and while the groups load) over one list per group, of which only the current one is built.
// SpaceTemplateLogic is registered beside the home on the first build and kept for the whole run.
#include "common/base/page.h"

#include <QPointer>

class SpaceGroupBar;
class SpaceGroupPager;
class SpaceTemplateHomeLogic;
class SpaceTemplateLogic;
class TemplateListDesktopView;

class SpaceTemplateDesktopPage : public Page {
    Q_OBJECT
public:
    explicit SpaceTemplateDesktopPage(SpaceTemplateHomeLogic* homeLogic, QWidget* parent = nullptr);

    SpaceTemplateLogic* templateLogic() const;
    SpaceGroupBar* groupBar() const;
    // The list of the group, once its page was shown.
    TemplateListDesktopView* listView(qint64 groupId) const;

protected:
    void build() override;

private:
    QPointer<SpaceTemplateHomeLogic> m_home;
    QPointer<SpaceTemplateLogic> m_tab;
    QPointer<SpaceGroupBar> m_bar;
    QPointer<SpaceGroupPager> m_pager;
};
