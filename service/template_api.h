#pragma once
#include "service/api_error.h"

#include <cstdint>
#include <string>

namespace mivora::service {

class ServiceApp;
struct ApiContext;

// The card area: tags, the template catalogue (reads for everyone, writes for admins) and the
// favourites that the catalogue's "我的收藏" switch filters by.
class TemplateApi {
public:
    explicit TemplateApi(ServiceApp& app);

    // Callers hold a database session (the writer for writes).
    static Json tagJson(ServiceApp& app, int64_t tagId);
    // The detail record of one template (21 keys), null when there is none.
    static Json detailJson(ServiceApp& app, int64_t templateId, int64_t viewerId);

    static constexpr size_t kMaxDocumentBytes = 4 * 1024 * 1024;
    // The JSON of a route that saves a document: the document and the fields around it.
    static constexpr size_t kDocumentBodyBytes = kMaxDocumentBytes + 64 * 1024;

private:
    // Routes.
    Json listTags(ApiContext& ctx);
    Json listTemplates(ApiContext& ctx);
    Json openTemplate(ApiContext& ctx);
    Json createTemplate(ApiContext& ctx);
    Json updateTemplate(ApiContext& ctx);
    Json deleteTemplates(ApiContext& ctx);
    Json addFavorite(ApiContext& ctx);
    Json removeFavorite(ApiContext& ctx);
    // The catalogue template a favourite names; throws when it is not there.
    int64_t favoriteTarget(const ApiContext& ctx);

    ServiceApp& m_app;
};

} // namespace mivora::service
