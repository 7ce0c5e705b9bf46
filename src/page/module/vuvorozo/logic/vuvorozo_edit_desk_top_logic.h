#pragma once
// The card editor's controller: opens a space card, a catalogue template, a restored draft or a
// blank canvas, by route argument.
#include "page/module/vuvorozo/logic/vuvo_rozo_desktop_logic_mixin.h"

class VuvorozoEditDeskTopLogic : public VuvoRozoDesktopLogicMixin {
    Q_OBJECT
public:
    explicit VuvorozoEditDeskTopLogic(QVariant arguments, DynamicBoxDeps deps = {},
                                      VuvoRozoDesktopDeps desk = {},
                                      std::shared_ptr<VuvorozoEditDeskTopState> state = nullptr,
                                      QObject* parent = nullptr);

    VuvorozoEditDeskTopState& state() { return *m_editState; }

    void onInit() override;

private:
    std::shared_ptr<VuvorozoEditDeskTopState> m_editState;
};

// Registers the card editor's controller for the route being opened.
struct VuvorozoEditDeskTopBinding {
    static VuvorozoEditDeskTopLogic& dependencies(QVariant routeArguments, DynamicBoxDeps deps = {},
                                                  VuvoRozoDesktopDeps desk = {});
};
