#include "page/tool/tool_routes.h"

#include "common/router/router.h"
#include "page/tool/text_extract/text_extract_editor/text_extract_editor_logic.h"
#include "page/tool/text_extract/text_extract_editor/text_extract_editor_page.h"

std::vector<GetPage> ToolPages::pages() {
    return {
        GetPage{ToolRoutes::textExtractEditorPage.path, [] { return new TextExtractEditorPage; },
                [] {
                    // the binding runs while the new route is on top: these are its arguments
                    Router* r = Router::instance();
                    TextExtractEditorBinding::dependencies(r ? r->arguments() : QVariant());
                }},
    };
}
