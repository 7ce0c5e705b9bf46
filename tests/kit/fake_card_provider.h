/*
 * Stands in for the card provider by forwarding each overridden operation to the callable of the
 * same name in the public member on. A test calls install() first, keeps the returned reference
 * and works through on, while the code under test reaches the same object by looking up
 * ApiCardProvider in Get.
 */
#pragma once
// testkit::FakeCardProvider: the card area without the network; each operation is a FakeCall (fake_call.h).
#include "common/base/get.h"
#include "fake_call.h"
#include "page/tabbar/tabbar_home/api/api_card_provider.h"

#include <memory>

namespace testkit {

class FakeCardProvider final : public ApiCardProvider {
public:
    // A new fake, registered in the app scope in place of the REST provider.
    static FakeCardProvider& install() {
        auto fake = std::make_unique<FakeCardProvider>();
        // The reference is taken before the move, because the unique_ptr is null afterwards. It
        // owns nothing and is valid only as long as the registered object lives.
        FakeCardProvider& out = *fake;
        Get::put<ApiCardProvider>(std::move(fake), {}, &Get::appScope());
        return out;
    }

    // The callables sit in their own struct because a class cannot have a data member and a method
    // with the same name.
    struct {
        FakeCall<std::optional<PagingData<TemplateEntity>>(Json)> getTemplatesList;
        FakeCall<std::optional<TemplateDetailEntity>(qint64)> getTemplateDetail;
        FakeCall<std::optional<BaseResp<Json>>(TemplateBody)> createTemplates;
        FakeCall<std::optional<BaseResp<Json>>(qint64, TemplateBody)> updateTemplates;
        FakeCall<bool(std::vector<qint64>)> deleteTemplates;
        // The tag calls answer with a plain vector, so an empty one is the only way to say nothing
        // came back.
        FakeCall<std::vector<TagEntity>(QString)> getLabelTags;
        FakeCall<std::vector<TagEntity>()> getStyleTags;
        FakeCall<std::vector<TagEntity>()> getRatioTags;
        FakeCall<std::vector<TagEntity>()> getColorTags;
    } on;

    QCoro::Task<std::optional<PagingData<TemplateEntity>>> getTemplatesList(Json query) override {
        return on.getTemplatesList(std::move(query));
    }
    QCoro::Task<std::optional<TemplateDetailEntity>> getTemplateDetail(qint64 id) override {
        return on.getTemplateDetail(id);
    }
    QCoro::Task<std::optional<BaseResp<Json>>> createTemplates(TemplateBody values) override {
        return on.createTemplates(std::move(values));
    }
    QCoro::Task<std::optional<BaseResp<Json>>> updateTemplates(qint64 id, TemplateBody values) override {
        return on.updateTemplates(id, std::move(values));
    }
    QCoro::Task<bool> deleteTemplates(std::vector<qint64> ids) override {
        return on.deleteTemplates(std::move(ids));
    }
    QCoro::Task<std::vector<TagEntity>> getLabelTags(QString resource) override {
        return on.getLabelTags(std::move(resource));
    }
    QCoro::Task<std::vector<TagEntity>> getStyleTags() override { return on.getStyleTags(); }
    QCoro::Task<std::vector<TagEntity>> getRatioTags() override { return on.getRatioTags(); }
    QCoro::Task<std::vector<TagEntity>> getColorTags() override { return on.getColorTags(); }
};

} // namespace testkit
