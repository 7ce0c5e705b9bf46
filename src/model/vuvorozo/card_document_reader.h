#pragma once
#include "common/utils/json_util.h"
#include "model/vuvorozo/card_edit_draft.h"
#include "model/vuvorozo/card_template_entity.h"
#include <QByteArray>
#include <QString>
#include <optional>

// Reads card documents (and the local draft) from bytes that come from outside: a file, the
// preference store, a service reply. Any bytes give either a whole document or an error; nothing
// is half-loaded and nothing throws. On top of the record rules it refuses what the editor cannot
// draw: oversized input, non-finite or out-of-range sizes, an element without the payload of its
// kind, a selection box, malformed corner, crop and slice lists.
class CardDocumentReader {
public:
    static constexpr qsizetype kMaxBytes = 64 * 1024 * 1024;
    static constexpr std::size_t kMaxTextBytes = 4 * 1024 * 1024;
    static constexpr int kMaxDepth = 64;
    static constexpr double kMaxCanvasSize = 100000;

    template <class T> struct Result {
        std::optional<T> value;
        QString message; // for the user
        QString detail;  // for the log
        bool ok() const { return value.has_value(); }
    };

    static Result<CardTemplateEntity> read(const QByteArray& bytes);
    static Result<CardTemplateEntity> readJson(const Json& j);
    // The stored preference text {"object": draft map}.
    static Result<CardEditDraft> readDraft(const QByteArray& bytes);

    // Why the editor cannot use the document; empty when it can.
    static QString validate(const CardTemplateEntity& doc);

    static QByteArray write(const CardTemplateEntity& doc) { return json::dump(doc.toJson()); }
    static QByteArray writeDraft(const CardEditDraft& draft);

    static QString messageCorrupt();
    static QString messageTooLarge();
    static QString messageInvalid();
};
