#pragma once
#include "model/vuvorozo/menu_entity.h"

#include <QString>
#include <optional>
#include <vector>

// What the song-list editor's views show.
struct TextExtractEditorState {
    QString title = QStringLiteral("歌单识别");
    QString tipText = QStringLiteral("请将需要排序的文本粘贴到文本框");
    QString data; // the editor text
    std::vector<MenuEntity> menus;
    bool showSortBar = false;
    std::optional<bool> lengthOrder; // true: long to short
    std::optional<bool> letterOrder; // true: A to Z
    QString type = QStringLiteral("0");
    bool showTrueButton = false;
};
