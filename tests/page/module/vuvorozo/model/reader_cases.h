#pragma once
// Inputs for the document reader tests, kept out of the test class's file (moc cannot read raw
// strings).
#include <QByteArray>
#include <vector>

struct ReaderCase {
    const char* name;
    QByteArray bytes;
};

std::vector<ReaderCase> badInputCases();
extern const char* kAuthoringDraft;
extern const char* kCardDraftData;
