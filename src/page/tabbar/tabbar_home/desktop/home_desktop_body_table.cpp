#include "page/tabbar/tabbar_home/desktop/home_desktop_body.h"

// In the binding's order: card, song, poster, space, space_source, space_preview, articles,
// then the tool bodies (video_extraction, text_extraction, matting, sort; keyedByValue).
// Each family adds its line here, e.g.
//   {QStringLiteral("card"), HomeDesktopBody::lazy<CardDesktopLogic>(),
//    [](QWidget* parent) -> QWidget* { return new CardDesktopPage(parent); }},
std::vector<HomeDesktopBody> HomeDesktopBodyTable::entries() {
    return {};
}
