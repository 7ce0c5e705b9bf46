/*
 * Turns outside bytes into a checked card document or draft, or into a Result with a user message
 * and a log detail. Bytes pass three gates in order: parseLimited for size, depth and text length,
 * the entity's fromJson for the record's shape, then validate for what the editor can use.
 * readJson enters at the second gate, as its caller already holds a tree. A value is set only
 * after the last gate, so ok() means all of them were passed.
 */
#include "model/vuvorozo/card_document_reader.h"
#include <cmath>

namespace {

// Longest text in the tree; the depth is bounded by the parser.
bool textsWithin(const Json& j, std::size_t limit) {
    switch (j.type()) {
    case Json::value_t::string:
        // The size counts UTF-8 bytes, not characters: a Chinese character of three bytes uses
        // three of the limit. A text exactly at the limit passes.
        return j.get_ref<const std::string&>().size() <= limit;
    case Json::value_t::array:
    case Json::value_t::object:
        for (const Json& item : j)
            if (!textsWithin(item, limit))
                return false;
        return true;
    default:
        return true;
    }
}

template <class T> using Result = CardDocumentReader::Result<T>;

// Leaves value empty, which is what makes ok() false. T cannot be deduced from the arguments, so
// callers name it.
template <class T> Result<T> failure(const QString& message, const QString& detail) {
    Result<T> r;
    r.message = message;
    r.detail = detail;
    return r;
}

// Parses with the reader's limits; on failure fills message and detail.
std::optional<Json> parseLimited(const QByteArray& bytes, QString& message, QString& detail) {
    // Tested before parsing, so an oversized input never costs the memory of a tree. Exactly
    // 67108864 bytes still pass.
    if (bytes.size() > CardDocumentReader::kMaxBytes) {
        message = CardDocumentReader::messageTooLarge();
        detail = QStringLiteral("input of %1 bytes").arg(bytes.size());
        return std::nullopt;
    }
    json::ParseResult parsed = json::parse(bytes, CardDocumentReader::kMaxDepth);
    if (!parsed.ok()) {
        // The start of the parser's error text is the only thing that tells too deep nesting from
        // broken JSON; rewording it in the parser would change the message the user sees.
        message = parsed.error.startsWith(QLatin1String("nesting")) ? CardDocumentReader::messageTooLarge()
                                                                    : CardDocumentReader::messageCorrupt();
        detail = parsed.error;
        return std::nullopt;
    }
    if (!textsWithin(*parsed.value, CardDocumentReader::kMaxTextBytes)) {
        message = CardDocumentReader::messageTooLarge();
        detail = QStringLiteral("a text longer than %1 bytes").arg(CardDocumentReader::kMaxTextBytes);
        return std::nullopt;
    }
    return std::move(parsed.value);
}

bool isPair(const std::vector<double>& p) {
    return p.size() == 2;
}

// Returns the first reason to refuse the element, or an empty string when it is accepted.
QString validateWidget(const Widgets& w) {
    if (w.width < 0 || w.height < 0)
        return QStringLiteral("negative size");
    // Stays false unless the payload matching the type is present, so a type value without a case
    // of its own is refused as well.
    bool payload = false;
    switch (w.type) {
    case WidgetType::text:
        payload = w.textWidget.has_value();
        break;
    case WidgetType::image:
        payload = w.imageWidget.has_value();
        break;
    case WidgetType::shape:
        payload = w.shapeWidget.has_value();
        break;
    case WidgetType::video:
        payload = w.videoWidget.has_value();
        break;
    case WidgetType::borderGroup:
        return QStringLiteral("a selection box is not an element");
    }
    if (!payload)
        return QStringLiteral("no payload for type %1").arg(QLatin1String(json::enumName(w.type)));
    // Corners are optional, but a given list needs at least four points; more are accepted, and
    // each one must be a pair.
    if (w.cornerPoint) {
        if (w.cornerPoint->size() < 4)
            return QStringLiteral("cornerPoint: fewer than 4 points");
        for (const auto& p : *w.cornerPoint)
            if (!isPair(p))
                return QStringLiteral("cornerPoint: a point is not [x, y]");
    }
    // Tested by presence, not by type, so an extra video payload on a text element must be well
    // formed too.
    if (w.videoWidget && (!isPair(w.videoWidget->cacheMinCrop) || !isPair(w.videoWidget->cacheMaxCrop)))
        return QStringLiteral("videoWidget: crop corners are not [x, y]");
    if (w.shapeWidget && w.shapeWidget->centerSlice && w.shapeWidget->centerSlice->size() != 4)
        return QStringLiteral("shapeWidget.centerSlice: not 4 numbers");
    return {};
}

} // namespace

QString CardDocumentReader::messageCorrupt() {
    return QStringLiteral("卡片数据已损坏，无法打开");
}
QString CardDocumentReader::messageTooLarge() {
    return QStringLiteral("卡片数据过大，无法打开");
}
QString CardDocumentReader::messageInvalid() {
    return QStringLiteral("卡片数据格式不正确，无法打开");
}

QString CardDocumentReader::validate(const CardTemplateEntity& doc) {
    // Both bounds are written as positive tests, so NaN fails them and infinity fails the upper
    // one. 100000 passes; 0 and 100000.5 do not.
    auto sizeOk = [](double v) { return v > 0 && v <= kMaxCanvasSize; };
    if (!sizeOk(doc.width) || !sizeOk(doc.height))
        return QStringLiteral("canvas size %1 x %2 out of range").arg(doc.width).arg(doc.height);
    for (std::size_t i = 0; i < doc.widgets.size(); ++i) {
        QString why = validateWidget(*doc.widgets[i]);
        // Stops at the first bad element and names its index from 0: a negative width in the third
        // gives "widgets[2]: negative size".
        if (!why.isEmpty())
            return QStringLiteral("widgets[%1]: ").arg(i) + why;
    }
    return {};
}

CardDocumentReader::Result<CardTemplateEntity> CardDocumentReader::readJson(const Json& j) {
    QString error;
    auto doc = CardTemplateEntity::fromJson(j, &error);
    if (!doc)
        return failure<CardTemplateEntity>(messageInvalid(), error);
    QString why = validate(*doc);
    if (!why.isEmpty())
        return failure<CardTemplateEntity>(messageInvalid(), why);
    Result<CardTemplateEntity> r;
    // Moved only after validate has read the document, since the move empties the source.
    r.value = std::move(doc);
    return r;
}

CardDocumentReader::Result<CardTemplateEntity> CardDocumentReader::read(const QByteArray& bytes) {
    QString message, detail;
    auto j = parseLimited(bytes, message, detail);
    if (!j)
        return failure<CardTemplateEntity>(message, detail);
    return readJson(*j);
}

CardDocumentReader::Result<CardEditDraft> CardDocumentReader::readDraft(const QByteArray& bytes) {
    QString message, detail;
    auto j = parseLimited(bytes, message, detail);
    if (!j)
        return failure<CardEditDraft>(message, detail);
    // The outer key must stay the same as the one writeDraft sets, or stored drafts no longer
    // open.
    const Json* map = json::find(*j, "object");
    if (!map)
        return failure<CardEditDraft>(messageInvalid(), QStringLiteral("object: required"));
    QString error;
    auto draft = CardEditDraft::fromJson(*map, &error);
    // The prefix completes the path begun in CardEditDraft::fromJson, giving for example
    // "object.pageType: expected 0, 1 or 2".
    if (!draft)
        return failure<CardEditDraft>(messageInvalid(), QStringLiteral("object.") + error);
    // Finds the card wherever the page type put it. structureData is optional in both detail
    // records, so a draft can parse well and still hold no card. The pointer aims into draft,
    // which must therefore not be moved before validate is done.
    const CardTemplateEntity* doc = draft->document ? &*draft->document
                                    : draft->templateDetail && draft->templateDetail->structureData
                                        ? &*draft->templateDetail->structureData
                                    : draft->spaceDetail && draft->spaceDetail->structureData
                                        ? &*draft->spaceDetail->structureData
                                        : nullptr;
    if (!doc)
        return failure<CardEditDraft>(messageInvalid(), QStringLiteral("object.data: no card"));
    QString why = validate(*doc);
    if (!why.isEmpty())
        return failure<CardEditDraft>(messageInvalid(), why);
    Result<CardEditDraft> r;
    r.value = std::move(draft);
    return r;
}

QByteArray CardDocumentReader::writeDraft(const CardEditDraft& draft) {
    Json j = Json::object();
    j["object"] = draft.toJson();
    return json::dump(j);
}
