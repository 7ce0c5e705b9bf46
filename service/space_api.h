#pragma once
#include "service/api_error.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace mivora::service {

class ServiceApp;
struct ApiContext;
struct Paging;

// The user's cloud space: saved works, uploaded assets, groups, quotas, statistics and share
// codes. Every id a request names is checked against the caller; another user's id reads as
// "not found" so that ids reveal nothing.
class SpaceApi {
public:
    explicit SpaceApi(ServiceApp& app);

    static constexpr int64_t kAssetLimitCount = 10000;
    static constexpr int64_t kTemplateLimitSize = int64_t(1) << 30;
    static constexpr int64_t kMaxGroupsPerKind = 100;
    static constexpr int64_t kMaxSharesPerItem = 50;
    static constexpr int kMaxWrongCodes = 30; // per user and window
    static constexpr int64_t kWrongCodeWindow = 600;

private:
    // Routes: saved works.
    Json listWorks(ApiContext& ctx);
    Json workStats(ApiContext& ctx);
    Json globalWorkStats(ApiContext& ctx);
    Json globalWorkPreview(ApiContext& ctx);
    Json workDetail(ApiContext& ctx);
    Json createWork(ApiContext& ctx);
    Json updateWork(ApiContext& ctx);
    Json deleteWorks(ApiContext& ctx);
    Json moveWorks(ApiContext& ctx);
    // Assets; measureAsset runs on a reader before createAsset.
    Json listAssets(ApiContext& ctx);
    Json assetStats(ApiContext& ctx);
    Json measureAsset(ApiContext& ctx);
    Json createAsset(ApiContext& ctx);
    Json updateAsset(ApiContext& ctx);
    Json deleteAssets(ApiContext& ctx);
    Json moveAssets(ApiContext& ctx);
    // Groups.
    Json listGroups(ApiContext& ctx);
    Json createGroup(ApiContext& ctx);
    Json sortGroups(ApiContext& ctx);
    Json updateGroup(ApiContext& ctx);
    Json deleteGroups(ApiContext& ctx);
    // Share codes.
    Json listShares(ApiContext& ctx);
    Json createShare(ApiContext& ctx);
    Json deleteShares(ApiContext& ctx);
    Json previewShare(ApiContext& ctx);
    Json saveShare(ApiContext& ctx);

    struct Share {
        int64_t id, owner, relationId;
        std::string type;
    };
    // The shared item must be the caller's own; throws otherwise.
    void checkShareItem(const ApiContext& ctx, const std::string& type, int64_t relationId);
    // A live share by its code; wrong codes are counted so codes cannot be guessed in bulk.
    Share findShare(const ApiContext& ctx, const std::string& typed);

    // The caller's group of that kind; -1 (no group) passes. Throws 404 otherwise.
    void checkGroup(const ApiContext& ctx, int64_t collectionId, const std::string& kind);
    // A storage key the caller may reference: empty, or one of the caller's own upload keys.
    void checkOwnKey(const ApiContext& ctx, const std::string& key, const char* field);
    Json workJson(int64_t id, bool detail);
    // One page of works in list form (no document), in the order of ids.
    Json worksPage(const Paging& paging, const std::vector<int64_t>& ids, int64_t total);
    // The type of one of the caller's assets; throws 404 when it is not the caller's.
    std::string ownAssetType(const ApiContext& ctx, int64_t id);
    Json assetJson(int64_t id);
    Json groupJson(int64_t id);
    Json shareJson(int64_t id);
    void checkTemplateQuota(int64_t userId, int64_t addBytes);
    // Room for one more asset of that stored file (size bytes) in the user's space.
    void checkAssetQuota(int64_t userId, const std::string& key, int64_t size);
    void countWrongCode(int64_t userId, int64_t now); // m_wrongMutex held

    ServiceApp& m_app;
    std::mutex m_wrongMutex;
    std::map<int64_t, std::pair<int64_t, int>> m_wrongCodes; // user -> (window start, count)
};

} // namespace mivora::service
