// Any bytes as a REST reply: the envelope, a page of assets and a user must read without a crash,
// and whatever reads must write back and read again to the same JSON.
#include "common/utils/json_util.h"
#include "model/asset/assets_entity.h"
#include "model/common/base_resp.h"
#include "model/common/paging_data.h"
#include "model/user/user_model_entity.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    auto parsed = json::parse(bytes);
    if (!parsed.ok())
        return 0;
    const Json& j = *parsed.value;
    auto page = BaseResp<PagingData<AssetsEntity>>::fromJson(
        j,
        PagingData<AssetsEntity>::reader([](const Json& item) { return AssetsEntity::tryFromJson(item); }));
    if (page.ok() && page.data && page.data->list) {
        for (const AssetsEntity& a : *page.data->list) {
            const Json once = a.toJson();
            if (AssetsEntity::fromJson(once).toJson() != once)
                std::abort();
        }
    }
    auto user =
        BaseResp<UserModelEntity>::fromJson(j, [](const Json& d) { return UserModelEntity::fromJson(d); });
    if (user.ok() && user.data) {
        const Json once = user.data->toJson();
        if (UserModelEntity::fromJson(once).toJson() != once)
            std::abort();
    }
    (void)json::dump(j);
    return 0;
}
