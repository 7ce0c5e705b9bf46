#pragma once
#include "service/api_error.h"
#include "service/query_params.h"

#include <cstdint>

namespace mivora::service {

// Paging as the client sends it: "offset" is the page index counted from 1, "limit" the page size.
struct Paging {
    int64_t page = 1;
    int64_t limit = 10;

    static constexpr int64_t kMaxLimit = 1000;

    // Absent or bare keys take the defaults; anything else that is not a positive integer is refused.
    static Paging fromQuery(const QueryParams& query);
    int64_t skip() const { return (page - 1) * limit; }
    // {"offset", "limit", "list", "total"}
    Json result(Json list, int64_t total) const;
};

} // namespace mivora::service
