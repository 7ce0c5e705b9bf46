#pragma once
// testkit::FakeToolProvider: the tool area without the network; each operation is a FakeCall (fake_call.h).
#include "common/api/api_tool_provider.h"
#include "common/base/get.h"
#include "fake_call.h"

#include <memory>

namespace testkit {

class FakeToolProvider final : public ApiToolProvider {
public:
    // A new fake, registered in the app scope in place of the REST provider.
    static FakeToolProvider& install() {
        auto fake = std::make_unique<FakeToolProvider>();
        FakeToolProvider& out = *fake;
        Get::put<ApiToolProvider>(std::move(fake), {}, &Get::appScope());
        return out;
    }
    // The fake a lookup finds, a new one installed when the tool area has none yet (or the REST one).
    static FakeToolProvider& installed() {
        if (auto* found = dynamic_cast<FakeToolProvider*>(Get::find<ApiToolProvider>()))
            return *found;
        return install();
    }

    struct {
        FakeCall<std::optional<MattingImageEntity>(Json)> matting;
        FakeCall<std::optional<ImageToTextEntity>(Json)> ocrImage;
        FakeCall<std::optional<ExtractResult>(Json)> extractVideo;
    } on;

    QCoro::Task<std::optional<MattingImageEntity>> matting(Json body) override {
        return on.matting(std::move(body));
    }
    QCoro::Task<std::optional<ImageToTextEntity>> ocrImage(Json body) override {
        return on.ocrImage(std::move(body));
    }
    QCoro::Task<std::optional<ExtractResult>> extractVideo(Json body) override {
        return on.extractVideo(std::move(body));
    }
};

} // namespace testkit
