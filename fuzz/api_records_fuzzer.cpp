// Any bytes as a reply of the catalogue, space, tool and community areas: the strict readers must
// not crash, and whatever reads must write back and read again to the same JSON.
#include "common/api/api_asset_provider.h"
#include "common/api/rest_readers.h"
#include "model/tool/extract_result.h"
#include "model/tool/image_to_text_entity.h"
#include "model/tool/matting_image_entity.h"
#include "page/module/space/api/api_space_provider.h"
#include "page/tabbar/tabbar_community/model/moment_articles_entity.h"
#include "page/tabbar/tabbar_community/model/moment_post_info.h"
#include "page/tabbar/tabbar_community/model/notifies_entity.h"

#include <cstdlib>

namespace {
// Tries the same value twice, as a page of R and as a single R, since the input does not say which
// it is. The comparison is between the first and second writing, not with the input, which may
// hold fields that the record does not keep.
template <class R> void roundTrip(const Json& data) {
    auto page = PagingData<R>::fromJson(data, &rest::strictItem<R>);
    if (page.ok() && page.list) {
        for (const R& item : *page.list) {
            const Json once = item.toJson();
            // The record's own output must pass the same reader again; a refusal aborts just as a
            // difference does, and the fuzzer reports the abort as a crash.
            const auto again = R::tryFromJson(once);
            if (!again || again->toJson() != once)
                std::abort();
        }
    }
    if (auto one = rest::strictRecord<R>(data)) {
        const Json once = one->toJson();
        const auto again = R::tryFromJson(once);
        if (!again || again->toJson() != once)
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // fromRawData does not copy, so bytes is valid only while the fuzzer's buffer is, that is,
    // during this call.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    auto parsed = json::parse(bytes);
    // Input that is not JSON still does some work, as text for the path reader.
    if (!parsed.ok()) {
        (void)ApiAssetProvider::svgPathData(QString::fromUtf8(bytes));
        return 0;
    }
    const Json& j = *parsed.value;
    roundTrip<MomentPostInfo>(j);
    roundTrip<NotifiesEntity>(j);
    roundTrip<MomentArticlesEntity>(j);
    roundTrip<SpaceShareEntity>(j);
    roundTrip<SpaceCollectionsEntity>(j);
    roundTrip<ShareRelation>(j);
    roundTrip<MattingImageEntity>(j);
    roundTrip<ImageToTextEntity>(j);
    roundTrip<ExtractResult>(j);
    (void)rest::strictList<SpaceShareEntity>(j);
    // Only reading and writing are exercised here; the output is not compared.
    if (auto detail = ApiSpaceProvider::shareDetailFromJson(j))
        (void)detail->toJson();
    return 0;
}
