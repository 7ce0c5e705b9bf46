/*
 * Models a text recognition reply as an outer record that holds the stored input and the result,
 * where the result in turn holds a list of recognised lines. Conversion runs from the outer visit
 * down through the nested records, each of which can also be converted alone. The recognised text
 * sits three steps deep, at result, words_result and words, and each step is optional.
 */
#pragma once
#include "common/utils/json_util.h"

// One recognised line.
struct ImageToTextWordsResult {
    std::optional<QString> words;

    template <class V> void visit(V& v) { v("words", words); }
    static ImageToTextWordsResult fromJson(const Json& j) {
        return json::readRecord<ImageToTextWordsResult>(j);
    }
    static std::optional<ImageToTextWordsResult> tryFromJson(const Json& j) {
        return json::readRecordStrict<ImageToTextWordsResult>(j);
    }
    Json toJson() const { return json::writeRecord(*this); }
};

// Keys are snake_case at this level and camelCase in the record around it, so copy the spelling in
// visit exactly when adding a field.
struct ImageToTextResult {
    std::optional<qint64> log_id;
    std::optional<std::vector<ImageToTextWordsResult>> words_result; // in reading order
    // Carried beside the list and not compared with it here; use the size of words_result itself
    // when indexing.
    std::optional<qint64> words_result_num;

    template <class V> void visit(V& v) {
        v("log_id", log_id);
        v("words_result", words_result);
        v("words_result_num", words_result_num);
    }
    static ImageToTextResult fromJson(const Json& j) { return json::readRecord<ImageToTextResult>(j); }
    static std::optional<ImageToTextResult> tryFromJson(const Json& j) {
        return json::readRecordStrict<ImageToTextResult>(j);
    }
    Json toJson() const { return json::writeRecord(*this); }
};

// The picture the recognition was asked for, kept in the reply next to its result.
struct ImageToTextInput {
    std::optional<QString> fileUrl;

    template <class V> void visit(V& v) { v("fileUrl", fileUrl); }
    static ImageToTextInput fromJson(const Json& j) { return json::readRecord<ImageToTextInput>(j); }
    static std::optional<ImageToTextInput> tryFromJson(const Json& j) {
        return json::readRecordStrict<ImageToTextInput>(j);
    }
    Json toJson() const { return json::writeRecord(*this); }
};

// The answer of reading the text of a picture.
struct ImageToTextEntity {
    std::optional<qint64> id;
    std::optional<qint64> userId;
    std::optional<QString> resource;
    std::optional<ImageToTextInput> input;
    std::optional<ImageToTextResult> result;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    template <class V> void visit(V& v) {
        v("id", id);
        v("userId", userId);
        v("resource", resource);
        v("input", input);
        v("result", result);
        v("createdAt", createdAt);
        v("updatedAt", updatedAt);
    }
    static ImageToTextEntity fromJson(const Json& j) { return json::readRecord<ImageToTextEntity>(j); }
    static std::optional<ImageToTextEntity> tryFromJson(const Json& j) {
        return json::readRecordStrict<ImageToTextEntity>(j);
    }
    Json toJson() const { return json::writeRecord(*this); }
};
