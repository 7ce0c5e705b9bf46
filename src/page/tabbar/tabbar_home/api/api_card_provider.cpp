/*
 * Carries out the card area's operations by awaiting CardRestClient and reducing each result to a
 * plain value. The template reads and the tag list go through the rest::take helpers, create and
 * update pass on the response envelope, and delete becomes a yes or no. The style, ratio and
 * colour tags are all getLabelTags with a fixed resource name.
 */
#include "page/tabbar/tabbar_home/api/api_card_provider.h"

#include "page/tabbar/tabbar_home/api/card_rest_client.h"

// Every field is written, even when empty or zero. updateTemplates sends this same body, so a
// caller changing one value must fill in the others too, or their defaults go out with it.
Json TemplateBody::toJson() const {
    Json body = Json::object();
    body["type"] = json::enumName(type);
    body["colorIds"] = colorIds;
    body["styleIds"] = styleIds;
    body["ratioIds"] = ratioIds;
    body["labelIds"] = labelIds;
    body["title"] = title;
    body["description"] = description;
    body["width"] = width;
    body["height"] = height;
    body["structureData"] = structureData.toJson();
    body["thumbnailUrl"] = thumbnailUrl;
    return body;
}

QCoro::Task<std::optional<PagingData<TemplateEntity>>> RestCardProvider::getTemplatesList(Json query) {
    auto r = co_await cardRequest().getTemplatesList(std::move(query));
    co_return rest::takeData(r);
}

QCoro::Task<std::optional<TemplateDetailEntity>> RestCardProvider::getTemplateDetail(qint64 id) {
    auto r = co_await cardRequest().getTemplate(id);
    co_return rest::takeData(r);
}

QCoro::Task<std::optional<BaseResp<Json>>> RestCardProvider::createTemplates(TemplateBody values) {
    auto r = co_await cardRequest().createTemplates(values.toJson());
    co_return r.resp;
}

QCoro::Task<std::optional<BaseResp<Json>>> RestCardProvider::updateTemplates(qint64 id, TemplateBody values) {
    auto r = co_await cardRequest().updateTemplates(id, values.toJson());
    co_return r.resp;
}

QCoro::Task<bool> RestCardProvider::deleteTemplates(std::vector<qint64> ids) {
    Json body = Json::object();
    body["ids"] = ids;
    auto r = co_await cardRequest().deleteTemplates(std::move(body));
    co_return rest::succeeded(r);
}

QCoro::Task<std::vector<TagEntity>> RestCardProvider::getLabelTags(QString resource) {
    Json query = Json::object();
    query["resource"] = resource;
    auto r = co_await cardRequest().getTagList(std::move(query), rest::silent());
    co_return rest::takeList(r);
}

QCoro::Task<std::vector<TagEntity>> RestCardProvider::getStyleTags() {
    // Hands on the task of getLabelTags without being a coroutine itself; the resource name is
    // passed by value, so it does not depend on this call's lifetime.
    return getLabelTags(QStringLiteral("template_style"));
}

QCoro::Task<std::vector<TagEntity>> RestCardProvider::getRatioTags() {
    return getLabelTags(QStringLiteral("template_ratio"));
}

QCoro::Task<std::vector<TagEntity>> RestCardProvider::getColorTags() {
    return getLabelTags(QStringLiteral("template_color"));
}
