#pragma once
#include "common/utils/json_util.h"
#include <array>

// Kind of a template, a cloud-space item or an editor document. search is not a kind of card: it
// is the context the catalogue search page hands to its filter dialogs.
enum class TemplateType { card, song, poster, search };

template <> struct json::EnumNames<TemplateType> {
    static constexpr std::array names{"card", "song", "poster", "search"};
};
