#pragma once
// testkit::FakeCommonProvider: the common area without the network; each operation is a FakeCall
// (fake_call.h).
#include "common/api/api_common_provider.h"
#include "common/base/get.h"
#include "fake_call.h"

#include <memory>

namespace testkit {

class FakeCommonProvider final : public ApiCommonProvider {
public:
    // A new fake, registered in the app scope in place of the REST provider.
    static FakeCommonProvider& install() {
        auto fake = std::make_unique<FakeCommonProvider>();
        FakeCommonProvider& out = *fake;
        Get::put<ApiCommonProvider>(std::move(fake), {}, &Get::appScope());
        return out;
    }

    struct {
        FakeCall<std::optional<SettingConfig>()> getSettings;
        FakeCall<void(bool)> getAppVersion;
        FakeCall<std::optional<Json>(QString)> cosDirectSign;
        FakeCall<bool(Json)> feedback;
        FakeCall<bool(qint64)> favorites;
        FakeCall<bool(qint64)> unFavorites;
    } on;

    QCoro::Task<std::optional<SettingConfig>> getSettings() override { return on.getSettings(); }
    QCoro::Task<void> getAppVersion(bool showToast) override { return on.getAppVersion(showToast); }
    QCoro::Task<std::optional<Json>> cosDirectSign(QString path) override {
        return on.cosDirectSign(std::move(path));
    }
    QCoro::Task<bool> feedback(Json params) override { return on.feedback(std::move(params)); }
    QCoro::Task<bool> favorites(qint64 templateId) override { return on.favorites(templateId); }
    QCoro::Task<bool> unFavorites(qint64 templateId) override { return on.unFavorites(templateId); }
};

} // namespace testkit
