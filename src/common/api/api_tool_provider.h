#pragma once
#include "model/tool/extract_result.h"
#include "model/tool/image_to_text_entity.h"
#include "model/tool/matting_image_entity.h"

#include <QCoro/QCoroTask>

class RestToolProvider;

// The tool area's operations. Each body is the caller's map: {"fileUrl": key} for matting and OCR,
// {"resource": "extract_video", "content": link text} for extraction. Failures give nullopt.
class ApiToolProvider {
public:
    using Rest = RestToolProvider;
    virtual ~ApiToolProvider() = default;

    virtual QCoro::Task<std::optional<MattingImageEntity>> matting(Json body) = 0;
    virtual QCoro::Task<std::optional<ImageToTextEntity>> ocrImage(Json body) = 0;
    virtual QCoro::Task<std::optional<ExtractResult>> extractVideo(Json body) = 0;
};

// The operations as the REST service answers them.
class RestToolProvider : public ApiToolProvider {
public:
    QCoro::Task<std::optional<MattingImageEntity>> matting(Json body) override;
    QCoro::Task<std::optional<ImageToTextEntity>> ocrImage(Json body) override;
    QCoro::Task<std::optional<ExtractResult>> extractVideo(Json body) override;
};
