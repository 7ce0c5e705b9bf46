/*
 * Posts the caller's body unchanged to one endpoint per tool and reads the reply with
 * strictRecord. Data that is not an object gives no record, so a half-read result never reaches
 * the provider.
 */
#pragma once
#include "common/api/rest_readers.h"
#include "model/tool/extract_result.h"
#include "model/tool/image_to_text_entity.h"
#include "model/tool/matting_image_entity.h"

// The tool area: background removal, text recognition and media extraction, run by the service.
class ToolRestClient : public RestClient {
public:
    using RestClient::RestClient;

    QCoro::Task<RestResult<MattingImageEntity>> matting(Json body) {
        return send<MattingImageEntity>({"POST", "/v1/tools/matting", {}, std::move(body)},
                                        &rest::strictRecord<MattingImageEntity>);
    }
    QCoro::Task<RestResult<ImageToTextEntity>> ocrImage(Json body) {
        return send<ImageToTextEntity>({"POST", "/v1/tools/ocr", {}, std::move(body)},
                                       &rest::strictRecord<ImageToTextEntity>);
    }
    QCoro::Task<RestResult<ExtractResult>> extractVideo(Json body) {
        return send<ExtractResult>({"POST", "/v1/tools/extract", {}, std::move(body)},
                                   &rest::strictRecord<ExtractResult>);
    }
};

// Call this for each request; a kept reference dangles once area() rebuilds the client for a new
// DioUtil.
inline ToolRestClient& toolRequest() {
    return RestClient::area<ToolRestClient>();
}
