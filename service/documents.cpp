/*
 * Serves two fixed HTML pages from memory through GET routes, with no file or database access. The
 * pages link to each other by path, so a changed route also needs the link in the other page
 * changed.
 */
#include "service/documents.h"

#include "service/http_server.h"

namespace mivora::service {

namespace {
const char* kPrivacy = R"html(<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>用户协议及隐私政策</title>
<style>body{font-family:sans-serif;margin:20px;color:#333;line-height:1.6}</style></head>
<body><h2>用户协议及隐私政策</h2>
<p>本服务为测试用的本地服务。我们只保存您为登录提供的手机号、昵称与头像，以及您在云空间中保存的作品与素材。</p>
<p>登录凭据仅保存在您电脑的系统凭据库中。您可以随时在应用中退出登录或注销账号。</p>
<p>更多说明请阅读 <a href="/terms.html">用户协议</a>。</p>
</body></html>
)html";

const char* kTerms = R"html(<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>用户协议</title>
<style>body{font-family:sans-serif;margin:20px;color:#333;line-height:1.6}</style></head>
<body><h2>用户协议</h2>
<p>您使用本应用制作的卡片、歌单与海报归您所有。请勿上传您无权使用的图片与视频。</p>
<p>注销账号后，账号下的作品与素材将被删除且不可恢复。</p>
<p>隐私相关内容见 <a href="/privacy.html">隐私政策</a>。</p>
</body></html>
)html";
} // namespace

// Call before listen(), because the event loop walks the route list without a lock. The handlers
// capture nothing, and each answer gets its own copy of the text.
void registerDocuments(HttpServer& server) {
    server.Get("/privacy.html", [](const HttpRequest&, HttpResponse& res) {
        res.set_content(kPrivacy, "text/html; charset=utf-8");
    });
    server.Get("/terms.html", [](const HttpRequest&, HttpResponse& res) {
        res.set_content(kTerms, "text/html; charset=utf-8");
    });
}

} // namespace mivora::service
