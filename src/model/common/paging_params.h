#pragma once
#include "common/utils/json_util.h"

// The paging request of list calls, sent as query parameters. offset is the page index from 1.
struct PagingParams {
    qint64 offset = 1;
    qint64 limit = 10;

    template <class V> void visit(V& v) {
        v("offset", offset);
        v("limit", limit);
    }

    static PagingParams create(qint64 offset) {
        PagingParams p;
        p.offset = offset;
        return p;
    }
    static PagingParams fromJson(const Json& j) { return json::readRecord<PagingParams>(j); }
    Json toJson() const { return json::writeRecord(*this); }
};
