/*
 * Maps a nested reply to three record levels: the outer job record, its result, and the media
 * entries inside that result. Each level has its own visit and conversions, and the outer visit
 * reaches the inner ones through the result field. As any level may be absent, a reader has to
 * test result, then medias, then the single field.
 */
#pragma once
#include "common/utils/json_util.h"

// The answer of extracting the media behind a share link.
struct ExtractResult {
    // The snake_case member names repeat the JSON keys listed in visit, while the outer record's
    // keys are camelCase.
    struct Medias {
        std::optional<QString> preview_url;
        std::optional<QString> resource_url; // the media file itself
        std::optional<QString> media_type;   // "video"; anything else is a picture

        template <class V> void visit(V& v) {
            v("preview_url", preview_url);
            v("resource_url", resource_url);
            v("media_type", media_type);
        }
        static Medias fromJson(const Json& j) { return json::readRecord<Medias>(j); }
        static std::optional<Medias> tryFromJson(const Json& j) { return json::readRecordStrict<Medias>(j); }
        Json toJson() const { return json::writeRecord(*this); }
    };

    struct Result {
        std::optional<QString> text;
        // An absent list and a present but empty one are different states; code that wants at
        // least one entry must test for both.
        std::optional<std::vector<Medias>> medias; // in the service's order
        std::optional<qint64> overseas;

        template <class V> void visit(V& v) {
            v("text", text);
            v("medias", medias);
            v("overseas", overseas);
        }
        static Result fromJson(const Json& j) { return json::readRecord<Result>(j); }
        static std::optional<Result> tryFromJson(const Json& j) { return json::readRecordStrict<Result>(j); }
        Json toJson() const { return json::writeRecord(*this); }
    };

    std::optional<qint64> id;
    std::optional<qint64> userId;
    std::optional<Result> result;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    template <class V> void visit(V& v) {
        v("id", id);
        v("userId", userId);
        v("result", result);
        v("createdAt", createdAt);
        v("updatedAt", updatedAt);
    }
    static ExtractResult fromJson(const Json& j) { return json::readRecord<ExtractResult>(j); }
    static std::optional<ExtractResult> tryFromJson(const Json& j) {
        return json::readRecordStrict<ExtractResult>(j);
    }
    Json toJson() const { return json::writeRecord(*this); }
};
