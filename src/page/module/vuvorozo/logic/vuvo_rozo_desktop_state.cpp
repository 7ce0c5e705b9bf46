/*
 * Sets up what the two editors show and start from: the element menus, the left rail and, for
 * authoring, a blank template. The shared constructor extends the base menu, then each derived
 * constructor sets its page type. The rail is not built by these constructors; initOrder does that
 * later, from the page type and the template type. The authoring state also maps its template type
 * to the label resource to ask for.
 */
#include "page/module/vuvorozo/logic/vuvo_rozo_desktop_state.h"

namespace {
// The names are UTF-8 literals with Chinese text, so they are decoded explicitly as UTF-8.
MenuEntity deskMenu(BottomMenu type, const char* name, const char* icon) {
    return MenuEntity(type, QString::fromUtf8(name), QString::fromUtf8(icon));
}

// Works on a copy of base, so editMenu itself stays unchanged and can be extended again for other
// element types.
std::vector<MenuEntity> extendedMenu(const std::vector<MenuEntity>& base, std::vector<MenuEntity> extra) {
    std::vector<MenuEntity> out = base;
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
}

const char* const kCropIcon = "assets/images/svg/card/desktop/icon_image_crop.svg";
} // namespace

VuvoRozoDesktopState::VuvoRozoDesktopState() {
    textEditMenu = extendedMenu(editMenu, {deskMenu(BottomMenu::batchEdit, "批量编辑",
                                                    "assets/images/svg/card/desktop/icon_batch_edit.svg")});
    imageEditMenu = extendedMenu(
        editMenu, {deskMenu(BottomMenu::crop, "裁剪", kCropIcon),
                   deskMenu(BottomMenu::matting, "抠图", "assets/images/svg/card/desktop/icon_matting.svg")});
}

// Replaces the whole rail, so it can run again after the type changes; pageType and templateType
// must be set before. A song on page type 1 gets seven entries, with quick edit and song import
// ahead of the layers; on page type 0 or 2 it gets six, ending with the text area.
void VuvoRozoDesktopState::initOrder() {
    std::vector<MenuEntity> menu = {
        deskMenu(BottomMenu::source, "加图", "assets/images/svg/card/desktop/icon_source.svg"),
        deskMenu(BottomMenu::text, "加字", "assets/images/svg/card/desktop/icon_text.svg"),
        deskMenu(BottomMenu::video, "加视频", "assets/images/svg/card/add_video.svg"),
        deskMenu(BottomMenu::cloudSource, "素材库", "assets/images/svg/card/desktop/add_source.svg"),
    };
    const bool song = templateType == TemplateType::song;
    if (pageType == 1) {
        menu.push_back(deskMenu(BottomMenu::quickEdit, "快捷编辑",
                                "assets/images/svg/card/desktop/icon_quick_edit.svg"));
        if (song)
            menu.push_back(deskMenu(BottomMenu::textImport, "歌曲导入",
                                    "assets/images/svg/card/desktop/icon_text_import.svg"));
    }
    menu.push_back(deskMenu(BottomMenu::layer, "图层调整", "assets/images/svg/card/desktop/icon_layer.svg"));
    if ((pageType == 0 || pageType == 2) && song)
        menu.push_back(deskMenu(BottomMenu::textArea, "文本区域",
                                "assets/images/svg/card/desktop/icon_add_text_area.svg"));
    homeMenu = std::move(menu);
}

VuvorozoAddDeskTopState::VuvorozoAddDeskTopState() {
    pageType = 0;
    templateInfo = CardTemplateEntity{};
    // A new template starts as an opaque white square of 1000 × 1000 with no background picture.
    templateInfo.width = 1000;
    templateInfo.height = 1000;
    templateInfo.backgroundColor = QStringLiteral("#ffffff");
    templateInfo.backgroundOpacity = 1;
    templateInfo.backgroundImage = QString();
    templateInfo.gradientDegree = 0;
    templateMenu = {
        deskMenu(BottomMenu::copy, "复制模板", "assets/images/svg/card/desktop/icon_copy.svg"),
        deskMenu(BottomMenu::delete_, "删除模板", "assets/images/svg/card/desktop/icon_delete.svg")};
}

VuvorozoEditDeskTopState::VuvorozoEditDeskTopState() {
    pageType = 1;
    // Only this state extends the video menu; the authoring state keeps the one it inherits.
    videoEditMenu = extendedMenu(
        editMenu, {deskMenu(BottomMenu::videoTrim, "时长", "assets/images/svg/card/video_trim.svg"),
                   deskMenu(BottomMenu::crop, "裁剪", kCropIcon)});
}

QString sourceTypeName(SourceType type) {
    switch (type) {
    case SourceType::template_song_label:
        return QStringLiteral("template_song_label");
    case SourceType::template_poster_label:
        return QStringLiteral("template_poster_label");
    case SourceType::template_card_label:
        break;
    }
    // The card label also serves as the answer for a value outside the enum.
    return QStringLiteral("template_card_label");
}

// The type in the opened record wins; the state's own field counts only when there is no record or
// the record has no type.
TemplateType VuvorozoAddDeskTopState::effectiveType() const {
    return templateDetail && templateDetail->type ? *templateDetail->type : templateType;
}

SourceType VuvorozoAddDeskTopState::getSourceType() const {
    switch (effectiveType()) {
    case TemplateType::song:
        return SourceType::template_song_label;
    case TemplateType::poster:
        return SourceType::template_poster_label;
    // Template types other than song and poster share the card labels.
    default:
        return SourceType::template_card_label;
    }
}
