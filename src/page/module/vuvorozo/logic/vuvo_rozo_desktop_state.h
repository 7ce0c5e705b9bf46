#pragma once
// The states of the two song card editors: the canvas state plus the left rail, the element
// menus and the authoring page's own fields.
#include "widget/dynamic_box/dynamic_box_state.h"

#include "widget/dialog/common/saver_progress_logic.h"

#include <QPointer>
#include <functional>
#include <vector>

// What both editor states share: the rail and the rebuild callback the page stores for it.
class VuvoRozoDesktopState : public DynamicBoxState {
public:
    VuvoRozoDesktopState();

    // The left rail's rebuild callback; the page stores it when it builds the rail.
    std::function<void()> mStateLeftOrder;
    std::vector<MenuEntity> homeMenu;

    // Builds homeMenu from pageType and templateType.
    void initOrder();
};

// The resource whose label tags fit a template type.
enum class SourceType { template_card_label, template_song_label, template_poster_label };
QString sourceTypeName(SourceType type);

class VuvorozoAddDeskTopState : public VuvoRozoDesktopState {
public:
    VuvorozoAddDeskTopState();

    // The label resource of the template's type (the record's when one is edited).
    SourceType getSourceType() const;
    TemplateType effectiveType() const;

    bool isSaved = false; // a template save or copy went through; read by the leave guard
    // "复制模板" and "删除模板", shown under the rail while an existing template is edited.
    std::vector<MenuEntity> templateMenu;
};

class VuvorozoEditDeskTopState : public VuvoRozoDesktopState {
public:
    VuvorozoEditDeskTopState();

    // The open export progress dialog's controller (gone with the dialog).
    QPointer<SaverProgressLogic> saverProgressLogic;
};
