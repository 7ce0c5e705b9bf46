/*
 * Maps the reply to an outer record with two nested ones, the stored request and the outcome, each
 * convertible alone through its own visit. The picture address lies at result, then result again:
 * the outer field is the nested record, the inner one the text.
 */
#pragma once
#include "common/utils/json_util.h"

// The answer of a background removal.
struct MattingImageEntity {
    // The request as the service stored it.
    struct Input {
        std::optional<QString> fileUrl;

        template <class V> void visit(V& v) { v("fileUrl", fileUrl); }
        static Input fromJson(const Json& j) { return json::readRecord<Input>(j); }
        static std::optional<Input> tryFromJson(const Json& j) { return json::readRecordStrict<Input>(j); }
        Json toJson() const { return json::writeRecord(*this); }
    };

    // Both fields are optional and independent, so a present code does not imply a present
    // address; test result itself before using it.
    struct Result {
        std::optional<qint64> code;    // the service's status of the job, not interpreted
        std::optional<QString> result; // address of the cut-out picture

        template <class V> void visit(V& v) {
            v("code", code);
            v("result", result);
        }
        static Result fromJson(const Json& j) { return json::readRecord<Result>(j); }
        static std::optional<Result> tryFromJson(const Json& j) { return json::readRecordStrict<Result>(j); }
        Json toJson() const { return json::writeRecord(*this); }
    };

    std::optional<qint64> id;
    std::optional<qint64> userId;
    std::optional<Input> input;
    // Stays empty when the reply carries no outcome, which differs from an outcome whose own
    // fields are empty.
    std::optional<Result> result;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    template <class V> void visit(V& v) {
        v("id", id);
        v("userId", userId);
        v("input", input);
        v("result", result);
        v("createdAt", createdAt);
        v("updatedAt", updatedAt);
    }

    static MattingImageEntity fromJson(const Json& j) { return json::readRecord<MattingImageEntity>(j); }
    static std::optional<MattingImageEntity> tryFromJson(const Json& j) {
        return json::readRecordStrict<MattingImageEntity>(j);
    }
    Json toJson() const { return json::writeRecord(*this); }
};
