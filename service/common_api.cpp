/*
 * Answers the client's settings, version and feedback calls, and prepares the group picture that
 * the settings refer to. settings and prepareSeedData share kOfficialGroupKey, so the picture has
 * to be seeded before the returned qr_url leads to an object. checkVersion compares the client's
 * version with the configured one, and addFeedback stores a row once the input and the user's
 * submission rate are accepted.
 */
#include "service/common_api.h"

#include "service/object_store.h"
#include "service/qr_image.h"
#include "service/service_app.h"

#include <QVersionNumber>

namespace mivora::service {

CommonApi::CommonApi(ServiceApp& app)
    : m_app(app) {
    using Access = ServiceApp::Access;
    using Verb = ServiceApp::Verb;

    const ServiceApp::Route<CommonApi> routes[] = {
        {Verb::Get, "/v1/settings", Access::Public, &CommonApi::settings},
        {Verb::Get, "/v1/versions/check", Access::Public, &CommonApi::checkVersion},
        {Verb::Post, "/v1/feedback", Access::User, &CommonApi::addFeedback},
    };
    app.install(*this, routes);
}

Json CommonApi::settings(ApiContext&) {
    Json data = Json::object();
    data["official_group"] =
        Json{{"name", "Mivora官方交流群"}, {"qr_url", m_app.origin() + kOfficialGroupKey}};
    data["cdn_domain"] = m_app.origin();
    return data;
}

Json CommonApi::checkVersion(ApiContext& ctx) {
    const auto current = ctx.query.value("versionNumber");
    if (!current || current->empty())
        throw ApiError::badRequest("缺少参数 versionNumber", Json{{"versionNumber", "必填"}});
    const QVersionNumber have = QVersionNumber::fromString(QString::fromStdString(*current));
    const QVersionNumber latest =
        QVersionNumber::fromString(QString::fromStdString(m_app.config().latestVersion));
    // fromString reads the leading numeric segments, so "1.2.0-beta" counts as 1.2.0, while text
    // that does not start with a number gives a null version and is refused.
    if (have.isNull())
        throw ApiError::badRequest("版本号格式不正确", Json{{"versionNumber", "形如 1.0.0"}});
    Json data = Json::object();
    // Segments are compared as numbers: 1.10.0 is newer than 1.9.0, which a text comparison would
    // order the other way round.
    data["isUpdate"] = latest > have;
    data["isForceUpdate"] = false;
    data["versionNumber"] = m_app.config().latestVersion;
    data["forceVersionNumber"] = "";
    data["versionRating"] = "normal";
    data["packageSize"] = 0;
    data["updateTime"] = "";
    data["updateContent"] = "";
    data["downloadLink"] = "";
    return data;
}

Json CommonApi::addFeedback(ApiContext& ctx) {
    const int64_t type = ctx.requireInt("type");
    const std::string content = ctx.requireString("content", 2000);
    const std::string contact = ctx.optionalString("contact", 500).value_or("");
    if (content.find_first_not_of(" \t\r\n") == std::string::npos)
        throw ApiError::badRequest("反馈内容不能为空", Json{{"content", "必填"}});
    // The limiter is keyed by user id and asked after the input checks, so a refused form does not
    // reach it.
    if (!m_feedback.take(std::to_string(ctx.userId), ctx.now))
        throw ApiError::tooMany("反馈提交过于频繁，请稍后再试");
    // The caller comes from the token; "contact" is only text the user typed.
    auto q = m_app.db().query(
        "INSERT INTO feedback (user_id, type, content, contact, created_at) VALUES (?, ?, ?, ?, ?)");
    q.bind(1, ctx.userId).bind(2, type).bind(3, content).bind(4, contact).bind(5, ctx.now);
    q.run();
    return Json(nullptr);
}

void CommonApi::prepareSeedData() {
    m_app.db().write([this] {
        // An existing picture is kept, so this can be called again without replacing it. It also
        // means that a changed QR text does not reach a store that already holds the key.
        if (m_app.store().exists(m_app.db(), kOfficialGroupKey))
            return;
        const std::string png = QrImage::png("Mivora官方交流群", 8);
        m_app.store().putBytes(m_app.db(), kOfficialGroupKey, png, "image/png", 0, ServiceApp::nowSeconds());
    });
}

} // namespace mivora::service
