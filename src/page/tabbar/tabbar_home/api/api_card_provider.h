#pragma once
#include "model/asset/tag_entity.h"
#include "model/common/base_resp.h"
#include "model/common/paging_data.h"
#include "model/vuvorozo/card_template_entity.h"
#include "model/vuvorozo/template_detail_entity.h"
#include "model/vuvorozo/template_entity.h"

#include <QCoro/QCoroTask>

class RestCardProvider;

// The values of a template as the authoring editor saves it. A tag family without a choice is
// the list [0], as the editor builds it.
struct TemplateBody {
    TemplateType type = TemplateType::card;
    std::vector<qint64> colorIds;
    std::vector<qint64> styleIds;
    std::vector<qint64> ratioIds;
    std::vector<qint64> labelIds;
    QString title;
    QString description;
    double width = 0;
    double height = 0;
    CardTemplateEntity structureData;
    QString thumbnailUrl; // "" when there is no cover

    Json toJson() const;
};

// The card area's operations; failures give empty results, never errors.
class ApiCardProvider {
public:
    using Rest = RestCardProvider;
    virtual ~ApiCardProvider() = default;

    virtual QCoro::Task<std::optional<PagingData<TemplateEntity>>> getTemplatesList(Json query) = 0;
    virtual QCoro::Task<std::optional<TemplateDetailEntity>> getTemplateDetail(qint64 id) = 0;
    // The whole envelope, so the caller can read the saved record from its raw data.
    virtual QCoro::Task<std::optional<BaseResp<Json>>> createTemplates(TemplateBody values) = 0;
    virtual QCoro::Task<std::optional<BaseResp<Json>>> updateTemplates(qint64 id, TemplateBody values) = 0;
    virtual QCoro::Task<bool> deleteTemplates(std::vector<qint64> ids) = 0;

    // Silent: a failure shows nothing and gives an empty list.
    virtual QCoro::Task<std::vector<TagEntity>> getLabelTags(QString resource) = 0;
    virtual QCoro::Task<std::vector<TagEntity>> getStyleTags() = 0;
    virtual QCoro::Task<std::vector<TagEntity>> getRatioTags() = 0;
    virtual QCoro::Task<std::vector<TagEntity>> getColorTags() = 0;
};

// The operations as the REST service answers them.
class RestCardProvider : public ApiCardProvider {
public:
    QCoro::Task<std::optional<PagingData<TemplateEntity>>> getTemplatesList(Json query) override;
    QCoro::Task<std::optional<TemplateDetailEntity>> getTemplateDetail(qint64 id) override;
    QCoro::Task<std::optional<BaseResp<Json>>> createTemplates(TemplateBody values) override;
    QCoro::Task<std::optional<BaseResp<Json>>> updateTemplates(qint64 id, TemplateBody values) override;
    QCoro::Task<bool> deleteTemplates(std::vector<qint64> ids) override;
    QCoro::Task<std::vector<TagEntity>> getLabelTags(QString resource) override;
    QCoro::Task<std::vector<TagEntity>> getStyleTags() override;
    QCoro::Task<std::vector<TagEntity>> getRatioTags() override;
    QCoro::Task<std::vector<TagEntity>> getColorTags() override;
};
