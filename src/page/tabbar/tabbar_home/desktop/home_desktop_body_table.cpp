#include "page/tabbar/tabbar_home/desktop/home_desktop_body.h"

#include "page/module/space/space_home/space_home_desktop_page.h"
#include "page/module/space/space_home/space_home_logic.h"
#include "page/module/space/space_template_home/space_template_home_desktop_page.h"
#include "page/module/space/space_template_home/space_template_home_logic.h"
#include "page/tabbar/tabbar_home/desktop/articles_manage_desktop/articles_manage_desktop_page.h"
#include "page/tabbar/tabbar_home/desktop/card_desktop/card_desktop_page.h"
#include "page/tabbar/tabbar_home/desktop/poster_desktop/poster_desktop_page.h"
#include "page/tabbar/tabbar_home/desktop/song_desktop/song_desktop_page.h"
#include "page/tabbar/tabbar_home/desktop/user_space_preview_desktop/user_space_preview_desktop_page.h"
#include "page/tabbar/tabbar_home/detail/space_detail_desktop_dialog.h"
#include "page/tool/text_extract/text_extract_editor/text_extract_editor_desktop_view.h"
#include "page/tool/tools_desktop_root_view/tools_desktop_root_view_page.h"

// In the binding's order: card, song, poster, space, space_source, space_preview, articles,
// then the tool bodies (video_extraction, text_extraction, matting, sort; keyedByValue).
// Each family adds its line here, e.g.
//   {QStringLiteral("card"), HomeDesktopBody::lazy<CardDesktopLogic>(catalogueWindowDeps()),
//    [](QWidget* parent) -> QWidget* { return new CardDesktopPage(parent); }},
namespace {
// The asset space's home with the window's dialogs; it lives as long as the main window.
HomeDesktopBody::ControllerFactory spaceSourceController() {
    return [](Get::Scope* scope) -> HomeDesktopBodyController* {
        if (auto* found = Get::findIn<SpaceHomeLogic>(scope))
            return found;
        return &Get::put<SpaceHomeLogic>(
            std::make_unique<SpaceHomeLogic>(SpaceHomeDesktopPage::desktopDeps()), {}, scope);
    };
}

// The template space's home with the window's dialogs and the saved-work dialog; it lives as long
// as the main window.
HomeDesktopBody::ControllerFactory spaceController() {
    return [](Get::Scope* scope) -> HomeDesktopBodyController* {
        if (auto* found = Get::findIn<SpaceTemplateHomeLogic>(scope))
            return found;
        SpaceActions deps = SpaceHomeDesktopPage::desktopDeps();
        deps.openTemplateDetail = [](SpaceEntity work, std::function<void(SpaceEntity)> onChanged) {
            SpaceDetailDesktopDialog::show(work, [onChanged](const SpaceEntity& changed) {
                if (onChanged)
                    onChanged(changed);
            });
        };
        return &Get::put<SpaceTemplateHomeLogic>(std::make_unique<SpaceTemplateHomeLogic>(std::move(deps)),
                                                 {}, scope);
    };
}

// The works preview with the saved-work dialog, which writes a changed item back into the list.
HomeDesktopBody::ControllerFactory spacePreviewController() {
    return [](Get::Scope* scope) -> HomeDesktopBodyController* {
        if (auto* found = Get::findIn<UserSpacePreviewDesktopLogic>(scope))
            return found;
        auto owner = std::make_shared<QPointer<UserSpacePreviewDesktopLogic>>();
        UserSpacePreviewActions deps;
        deps.showSpaceDetail = [owner](const SpaceEntity& item) {
            QPointer<UserSpacePreviewDesktopLogic> logic = *owner;
            SpaceDetailDesktopDialog::show(item, [logic](const SpaceEntity& changed) {
                if (logic)
                    logic->replaceItem(changed);
            });
        };
        auto& logic = Get::put<UserSpacePreviewDesktopLogic>(
            std::make_unique<UserSpacePreviewDesktopLogic>(std::move(deps)), {}, scope);
        *owner = &logic;
        return &logic;
    };
}
} // namespace

std::vector<HomeDesktopBody> HomeDesktopBodyTable::entries() {
    return {
        {QStringLiteral("card"), HomeDesktopBody::lazy<CardDesktopLogic>(catalogueWindowDeps()),
         [](QWidget* parent) -> QWidget* { return new CardDesktopPage(parent); }},
        {QStringLiteral("song"), HomeDesktopBody::lazy<SongDesktopLogic>(catalogueWindowDeps()),
         [](QWidget* parent) -> QWidget* { return new SongDesktopPage(parent); }},
        {QStringLiteral("poster"), HomeDesktopBody::lazy<PosterDesktopLogic>(catalogueWindowDeps()),
         [](QWidget* parent) -> QWidget* { return new PosterDesktopPage(parent); }},
        {QStringLiteral("space"), spaceController(),
         [](QWidget* parent) -> QWidget* {
             auto* logic = static_cast<SpaceTemplateHomeLogic*>(spaceController()(Get::currentScope()));
             return new SpaceTemplateHomeDesktopPage(logic, parent);
         }},
        {QStringLiteral("space_source"), spaceSourceController(),
         [](QWidget* parent) -> QWidget* {
             auto* logic = static_cast<SpaceHomeLogic*>(spaceSourceController()(Get::currentScope()));
             return new SpaceHomeDesktopPage(logic, parent);
         }},
        {QStringLiteral("space_preview"), spacePreviewController(),
         [](QWidget* parent) -> QWidget* { return new UserSpacePreviewDesktopPage(parent); }},
        {QStringLiteral("articles"),
         [](Get::Scope* scope) -> HomeDesktopBodyController* {
             if (auto* found = Get::findIn<ArticlesManageDesktopLogic>(scope))
                 return found;
             ArticlesManageActions deps;
             deps.confirmDelete = &confirmArticleDelete;
             return &Get::put<ArticlesManageDesktopLogic>(
                 std::make_unique<ArticlesManageDesktopLogic>(std::move(deps)), {}, scope);
         },
         [](QWidget* parent) -> QWidget* { return new ArticlesManageDesktopPage(parent); }},
        // a fresh panel per entry over the tool's controller, which lives for the run
        {QStringLiteral("video_extraction"),
         {},
         [](QWidget* parent) -> QWidget* {
             return new ToolsDesktopRootViewPage(Tools::video_extraction, parent);
         },
         true},
        {QStringLiteral("text_extraction"),
         {},
         [](QWidget* parent) -> QWidget* {
             return new ToolsDesktopRootViewPage(Tools::text_extraction, parent);
         },
         true},
        {QStringLiteral("matting"),
         {},
         [](QWidget* parent) -> QWidget* { return new ToolsDesktopRootViewPage(Tools::matting, parent); },
         true},
        // the view registers its controller under "songSort1" and finds it again on return
        {QStringLiteral("sort"),
         {},
         [](QWidget* parent) -> QWidget* {
             return new TextExtractEditorDesktopView(QString(), QStringLiteral("1"), parent);
         },
         true},
    };
}
