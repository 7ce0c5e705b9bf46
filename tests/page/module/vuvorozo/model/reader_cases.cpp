/*
 * Supplies raw input for document reader tests: a table of documents that go wrong in different
 * ways, and two complete drafts. The table runs from text that is not JSON, through well-formed
 * JSON with unusable values, to sheer size and depth. Its rows are built anew on each call.
 */
#include "reader_cases.h"

std::vector<ReaderCase> badInputCases() {
    // Left open inside the widgets array, so each row that uses it must add its element and then
    // close with ]}.
    const QByteArray element = R"({"width":100,"height":100,"widgets":[)";
    // Rows aim at one problem each, with the rest kept plausible. 1e400 is beyond the range of a
    // double, while 1e9 is an ordinary number and only too large as a canvas width.
    std::vector<ReaderCase> rows = {
        {"empty", ""},
        {"truncated", R"({"width":100,"height":100,"widgets":[{"id":1,)"},
        {"not an object", "[1,2]"},
        {"null", "null"},
        {"not json", "<svg/>"},
        {"invalid utf-8", QByteArray(R"({"width":1,"height":1,"backgroundImage":")") + "\xff\xfe" + "\"}"},
        {"NaN literal", R"({"width":NaN,"height":1})"},
        {"huge number", R"({"width":1e400,"height":1})"},
        {"zero canvas", R"({"width":0,"height":100})"},
        {"negative canvas", R"({"width":-100,"height":100})"},
        {"canvas too large", R"({"width":1e9,"height":100})"},
        {"negative element", element + R"({"id":1,"type":"image","imageWidget":{},"width":-5}]})"},
        {"text without payload", element + R"({"id":1,"type":"text"}]})"},
        {"image without payload", element + R"({"id":1}]})"},
        {"selection box stored", element + R"({"id":1,"type":"borderGroup"}]})"},
        {"corner of three",
         element + R"({"id":1,"imageWidget":{},"cornerPoint":[[0,0,0],[1,1],[1,1],[1,1]]}]})"},
        {"crop of one", element + R"({"id":1,"type":"video","videoWidget":{"cacheMinCrop":[0]}}]})"},
        {"slice of two", element + R"({"id":1,"type":"shape","shapeWidget":{"centerSlice":[0,0]}}]})"},
        {"unknown kind", element + R"({"id":1,"type":"group"}]})"},
        {"huge id", element + R"({"id":1e30,"imageWidget":{}}]})"},
    };
    // Valid JSON whose only oddity is one string of 10,485,760 characters.
    rows.push_back({"10 MB text", R"({"width":1,"height":1,"backgroundImage":")" +
                                      QByteArray(10 * 1024 * 1024, 'a') + "\"}"});
    // The brackets balance, so depth is the only problem: 200 arrays inside the outer object.
    rows.push_back({"deep nesting",
                    R"({"width":1,"height":1,"x":)" + QByteArray(200, '[') + QByteArray(200, ']') + "}"});
    return rows;
}

// The card sits in data.structureData, after the other keys of data.
const char* kAuthoringDraft =
    R"({"pageType":0,"data":{"id":null,"userId":null,"type":"song","colorIds":[0],"colors":null,"styleIds":[0],)"
    R"("styles":null,"ratioIds":[0],"ratios":null,"labelIds":[0],"labels":null,"title":null,"thumbnailUrl":null,)"
    R"("status":null,"isFavorite":null,"description":null,"width":null,"height":null,"createdAt":null,)"
    R"("updatedAt":null,"structureData":{"width":10.0,"height":20.0,"backgroundColor":"#ffffff",)"
    R"("backgroundOpacity":1.0,"backgroundImage":null,"gradient":null,"gradientDegree":0.0,"widgets":[],)"
    R"("textAreas":null,"imgLocalFile":null}}})";

// Here structureData comes first and there is no outer wrapper.
const char* kCardDraftData =
    R"({"structureData":{"width":10.0,"height":20.0,"backgroundColor":"#ffffff","backgroundOpacity":1.0,)"
    R"("backgroundImage":null,"gradient":null,"gradientDegree":0.0,"widgets":[],"textAreas":null,)"
    R"("imgLocalFile":null},"id":null,"userId":null,"type":"card","collectionId":null,"title":null,)"
    R"("thumbnailUrl":null,"status":null,"createdAt":null,"updatedAt":null})";
