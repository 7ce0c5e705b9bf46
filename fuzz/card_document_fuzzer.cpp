// Any bytes into the card document reader: it must not crash, and a document it accepts must be
// written and read back to the same text.
#include "model/vuvorozo/card_document_reader.h"
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));

    auto draft = CardDocumentReader::readDraft(bytes);
    if (!draft.ok() && draft.message.isEmpty())
        std::abort();

    auto first = CardDocumentReader::read(bytes);
    if (!first.ok()) {
        if (first.message.isEmpty() || first.detail.isEmpty())
            std::abort(); // a refusal must say why
        return 0;
    }
    const QByteArray written = CardDocumentReader::write(*first.value);
    auto second = CardDocumentReader::read(written);
    if (!second.ok()) {
        std::fprintf(stderr, "written document does not read back: %s\n%s\n", qPrintable(second.detail),
                     written.constData());
        std::abort();
    }
    const QByteArray rewritten = CardDocumentReader::write(*second.value);
    if (rewritten != written) {
        std::fprintf(stderr, "document changed on a second round trip:\n%s\n%s\n", written.constData(),
                     rewritten.constData());
        std::abort();
    }
    return 0;
}
