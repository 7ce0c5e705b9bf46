#pragma once
// The agreement documents the app shows in its web view: "/privacy.html" and "/terms.html".
namespace httplib {
class Server;
}

namespace mivora::service {
void registerDocuments(httplib::Server& server);
}
