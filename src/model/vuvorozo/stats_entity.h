/*
 * Carries the number of items and the space they take, per kind, between JSON and the program
 * through visit().
 */
#pragma once
#include "common/utils/json_util.h"
#include <optional>

// Space statistics of one user; sizes in bytes. The page shows null as 0.
struct StatsEntity {
    // Counts and sizes are separate optionals, so one may be null while its partner has a value;
    // test each before use.
    std::optional<qint64> templateCount;
    std::optional<qint64> templateSize;
    std::optional<qint64> cardCount;
    std::optional<qint64> cardSize;
    std::optional<qint64> songCount;
    std::optional<qint64> songSize;
    std::optional<qint64> posterCount;
    std::optional<qint64> posterSize;

    template <class V> void visit(V& v) {
        v("templateCount", templateCount);
        v("templateSize", templateSize);
        v("cardCount", cardCount);
        v("cardSize", cardSize);
        v("songCount", songCount);
        v("songSize", songSize);
        v("posterCount", posterCount);
        v("posterSize", posterSize);
    }

    static std::optional<StatsEntity> fromJson(const Json& j, QString* error = nullptr);
    Json toJson() const;
};
