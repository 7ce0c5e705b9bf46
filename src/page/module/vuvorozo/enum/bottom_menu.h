#pragma once
#include "common/utils/json_util.h"
#include <array>

// Ids of menu entries. Menus are compared and dispatched by this value alone; some ids are used by
// no menu but keep their place so the order (and every stored name) stays stable.
enum class BottomMenu {
    canvas, source, text, video, quickEdit, textImport, image9, textArea, template_, border,
    background, videoCourse, canvasSize, flip, horizontalFlip, verticalFlip, position, adjustment,
    copy, sort, delete_, setting, layer, layerAll, lock, transparency, imageStyle, imageMask,
    textLayout, textEdit, textFont, textStyle, textSize, textShadow, color, image, crop, videoCrop,
    videoTrim, videoVolume, matting, scale, replace, clean, paste, removeDuplicates, newLine,
    batchEdit, autoLayout, batchEditTextContent, coordinateAlignment, cloudSource, videoEffects,
    videoPlaySetting
};

template <>
struct json::EnumNames<BottomMenu> {
    static constexpr std::array names{
        "canvas", "source", "text", "video", "quickEdit", "textImport", "image9", "textArea",
        "template", "border", "background", "videoCourse", "canvasSize", "flip", "horizontalFlip",
        "verticalFlip", "position", "adjustment", "copy", "sort", "delete", "setting", "layer",
        "layerAll", "lock", "transparency", "imageStyle", "imageMask", "textLayout", "textEdit",
        "textFont", "textStyle", "textSize", "textShadow", "color", "image", "crop", "videoCrop",
        "videoTrim", "videoVolume", "matting", "scale", "replace", "clean", "paste",
        "removeDuplicates", "newLine", "batchEdit", "autoLayout", "batchEditTextContent",
        "coordinateAlignment", "cloudSource", "videoEffects", "videoPlaySetting"};
};
static_assert(json::EnumNames<BottomMenu>::names.size() ==
              static_cast<std::size_t>(BottomMenu::videoPlaySetting) + 1);
