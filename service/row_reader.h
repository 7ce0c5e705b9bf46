#pragma once
#include "service/api_error.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace mivora::service {

class Query;

// A JSON object built key by key, in order. Keys must be distinct: they are appended, not looked up
// (ordered_json otherwise looks every key up in its list of members).
class Members {
public:
    explicit Members(size_t keys = 8);
    Members& add(const char* key, Json value);
    Json take() { return std::move(m_json); }

protected:
    Json m_json;
};

// Builds a JSON object from one row, key by key in the order written: each line names the column it
// reads and the key it writes, so a reader never counts positions in a long SELECT. Columns are found
// by name (the alias or the bare column name; names must be distinct in the SELECT), looked for from
// the one after the last read, so a reader that follows the SELECT's order finds each at once.
class RowReader : public Members {
public:
    explicit RowReader(const Query& q, size_t keys = 8);

    RowReader& integer(const char* column, const char* key);
    RowReader& text(const char* column, const char* key);
    RowReader& real(const char* column, const char* key);
    RowReader& flag(const char* column, const char* key);        // nonzero as true/false
    RowReader& time(const char* column, const char* key);        // seconds as "yyyy-MM-dd HH:mm:ss"
    RowReader& intOrNull(const char* column, const char* key);   // NULL as null
    RowReader& realOrNull(const char* column, const char* key);  // NULL as null
    RowReader& roundOrNull(const char* column, const char* key); // a REAL rounded to an integer
    RowReader& stored(const char* column, const char* key);      // stored JSON text; null when broken
    // A key whose value is no column of the row (a constant, or one the caller works out).
    RowReader& add(const char* key, Json value) {
        Members::add(key, std::move(value));
        return *this;
    }

    // A column's value, for keys the caller works out.
    int64_t integerOf(const char* column);
    std::string textOf(const char* column);
    bool isNull(const char* column);

private:
    int at(const char* column);

    const Query& m_q;
    int m_next = 0;
};

} // namespace mivora::service
