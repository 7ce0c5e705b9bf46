#pragma once
#include "model/tool/extract_result.h"
#include "model/tool/image_to_text_entity.h"
#include "model/tool/matting_image_entity.h"

#include <QCoro/QCoroTask>

// The tool area's operations. Each body is the caller's map: {"fileUrl": key} for matting and OCR,
// {"resource": "extract_video", "content": link text} for extraction. Failures give nullopt.
class ApiToolProvider {
public:
    QCoro::Task<std::optional<MattingImageEntity>> matting(Json body);
    QCoro::Task<std::optional<ImageToTextEntity>> ocrImage(Json body);
    QCoro::Task<std::optional<ExtractResult>> extractVideo(Json body);
};
