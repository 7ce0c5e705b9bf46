#pragma once
#include "service/api_context.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mivora::service {

class Query;

// Small readers and writers shared by the catalogue, library and space areas.
namespace record {

// A query integer; absent, bare and "" read as none, anything else must be an integer.
std::optional<int64_t> queryInt(const QueryParams& query, const char* key);
// "true"/"false"/"1"/"0"; absent, bare and "" read as none.
std::optional<bool> queryBool(const QueryParams& query, const char* key);
// A query text; absent and bare read as none.
std::optional<std::string> queryText(const QueryParams& query, const char* key, size_t maxChars = 100);

// A body number (integer or fraction), finite.
double requireNumber(const ApiContext& ctx, const char* key);
std::optional<double> optionalNumber(const ApiContext& ctx, const char* key);
// A body list of integers (fractions truncated); an absent or null key reads as an empty list.
std::vector<int64_t> intList(const ApiContext& ctx, const char* key, size_t maxItems = 1000);
// {"ids": [...]}: required, non-empty, positive, without repeats.
std::vector<int64_t> requireIds(const ApiContext& ctx, const char* key = "ids");

// JSON list of integers.
Json toJson(const std::vector<int64_t>& ids);
// A nullable REAL column as a JSON number or null.
Json realOrNull(const Query& q, int column);
Json intOrNull(const Query& q, int column);
// A stored JSON text back as JSON (null when it does not parse).
Json parseStored(const std::string& text);

// Space kinds.
bool isSpaceAssetType(const std::string& type); // space_asset_image/video/audio/font
bool isSpaceEnum(const std::string& type);      // the four above and space_template
bool isTemplateType(const std::string& type);   // card, song, poster

// A card document coming from a client: a JSON object with a positive finite width and height
// and, when present, a list of elements; its text is at most maxBytes long. Throws a 400 envelope.
std::string checkCardDocument(const Json& doc, size_t maxBytes);

} // namespace record
} // namespace mivora::service
