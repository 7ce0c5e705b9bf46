#pragma once
// Tables of JSON cases, kept out of the test class's file (moc cannot read its raw strings).
#include <QByteArray>
#include <vector>

struct RecordCase {
    const char* name;
    const char* record;
    QByteArray input;
    QByteArray third;       // expected text, the key, or where the read fails
    QByteArray fourth = {}; // written value of the key (reading rules only)
};

std::vector<RecordCase> canonicalWritesCases();
std::vector<RecordCase> readingRulesCases();
std::vector<RecordCase> strictFailuresCases();
extern const char* kSharingDoc;
extern const char* kMenuCanvas;
