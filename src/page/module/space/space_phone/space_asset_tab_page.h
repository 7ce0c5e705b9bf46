#pragma once
// The phone tabs of the asset space and of the template space, each over its tab controller
// (registered beside its home when the tab is first built).
#include "page/module/space/space_phone/space_group_tab_page.h"

class SpaceHomeLogic;
class SpaceTemplateHomeLogic;

class SpaceImagePage : public SpaceGroupTabPage {
    Q_OBJECT
public:
    explicit SpaceImagePage(SpaceHomeLogic* homeLogic, QWidget* parent = nullptr);
};

// With the 60-second notice under the chips.
class SpaceVideoPage : public SpaceGroupTabPage {
    Q_OBJECT
public:
    explicit SpaceVideoPage(SpaceHomeLogic* homeLogic, QWidget* parent = nullptr);
};

class SpaceFontPage : public SpaceGroupTabPage {
    Q_OBJECT
public:
    explicit SpaceFontPage(SpaceHomeLogic* homeLogic, QWidget* parent = nullptr);
};

// The saved works: no upload button.
class SpaceTemplatePage : public SpaceGroupTabPage {
    Q_OBJECT
public:
    explicit SpaceTemplatePage(SpaceTemplateHomeLogic* homeLogic, QWidget* parent = nullptr);
};
