/*
 * Builds the route table of the tool pages: each entry joins a path with a factory for the page
 * and a binding that registers its controller. The binding has to run before the factory, as
 * TextExtractPage looks its controller up in its constructor and the tutorial page gets its own
 * from Get::find. Pages that depend on what the caller passed get the route's arguments through
 * their binding; the others are bound without them.
 */
#include "page/tool/tool_routes.h"

#include "common/router/router.h"
#include "page/tool/collage/collage_binding.h"
#include "page/tool/collage/collage_page.h"
#include "page/tool/desktop_collage/desktop_collage_binding.h"
#include "page/tool/desktop_collage/desktop_collage_page.h"
#include "page/tool/matting/matting_page.h"
#include "page/tool/text_extract/text_extract_editor/text_extract_editor_logic.h"
#include "page/tool/text_extract/text_extract_editor/text_extract_editor_page.h"
#include "page/tool/text_extract/text_extract_page.h"
#include "page/tool/tool_help_center/tool_help_center_page.h"
#include "page/tool/video_extract/export_video_preview/export_video_preview_pages.h"
#include "page/tool/video_extract/extract_photos_preview/extract_photos_preview_pages.h"
#include "page/tool/video_extract/video_extract_page.h"

namespace {
// Bindings run while the new route is on top: these are its arguments.
QVariant toolRouteArguments() {
    // Without a router the result is an invalid QVariant, which the tutorial's controller treats
    // as no tutorial.
    Router* r = Router::instance();
    return r ? r->arguments() : QVariant();
}
} // namespace

// No tool route asks for login: the service checks every upload and tool call itself.
std::vector<GetPage> ToolPages::pages() {
    // Each path in ToolRoutes has one entry here; keep the two in step when adding a route.
    return {
        GetPage{ToolRoutes::collagePage.path, [] { return new CollagePage; },
                [] { CollageBinding::dependencies(); }},
        GetPage{ToolRoutes::videoExtractPage.path, [] { return new VideoExtractPage; },
                [] { VideoExtractBinding::dependencies(); }},
        GetPage{ToolRoutes::extractPhotosPreviewPage.path, [] { return new ExtractPhotosPreviewPage; },
                [] { ExtractPhotosPreviewBinding::dependencies(toolRouteArguments()); }},
        GetPage{ToolRoutes::extractVideoPreviewPage.path, [] { return new ExportVideoPreviewPage; },
                [] {
                    // The local deps serves to set the player factory alone; the other members
                    // keep their defaults, and the whole set then moves into the binding.
                    ExportVideoPreviewActions deps;
                    deps.makePlayer = &makeQtPreviewPlayer;
                    ExportVideoPreviewBinding::dependencies(toolRouteArguments(), std::move(deps));
                }},
        GetPage{ToolRoutes::textExtractPage.path, [] { return new TextExtractPage; },
                [] { TextExtractBinding::dependencies(); }},
        GetPage{ToolRoutes::textExtractEditorPage.path, [] { return new TextExtractEditorPage; },
                [] { TextExtractEditorBinding::dependencies(toolRouteArguments()); }},
        GetPage{ToolRoutes::mattingPage.path, [] { return new MattingPage; },
                [] { MattingBinding::dependencies(); }},
        GetPage{ToolRoutes::helperCenter.path,
                [] { return new ToolHelpCenterPage(Get::find<ToolHelpCenterLogic>()); },
                [] { ToolHelpCenterBinding::dependencies(toolRouteArguments()); }},
        GetPage{ToolRoutes::desktopCollagePage.path, [] { return new DesktopCollagePage; },
                [] { DesktopCollageBinding::dependencies(); }},
    };
}
