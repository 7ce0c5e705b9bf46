#pragma once
#include "service/api_error.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_set>

namespace mivora::service {

class ServiceApp;
struct ApiContext;
struct HttpRequest;
struct HttpResponse;
struct UploadEnd;
struct UploadPlan;

// Object storage: upload signatures, signed PUT, GET with thumbnails and byte ranges.
class StorageApi {
public:
    explicit StorageApi(ServiceApp& app);

    // True when the caller may write this key: "/users|space|moment/{md5(uid)}/{uid}{md5}{.ext}"
    // for the caller's own id, "/system/template/{uid}{md5}{.ext}" for admins.
    static bool mayWrite(const std::string& key, int64_t userId, bool admin, std::string& reason);
    // The form of every uploadable key, whoever owns it.
    static bool isUploadKey(const std::string& key);

private:
    // Routes: an upload signature, the signed PUT and the GET of an object (thumbnails, ranges).
    Json sign(ApiContext& ctx);
    UploadPlan startUpload(const HttpRequest& req, HttpResponse& res);
    void serveObject(const HttpRequest& req, HttpResponse& res);

    std::string signatureOf(const std::string& key, int64_t expiresAt,
                            const std::string& securityToken) const;

    // Signatures of uploads under way: one upload at a time may hold a signature.
    bool claim(const std::string& tokenHash);
    void unclaim(const std::string& tokenHash);
    void markUsed(const std::string& tokenHash); // inside a write job
    // Bytes the user's objects hold, the one at key aside (an overwrite replaces it); inside a
    // database session. Template material of admins is not a user's space and counts nothing.
    int64_t storedBytes(int64_t userId, const std::string& key);
    static bool isCounted(const std::string& key) { return key.rfind("/system/", 0) != 0; }

    // An upload under way: its temporary file and its claim on the signature, given up when it ends.
    struct Upload {
        Upload(StorageApi& api, std::string tokenHash, std::string temp)
            : api(api)
            , tokenHash(std::move(tokenHash))
            , temp(std::move(temp)) {}
        ~Upload();
        StorageApi& api;
        const std::string tokenHash;
        const std::string temp;
        int fd = -1;
        bool placed = false;
    };
    void finishUpload(Upload& upload, HttpResponse& res, const UploadEnd& end, const std::string& key,
                      int64_t userId, int64_t now, int64_t maxBytes);

    ServiceApp& m_app;
    const std::string m_signKey; // derived once, not on every signature
    int64_t m_lastPrune = 0;     // on the database writer
    std::mutex m_claimMutex;
    std::unordered_set<std::string> m_claimed;
};

} // namespace mivora::service
