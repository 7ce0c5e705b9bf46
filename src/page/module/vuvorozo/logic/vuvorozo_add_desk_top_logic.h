#pragma once
// The template authoring editor's controller: a new template of a type, or an existing one.
#include "page/module/vuvorozo/logic/vuvo_rozo_desktop_logic_mixin.h"

class VuvorozoAddDeskTopLogic : public VuvoRozoDesktopLogicMixin {
    Q_OBJECT
public:
    explicit VuvorozoAddDeskTopLogic(QVariant arguments, DynamicBoxDeps deps = {},
                                     VuvoRozoDesktopDeps desk = {},
                                     std::shared_ptr<VuvorozoAddDeskTopState> state = nullptr,
                                     QObject* parent = nullptr);

    VuvorozoAddDeskTopState& state() { return *m_addState; }

    void onInit() override;
    // The authoring tutorial video of the template's type.
    void toVideoCourse() override;
    static QString courseAddress(TemplateType type);

private:
    std::shared_ptr<VuvorozoAddDeskTopState> m_addState;
};

struct VuvorozoAddDeskTopBinding {
    static VuvorozoAddDeskTopLogic& dependencies(QVariant routeArguments, DynamicBoxDeps deps = {},
                                                 VuvoRozoDesktopDeps desk = {});
};
