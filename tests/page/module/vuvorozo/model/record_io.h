/*
 * Turns a record name and JSON text into the record's written form or an error. readAndWrite()
 * parses the text and picks the type, and roundTrip() does the reading and writing through that
 * type's fromJson() and toJson().
 */
#pragma once
// Reads a record of the card family by name and writes it back, so tables can name the record.
#include "model/vuvorozo/card_template_entity.h"
#include "model/vuvorozo/space_detail_entity.h"
#include "model/vuvorozo/space_entity.h"
#include "model/vuvorozo/stats_entity.h"
#include "model/vuvorozo/template_detail_entity.h"
#include "model/vuvorozo/template_entity.h"

namespace record_io {

// An empty written means the read failed, and error then tells why.
struct Outcome {
    std::optional<Json> written;
    QString error;
};

template <class T> Outcome roundTrip(const Json& j) {
    Outcome o;
    if (auto r = T::fromJson(j, &o.error))
        o.written = r->toJson();
    return o;
}

// A record becomes usable in the tables only once it has a branch here; the name must match
// exactly.
inline Outcome readAndWrite(const QString& record, const QByteArray& text) {
    auto parsed = json::parse(text);
    // The prefix separates a mistake in the test's own text from a record that refuses valid JSON.
    if (!parsed.ok())
        return {std::nullopt, QStringLiteral("bad test json: ") + parsed.error};
    const Json& j = *parsed.value;
    if (record == "CardTemplateEntity")
        return roundTrip<CardTemplateEntity>(j);
    if (record == "Widgets")
        return roundTrip<Widgets>(j);
    if (record == "TextArea")
        return roundTrip<TextArea>(j);
    if (record == "TextWidget")
        return roundTrip<TextWidget>(j);
    if (record == "FontShadow")
        return roundTrip<FontShadow>(j);
    if (record == "ImageWidget")
        return roundTrip<ImageWidget>(j);
    if (record == "ImageShadow")
        return roundTrip<ImageShadow>(j);
    if (record == "ShapeWidget")
        return roundTrip<ShapeWidget>(j);
    if (record == "VideoWidget")
        return roundTrip<VideoWidget>(j);
    if (record == "TemplateDetailEntity")
        return roundTrip<TemplateDetailEntity>(j);
    if (record == "TemplateEntity")
        return roundTrip<TemplateEntity>(j);
    if (record == "SpaceDetailEntity")
        return roundTrip<SpaceDetailEntity>(j);
    if (record == "SpaceEntity")
        return roundTrip<SpaceEntity>(j);
    if (record == "StatsEntity")
        return roundTrip<StatsEntity>(j);
    // Reported as an error, so a misspelt name cannot pass for a successful read.
    return {std::nullopt, QStringLiteral("unknown record ") + record};
}

} // namespace record_io
