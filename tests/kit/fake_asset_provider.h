/*
 * Lets a test answer the asset requests itself. The test calls install(), keeps the reference it
 * returns and sets replies through `on`; each override then hands its arguments to the FakeCall of
 * the same name, which records them and produces the task. A reply has to be set before the
 * request is made, because a call picks its answer on entry.
 */
#pragma once
// testkit::FakeAssetProvider: the asset area without the network; each operation is a FakeCall (fake_call.h).
#include "common/api/api_asset_provider.h"
#include "common/base/get.h"
#include "fake_call.h"

#include <memory>

namespace testkit {

class FakeAssetProvider final : public ApiAssetProvider {
public:
    // A new fake, registered in the app scope in place of the REST provider.
    static FakeAssetProvider& install() {
        auto fake = std::make_unique<FakeAssetProvider>();
        // Taken before the move below, which leaves fake null. The reference stays valid only as
        // long as the new owner keeps the object.
        FakeAssetProvider& out = *fake;
        Get::put<ApiAssetProvider>(std::move(fake), {}, &Get::appScope());
        return out;
    }

    // A class can't have a data member and a method of the same name, so the FakeCalls sit in a
    // struct of their own.
    struct {
        FakeCall<std::optional<PagingData<FontEntity>>(Json)> getFontNewList;
        FakeCall<std::optional<PagingData<AssetsEntity>>(Json)> getAssetMaskList;
        FakeCall<std::optional<PagingData<AssetsEntity>>(Json)> getAssetTextureList;
        FakeCall<std::optional<PagingData<AssetsEntity>>(Json)> getAssetPresetTextEffects;
        FakeCall<std::optional<PagingData<SourceEntity>>(Json)> getMaterialsList;
        FakeCall<std::optional<PagingData<SourceCollectionsEntity>>(Json)> getMaterialCollectionsList;
        FakeCall<std::optional<QStringList>(QString)> pngToSvg;
        // The tag lists have no optional around them: an unset reply and returns() with an empty
        // vector look the same to the caller, while the paged lists above give nullopt when unset.
        FakeCall<std::vector<TagEntity>()> getMaskTags;
        FakeCall<std::vector<TagEntity>()> getMaterialTags;
        FakeCall<std::vector<TagEntity>()> getFontTags;
        FakeCall<std::vector<TagEntity>()> getPresetTextEffectTags;
        FakeCall<std::vector<TagEntity>()> getTextureTags;
    } on;

    // The overrides are not coroutines themselves but return the FakeCall's task. QCoro starts it
    // at once, so the query is in calls before the caller awaits, even while the gate is closed.
    QCoro::Task<std::optional<PagingData<FontEntity>>> getFontNewList(Json query) override {
        return on.getFontNewList(std::move(query));
    }
    QCoro::Task<std::optional<PagingData<AssetsEntity>>> getAssetMaskList(Json query) override {
        return on.getAssetMaskList(std::move(query));
    }
    QCoro::Task<std::optional<PagingData<AssetsEntity>>> getAssetTextureList(Json query) override {
        return on.getAssetTextureList(std::move(query));
    }
    QCoro::Task<std::optional<PagingData<AssetsEntity>>> getAssetPresetTextEffects(Json query) override {
        return on.getAssetPresetTextEffects(std::move(query));
    }
    QCoro::Task<std::optional<PagingData<SourceEntity>>> getMaterialsList(Json query) override {
        return on.getMaterialsList(std::move(query));
    }
    QCoro::Task<std::optional<PagingData<SourceCollectionsEntity>>>
    getMaterialCollectionsList(Json query) override {
        return on.getMaterialCollectionsList(std::move(query));
    }
    QCoro::Task<std::optional<QStringList>> pngToSvg(QString imageUrl) override {
        return on.pngToSvg(std::move(imageUrl));
    }
    QCoro::Task<std::vector<TagEntity>> getMaskTags() override { return on.getMaskTags(); }
    QCoro::Task<std::vector<TagEntity>> getMaterialTags() override { return on.getMaterialTags(); }
    QCoro::Task<std::vector<TagEntity>> getFontTags() override { return on.getFontTags(); }
    QCoro::Task<std::vector<TagEntity>> getPresetTextEffectTags() override {
        return on.getPresetTextEffectTags();
    }
    QCoro::Task<std::vector<TagEntity>> getTextureTags() override { return on.getTextureTags(); }
};

} // namespace testkit
