#pragma once
// The agreement documents the app shows in its web view: "/privacy.html" and "/terms.html".
namespace mivora::service {
class HttpServer;
void registerDocuments(HttpServer& server);
} // namespace mivora::service
