/*
 * Each call sends the caller's body through the shared tool client and moves the record out of the
 * reply, so a failed request and a reply without data both end as nullopt.
 */
#include "common/api/api_tool_provider.h"

#include "common/api/tool_rest_client.h"

QCoro::Task<std::optional<MattingImageEntity>> RestToolProvider::matting(Json body) {
    auto r = co_await toolRequest().matting(std::move(body));
    co_return rest::takeData(r);
}

QCoro::Task<std::optional<ImageToTextEntity>> RestToolProvider::ocrImage(Json body) {
    auto r = co_await toolRequest().ocrImage(std::move(body));
    co_return rest::takeData(r);
}

QCoro::Task<std::optional<ExtractResult>> RestToolProvider::extractVideo(Json body) {
    auto r = co_await toolRequest().extractVideo(std::move(body));
    co_return rest::takeData(r);
}
