/*
 * Issues short-lived signatures for storage keys, takes uploads made with them, and serves the
 * stored objects back with range and image-view support. An upload passes through three stages:
 * sign writes a row keyed by the token's hash, startUpload checks that row and opens a temporary
 * file, and finishUpload puts the finished file in place and records it. The signature is spent
 * through two shared records, the in-memory claim set while a body arrives and the row's used flag
 * afterwards. Reads work from the file alone and touch neither.
 */
#include "service/storage_api.h"

#include "service/crypto_util.h"
#include "service/image_view.h"
#include "service/object_store.h"
#include "service/service_app.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <fcntl.h>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

namespace mivora::service {

namespace {
// Upload and Get share this wide pattern; startUpload narrows it with isUploadKey, while reads
// accept whatever names a regular file.
const char* kStoragePattern = R"(/(users|space|moment|system)/.+)";

// Closes the descriptor on every early return of serveObject. Setting fd to -1 hands it on without
// closing it.
struct FileHandle {
    int fd = -1;
    ~FileHandle() {
        if (fd >= 0)
            ::close(fd);
    }
};

// "bytes=a-b, c-, -n" as (first, last) pairs with -1 for an open side; false when malformed.
bool parseRanges(const std::string& header, std::vector<std::pair<int64_t, int64_t>>& out) {
    // The length cap is tested before the regex runs, which bounds the matching work. "bytes=0-99,
    // -5" yields (0, 99) and (-1, 5).
    static const std::regex whole(R"(^bytes=\s*(\d*-\d*(\s*,\s*\d*-\d*)*)\s*$)");
    static const std::regex one(R"((\d*)-(\d*))");
    std::smatch m;
    if (header.size() > 1024 || !std::regex_match(header, m, whole))
        return false;
    const std::string list = m[1].str();
    for (auto it = std::sregex_iterator(list.begin(), list.end(), one); it != std::sregex_iterator(); ++it) {
        const std::string a = (*it)[1].str(), b = (*it)[2].str();
        // A lone "-" fits the pattern because both digit runs may be empty, but it names no bytes.
        if (a.empty() && b.empty())
            return false;
        int64_t first = -1, last = -1;
        // Digits too large for int64_t make from_chars report an error, so an overflowing bound
        // counts as malformed instead of wrapping.
        if (!a.empty() && std::from_chars(a.data(), a.data() + a.size(), first).ec != std::errc())
            return false;
        if (!b.empty() && std::from_chars(b.data(), b.data() + b.size(), last).ec != std::errc())
            return false;
        if (first >= 0 && last >= 0 && first > last)
            return false;
        out.emplace_back(first, last);
    }
    return !out.empty();
}

// startUpload rebuilds this string and compares it whole with the header, so a change in spacing
// or field order makes signatures already handed out fail.
std::string authorizationValue(int64_t expiresAt, const std::string& signature) {
    return "MIVORA-HMAC-SHA256 Expires=" + std::to_string(expiresAt) + ", Signature=" + signature;
}
} // namespace

// The last path part is 1 to 19 digits, then 32 lowercase hex characters, then an optional
// extension of up to 8 letters or digits. The strict alphabet also keeps "..", further slashes and
// line breaks out of a key.
bool StorageApi::isUploadKey(const std::string& key) {
    static const std::regex re(
        R"(^/((users|space|moment)/[0-9a-f]{32}|system/template)/[0-9]{1,19}[0-9a-f]{32}(\.[A-Za-z0-9]{1,8})?$)");
    return key.size() < 256 && std::regex_match(key, re);
}

// Sets reason only when it returns false. The format is checked first, so the later tests can take
// the key apart by prefix alone.
bool StorageApi::mayWrite(const std::string& key, int64_t userId, bool admin, std::string& reason) {
    if (userId <= 0) {
        reason = "请先登录";
        return false;
    }
    if (!isUploadKey(key)) {
        reason = "存储路径格式不正确";
        return false;
    }
    const std::string uid = std::to_string(userId);
    static const std::regex tail(R"(^[0-9a-f]{32}(\.[A-Za-z0-9]{1,8})?$)");
    const std::string system = "/system/template/";
    if (key.rfind(system, 0) == 0) {
        const std::string rest = key.substr(system.size());
        // The fixed tail length keeps ids apart that share leading digits. For user 1, a name made
        // for user 12 leaves "2" plus 32 hex characters, which is 33 and fails the tail pattern.
        if (rest.rfind(uid, 0) != 0 || !std::regex_match(rest.substr(uid.size()), tail)) {
            reason = "无权上传到该路径";
            return false;
        }
        if (!admin) {
            reason = "仅管理员可上传模板素材";
            return false;
        }
        return true;
    }
    // The folder is the MD5 of the decimal id and the file name starts with the id itself; both
    // must belong to the caller.
    const std::string u = CryptoUtil::md5Hex(uid);
    for (const char* area : {"/users/", "/space/", "/moment/"}) {
        const std::string prefix = std::string(area) + u + "/" + uid;
        if (key.rfind(prefix, 0) == 0 && std::regex_match(key.substr(prefix.size()), tail))
            return true;
    }
    reason = "无权上传到该路径";
    return false;
}

// Binds method, key, expiry and token together, so changing one of them needs a new signature. The
// newlines keep the fields apart, as a valid key contains none.
std::string StorageApi::signatureOf(const std::string& key, int64_t expiresAt,
                                    const std::string& securityToken) const {
    return CryptoUtil::hmacSha256Hex(m_signKey,
                                     "PUT\n" + key + "\n" + std::to_string(expiresAt) + "\n" + securityToken);
}

// insert reports false when the hash is already present, so testing and taking the claim are one
// step under the lock.
bool StorageApi::claim(const std::string& tokenHash) {
    std::lock_guard lock(m_claimMutex);
    return m_claimed.insert(tokenHash).second;
}

void StorageApi::unclaim(const std::string& tokenHash) {
    std::lock_guard lock(m_claimMutex);
    m_claimed.erase(tokenHash);
}

void StorageApi::markUsed(const std::string& tokenHash) {
    auto q = m_app.db().query("UPDATE storage_signs SET used = 1 WHERE token_hash = ?");
    q.bind(1, tokenHash);
    q.run();
}

// Leaves out the key being written, since an overwrite replaces its old size. With 900 bytes
// stored, 100 of them under this key, the result is 800, and a new 150-byte version brings the
// user to 950.
int64_t StorageApi::storedBytes(int64_t userId, const std::string& key) {
    auto q =
        m_app.db().query("SELECT COALESCE(SUM(size), 0) FROM objects WHERE user_id = ? AND object_key != ? "
                         "AND object_key NOT LIKE '/system/%'");
    q.bind(1, userId).bind(2, key);
    return q.next() ? q.integer(0) : 0;
}

namespace {
const char* kQuotaFull = "素材空间不足，请删除不需要的素材后再上传";
}

// Runs on every way out of an upload, including one whose finish is never called. The temporary
// file is removed unless it was placed, and the claim is released last, after the finish paths
// have tried to mark the row used.
StorageApi::Upload::~Upload() {
    if (fd >= 0)
        ::close(fd);
    if (!placed)
        ::unlink(temp.c_str());
    api.unclaim(tokenHash);
}

void StorageApi::finishUpload(Upload& upload, HttpResponse& res, const UploadEnd& end, const std::string& key,
                              int64_t userId, int64_t now, int64_t maxBytes) {
    // A failed upload uses its signature up at once.
    auto fail = [&](int code, const std::string& message) {
        // An error while marking is swallowed so that the client still gets the answer about the
        // upload itself.
        try {
            m_app.db().write([&] { markUsed(upload.tokenHash); });
        } catch (const std::exception&) {
        }
        res.set_header("Connection", "close");
        sendEnvelope(res, 400, code, message);
    };
    // The limit was the smaller of maxBytes and the quota room, and the count tells which one was
    // hit. With maxBytes 100 and room 40, a count of 41 is reported as a full quota.
    if (end.how == UploadEnd::How::TooLarge)
        return fail(kCodeTooLarge, end.bytes > maxBytes ? "上传文件过大" : kQuotaFull);
    if (end.how == UploadEnd::How::WriteFailed)
        return fail(kCodeFailed, "服务暂时无法保存文件");
    if (end.how == UploadEnd::How::Gone)
        return fail(kCodeFailed, "上传内容不完整");
    // The content must reach the disk before the file takes the object's name; otherwise a crash
    // could leave the key pointing at incomplete data.
    if (::fdatasync(upload.fd) != 0)
        return fail(kCodeFailed, "服务暂时无法保存文件");
    ::close(upload.fd);
    // Keeps the destructor from closing the number again, which by then may belong to another open
    // file.
    upload.fd = -1;
    const int64_t size = end.bytes;
    try {
        // Uploads of one user may land side by side: the quota is checked again with the write.
        m_app.db().write([&] {
            // Filling the quota exactly is allowed here, whereas sign refuses once no room is
            // left.
            if (isCounted(key) && storedBytes(userId, key) + size > m_app.config().assetQuotaBytes)
                throw ApiError::badRequest(kQuotaFull);
            m_app.store().place(upload.temp, key);
            upload.placed = true;
            markUsed(upload.tokenHash);
            m_app.store().record(m_app.db(), key, ObjectStore::contentTypeFor(key), size, userId, now);
            // An overwrite of a registered asset is counted at its new size.
            auto assets = m_app.db().query("UPDATE space_assets SET file_size = ? WHERE file_url = ?");
            assets.bind(1, size).bind(2, key);
            assets.run();
        });
    } catch (const ApiError& e) {
        // Keeps the quota refusal's own code and text; the handler below would turn it into a
        // general storage failure.
        return fail(e.code, e.what());
    } catch (const std::exception&) {
        return fail(kCodeFailed, "服务暂时无法保存文件");
    }
    // The new directory entry needs its own sync. The signature is already marked used at this
    // point, so the answer is sent directly and not through fail.
    if (!m_app.store().syncFolderOf(key)) {
        sendEnvelope(res, 400, kCodeFailed, "服务暂时无法保存文件");
        return;
    }
    sendEnvelope(res, 200, kCodeOk, "成功");
}

// The routes capture this, so the object must live as long as the server can call them.
StorageApi::StorageApi(ServiceApp& app)
    : m_app(app)
    , m_signKey(app.subKey("storage")) {
    app.post("/v1/access/cos/direct_sign", ServiceApp::Access::User,
             [this](ApiContext& ctx) { return sign(ctx); });
    app.server().Upload(kStoragePattern,
                        [this](const HttpRequest& req, HttpResponse& res) { return startUpload(req, res); });
    app.server().Get(kStoragePattern,
                     [this](const HttpRequest& req, HttpResponse& res) { serveObject(req, res); });
}

Json StorageApi::sign(ApiContext& ctx) {
    const std::string key = ctx.requireString("resourcePath", 512);
    std::string reason;
    if (!mayWrite(key, ctx.userId, ctx.isAdmin(), reason))
        throw ApiError::forbidden(reason);
    // Every byte put counts against the user's space, registered as an asset or not.
    if (isCounted(key) && storedBytes(ctx.userId, key) >= m_app.config().assetQuotaBytes)
        throw ApiError::badRequest(kQuotaFull);
    const int64_t expiresAt = ctx.now + m_app.config().signLifetime;
    const std::string securityToken = CryptoUtil::randomHex(24);
    auto q = m_app.db().query(
        "INSERT INTO storage_signs (token_hash, user_id, object_key, expires_at) VALUES (?, ?, ?, ?)");
    // Only the token's hash is stored. The client gets the token itself once and must send it
    // back, since startUpload needs it to recompute the signature.
    q.bind(1, CryptoUtil::sha256Hex(securityToken)).bind(2, ctx.userId).bind(3, key).bind(4, expiresAt);
    q.run();
    // Old signatures go once a minute, not on every request: the scan grows with the table.
    if (ctx.now - m_lastPrune >= 60) {
        m_lastPrune = ctx.now;
        auto prune = m_app.db().query("DELETE FROM storage_signs WHERE expires_at < ?");
        // Rows stay for an hour past their expiry, so a late upload is told that its signature
        // expired and not that it is invalid.
        prune.bind(1, ctx.now - 3600);
        prune.run();
    }
    return Json{{"cosHost", m_app.hostPort()},
                {"authorization", authorizationValue(expiresAt, signatureOf(key, expiresAt, securityToken))},
                {"securityToken", securityToken}};
}

// Decides from the headers alone whether a body is accepted. On refusal the response is already
// filled in and an empty plan is returned.
UploadPlan StorageApi::startUpload(const HttpRequest& req, HttpResponse& res) {
    const std::string key = req.path;
    const std::string token = req.get_header_value("x-cos-security-token");
    const std::string authorization = req.get_header_value("Authorization");
    const int64_t now = ServiceApp::nowSeconds();
    // Refused before the body was read: the connection cannot carry another request.
    auto refuse = [&res](const std::string& message) {
        sendEnvelope(res, 403, kCodeForbidden, message);
        res.set_header("Connection", "close");
        return UploadPlan{};
    };
    if (!isUploadKey(key))
        return refuse("存储路径格式不正确");
    if (token.empty() || authorization.empty())
        return refuse("缺少上传签名");
    // The signature is checked on a reader and held by this upload while its body arrives; it is
    // marked used with the object's row, or at once when the upload fails. Two uploads with one
    // signature cannot both pass, and a request is answered after one write, not two.
    const std::string tokenHash = CryptoUtil::sha256Hex(token);
    int64_t userId = 0;
    // Keys that are not counted keep this value, so the later minimum leaves maxBytes as their
    // only limit.
    int64_t quotaRoom = INT64_MAX;
    std::string refusal;
    {
        auto session = m_app.db().read();
        auto q = m_app.db().query(
            "SELECT user_id, object_key, expires_at, used FROM storage_signs WHERE token_hash = ?");
        q.bind(1, tokenHash);
        if (!q.next()) {
            refusal = "上传签名无效";
        } else {
            userId = q.integer(0);
            const std::string signedKey = q.text(1);
            const int64_t expiresAt = q.integer(2);
            // Key and signature are compared before expiry and use, so only a holder of the right
            // signature learns which of those applies.
            if (signedKey != key ||
                !CryptoUtil::equalsConstantTime(
                    authorization, authorizationValue(expiresAt, signatureOf(key, expiresAt, token))))
                refusal = "上传签名无效";
            else if (now >= expiresAt)
                refusal = "上传签名已过期";
            else if (q.integer(3) != 0)
                refusal = "上传签名已使用";
        }
        // With a quota of 1000 and 900 stored elsewhere the room is 100; with 1100 stored it is 0
        // and not negative.
        if (refusal.empty() && isCounted(key))
            quotaRoom = std::max<int64_t>(0, m_app.config().assetQuotaBytes - storedBytes(userId, key));
    }
    // Claimed only after the other checks pass, so a refused request leaves no claim behind. From
    // here the Upload object's destructor releases it.
    if (refusal.empty() && !claim(tokenHash))
        refusal = "上传签名已使用";
    if (!refusal.empty())
        return refuse(refusal);

    // The body goes to a temporary file; it replaces the object only when complete. Bytes are
    // counted as they arrive, whatever the framing, so a chunked body meets the same limit.
    auto upload = std::make_shared<Upload>(*this, tokenHash, m_app.store().newTempPath(key));
    // O_EXCL makes the open fail if the name already exists, so two uploads never write into one
    // temporary file.
    upload->fd = ::open(upload->temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (upload->fd < 0) {
        m_app.db().write([&] { markUsed(tokenHash); });
        sendEnvelope(res, 400, kCodeFailed, "服务暂时无法保存文件");
        return UploadPlan{};
    }
    const int64_t maxBytes = m_app.config().maxUploadBytes;
    UploadPlan plan;
    // The plan only borrows the descriptor; Upload still owns and closes it.
    plan.fd = upload->fd;
    plan.limit = std::min(maxBytes, quotaRoom);
    // The captured shared pointer keeps Upload, and with it the claim and the temporary file,
    // alive until the plan is dropped.
    plan.finish = [this, upload, key, userId, now, maxBytes](HttpResponse& res, const UploadEnd& end) {
        finishUpload(*upload, res, end, key, userId, now, maxBytes);
    };
    return plan;
}

void StorageApi::serveObject(const HttpRequest& req, HttpResponse& res) {
    std::vector<std::pair<int64_t, int64_t>> ranges;
    if (req.has_header("Range") && !parseRanges(req.get_header_value("Range"), ranges)) {
        sendEnvelope(res, 416, 416, "请求的范围无效");
        return;
    }

    // Overwrites swap the whole file by a rename: the open handle keeps exactly one version,
    // and its size comes from the handle. The file stands for the object, so reads need no
    // database session (the row is written after the file is in place).
    auto file = std::make_shared<FileHandle>();
    file->fd = ::open(m_app.store().filePath(req.path).c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // A folder can be opened read-only too, so the regular-file test is what turns a folder path
    // into "not found".
    if (file->fd < 0 || ::fstat(file->fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        sendEnvelope(res, 404, kCodeNotFound, "文件不存在");
        return;
    }
    const auto query = QueryParams::fromTarget(req.target).rawQuery();
    if (ImageView::isImageViewQuery(query)) {
        // Device, inode, times and size together name this exact version, so an overwrite changes
        // the string even when the new file has the same size.
        const std::string version = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" +
                                    std::to_string(st.st_mtim.tv_sec) + "." +
                                    std::to_string(st.st_mtim.tv_nsec) + ":" + std::to_string(st.st_size);
        std::string error, bytes, type;
        // Each outcome returns, so an image view ignores Range, and FileHandle closes the source
        // file.
        switch (Thumbnailer::instance().make(file->fd, version, query, req.remote_addr, bytes, type, error)) {
        case Thumbnailer::Outcome::Ok:
            res.status = 200;
            res.set_content(std::move(bytes), type);
            return;
        case Thumbnailer::Outcome::Busy:
            res.set_header("Retry-After", "1");
            sendEnvelope(res, 400, kCodeTooMany, error);
            return;
        case Thumbnailer::Outcome::Refused:
            sendEnvelope(res, 400, kCodeBadRequest, error);
            return;
        }
    }

    // The type comes from the key's extension, never from what the uploader sent.
    const std::string contentType = ObjectStore::contentTypeFor(req.path);
    // An SVG can carry scripts; the sandbox policy stops them from running when the file is opened
    // as a page.
    if (contentType == "image/svg+xml")
        res.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; sandbox");
    const int64_t total = int64_t(st.st_size);
    int64_t begin = 0;
    int64_t length = total;
    res.set_header("Accept-Ranges", "bytes");
    if (ranges.size() == 1) {
        // (first, last) with -1 for an open side: "a-b", "a-", "-n"
        int64_t first = ranges[0].first, last = ranges[0].second;
        // For 2000 bytes, "-500" becomes 1500 to 1999 and "-5000" is clamped to the whole object.
        // "1500-" and "1500-9999" both end at 1999.
        if (first < 0 && last >= 0) {
            first = std::max<int64_t>(0, total - last);
            last = total - 1;
        } else if (last < 0 || last >= total) {
            last = total - 1;
        }
        // Also catches "-0", where first equals total, and every range on an empty object.
        if (first < 0 || first >= total || first > last) {
            res.set_header("Content-Range", "bytes */" + std::to_string(total));
            sendEnvelope(res, 416, 416, "请求的范围无效");
            return;
        }
        begin = first;
        // Both ends are inclusive: 0 to 99 is 100 bytes.
        length = last - first + 1;
        res.status = 206;
        res.set_header("Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" +
                                            std::to_string(total));
    } else {
        res.status = 200; // several ranges: the whole object is a valid answer too
    }
    // Reached only for an empty object, since an accepted range covers at least one byte.
    if (length == 0) {
        res.set_content(std::string(), contentType);
        return;
    }
    // The response takes over the descriptor, so it is cleared here to keep FileHandle from
    // closing it before the body is sent.
    res.set_file(file->fd, begin, length, contentType);
    file->fd = -1;
}

} // namespace mivora::service
