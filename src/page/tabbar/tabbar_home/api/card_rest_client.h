/*
 * Maps each card area operation to one HTTP request and the reader that turns its answer into a
 * typed result. A request lists method, path, query, body and extra settings by position, so an
 * unused slot before a used one is filled with {}. Reads use the strict readers, while writes use
 * rest::raw and leave the data as Json for the caller to interpret.
 */
#pragma once
#include "common/api/rest_readers.h"
#include "model/asset/tag_entity.h"
#include "model/vuvorozo/template_detail_entity.h"
#include "model/vuvorozo/template_entity.h"

// The card area: the template catalogue, template authoring and the template tag families.
class CardRestClient : public RestClient {
public:
    using RestClient::RestClient;

    // Null query values go out as bare keys.
    QCoro::Task<RestResult<PagingData<TemplateEntity>>> getTemplatesList(Json query) {
        return send<PagingData<TemplateEntity>>({"GET", "/v1/templates", std::move(query)},
                                                rest::strictPage<TemplateEntity>());
    }
    QCoro::Task<RestResult<TemplateDetailEntity>> getTemplate(qint64 id) {
        return send<TemplateDetailEntity>({"GET", "/v1/templates/" + segment(id)},
                                          &rest::strictRecord<TemplateDetailEntity>);
    }
    QCoro::Task<RestResult<Json>> createTemplates(Json body) {
        return send<Json>({"POST", "/v1/templates", {}, std::move(body)}, &rest::raw);
    }
    QCoro::Task<RestResult<Json>> updateTemplates(qint64 id, Json body) {
        return send<Json>({"PATCH", "/v1/templates/" + segment(id), {}, std::move(body)}, &rest::raw);
    }
    // The ids travel in the body rather than the path, so one request can remove several
    // templates.
    QCoro::Task<RestResult<Json>> deleteTemplates(Json body) {
        return send<Json>({"DELETE", "/v1/templates", {}, std::move(body)}, &rest::raw);
    }
    // extra holds settings for this one request; RestCardProvider passes rest::silent() through
    // it.
    QCoro::Task<RestResult<std::vector<TagEntity>>> getTagList(Json query, Json extra) {
        return send<std::vector<TagEntity>>({"GET", "/v1/tags", std::move(query), {}, std::move(extra)},
                                            &rest::strictList<TagEntity>);
    }
};

inline CardRestClient& cardRequest() {
    return RestClient::area<CardRestClient>();
}
