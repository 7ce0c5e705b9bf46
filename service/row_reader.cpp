/*
 * Turns one row of a query into a JSON object through chained calls. Each reading method asks at()
 * for the column's index, converts the value and hands it to add(), which appends it to m_json;
 * take() then moves the finished object out. The reader holds a reference to the query, so the
 * query must outlive it.
 */
#include "service/row_reader.h"

#include "service/account_store.h"
#include "service/database.h"
#include "service/record_util.h"

#include <cmath>

namespace mivora::service {

Members::Members(size_t keys)
    : m_json(Json::object()) {
    // Room for the expected keys, not a limit: more keys only cost a reallocation.
    m_json.get_ref<Json::object_t&>().reserve(keys);
}

Members& Members::add(const char* key, Json value) {
    m_json.get_ref<Json::object_t&>().emplace_back(key, std::move(value));
    return *this;
}

RowReader::RowReader(const Query& q, size_t keys)
    : Members(keys)
    , m_q(q) {}

int RowReader::at(const char* column) {
    const int index = m_q.column(column, m_next);
    // A misspelled column stops the read instead of yielding a null value.
    if (index < 0)
        throw DbError(std::string("no column ") + column + " in the row read");
    // After column 2 is read, the next search starts at 3.
    m_next = index + 1;
    return index;
}

RowReader& RowReader::integer(const char* column, const char* key) {
    return add(key, m_q.integer(at(column)));
}
RowReader& RowReader::text(const char* column, const char* key) {
    return add(key, m_q.text(at(column)));
}
RowReader& RowReader::real(const char* column, const char* key) {
    return add(key, m_q.real(at(column)));
}
RowReader& RowReader::flag(const char* column, const char* key) {
    return add(key, m_q.integer(at(column)) != 0);
}
RowReader& RowReader::time(const char* column, const char* key) {
    return add(key, AccountStore::timeText(m_q.integer(at(column))));
}
RowReader& RowReader::intOrNull(const char* column, const char* key) {
    // The index is kept because at() moves m_next; a second call would search from the following
    // column.
    const int i = at(column);
    return add(key, m_q.isNull(i) ? Json(nullptr) : Json(m_q.integer(i)));
}
RowReader& RowReader::realOrNull(const char* column, const char* key) {
    const int i = at(column);
    return add(key, m_q.isNull(i) ? Json(nullptr) : Json(m_q.real(i)));
}
RowReader& RowReader::roundOrNull(const char* column, const char* key) {
    const int i = at(column);
    // llround takes halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return add(key, m_q.isNull(i) ? Json(nullptr) : Json(int64_t(std::llround(m_q.real(i)))));
}
RowReader& RowReader::stored(const char* column, const char* key) {
    return add(key, record::parseStored(m_q.text(at(column))));
}

int64_t RowReader::integerOf(const char* column) {
    return m_q.integer(at(column));
}
std::string RowReader::textOf(const char* column) {
    return m_q.text(at(column));
}
bool RowReader::isNull(const char* column) {
    return m_q.isNull(at(column));
}

} // namespace mivora::service
