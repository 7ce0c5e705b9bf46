#include "service/object_store.h"

#include "service/crypto_util.h"
#include "service/database.h"

#include <QDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <regex>
#include <stdexcept>
#include <unistd.h>

namespace mivora::service {

bool ObjectStore::init(std::string& error) {
    if (!QDir().mkpath(QString::fromStdString(m_root + "/tmp"))) {
        error = "无法创建存储目录 " + m_root;
        return false;
    }
    // Leftovers of interrupted uploads.
    QDir tmp(QString::fromStdString(m_root + "/tmp"));
    for (const QString& name : tmp.entryList(QDir::Files))
        tmp.remove(name);
    QDir root(QString::fromStdString(m_root));
    for (const QString& sub : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QDir folder(root.filePath(sub));
        for (const QString& name : folder.entryList({QStringLiteral("*.tmp-*")}, QDir::Files))
            folder.remove(name);
    }
    return true;
}

std::string ObjectStore::filePath(const std::string& key) const {
    const std::string h = CryptoUtil::sha256Hex(key);
    return m_root + "/" + h.substr(0, 2) + "/" + h;
}

std::string ObjectStore::newTempPath(const std::string& key) const {
    // Beside the target: a rename within one folder does not take the file system's
    // cross-folder rename lock, which every upload would otherwise queue on.
    const std::string target = filePath(key);
    QDir().mkpath(QString::fromStdString(target.substr(0, target.rfind('/'))));
    return target + ".tmp-" + CryptoUtil::randomHex(8);
}

std::optional<ObjectStore::Meta> ObjectStore::find(Database& db, const std::string& key) {
    auto q = db.query("SELECT content_type, size FROM objects WHERE object_key = ?");
    q.bind(1, key);
    if (!q.next())
        return std::nullopt;
    return Meta{q.text(0), q.integer(1), filePath(key)};
}

namespace {
bool syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}
} // namespace

void ObjectStore::place(const std::string& tempPath, const std::string& key) {
    // A rename swaps the whole file at once: a reader that opened the old one keeps it whole.
    const std::string target = filePath(key);
    if (std::rename(tempPath.c_str(), target.c_str()) != 0) {
        std::remove(tempPath.c_str());
        throw std::runtime_error("storing the object failed");
    }
}

void ObjectStore::record(Database& db, const std::string& key, const std::string& contentType, int64_t size,
                         int64_t userId, int64_t now) {
    auto q = db.query(
        "INSERT INTO objects (object_key, content_type, size, user_id, updated_at) VALUES (?, ?, ?, ?, ?) "
        "ON CONFLICT(object_key) DO UPDATE SET content_type = excluded.content_type, "
        "size = excluded.size, user_id = excluded.user_id, updated_at = excluded.updated_at");
    q.bind(1, key).bind(2, contentType).bind(3, size).bind(4, userId).bind(5, now);
    q.run();
}

void ObjectStore::commit(Database& db, const std::string& tempPath, const std::string& key,
                         const std::string& contentType, int64_t size, int64_t userId, int64_t now) {
    place(tempPath, key);
    record(db, key, contentType, size, userId, now);
}

void ObjectStore::putBytes(Database& db, const std::string& key, const std::string& bytes,
                           const std::string& contentType, int64_t userId, int64_t now) {
    const std::string temp = newTempPath(key);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool ok = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()) && ::fsync(fd) == 0;
    if (fd >= 0)
        ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(temp.c_str());
        throw std::runtime_error("writing the object failed");
    }
    commit(db, temp, key, contentType, int64_t(bytes.size()), userId, now);
    if (!syncFolderOf(key))
        throw std::runtime_error("syncing the object folder failed");
}

bool ObjectStore::syncFolderOf(const std::string& key) const {
    const std::string target = filePath(key);
    return syncFolder(target.substr(0, target.rfind('/')));
}

std::string ObjectStore::contentTypeFor(const std::string& key) {
    static const std::map<std::string, std::string> types = {
        {"png", "image/png"},     {"jpg", "image/jpeg"},       {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},     {"webp", "image/webp"},      {"bmp", "image/bmp"},
        {"svg", "image/svg+xml"}, {"mp4", "video/mp4"},        {"mov", "video/quicktime"},
        {"webm", "video/webm"},   {"mkv", "video/x-matroska"}, {"avi", "video/x-msvideo"},
        {"mp3", "audio/mpeg"},    {"wav", "audio/wav"},        {"m4a", "audio/mp4"},
        {"aac", "audio/aac"},     {"zip", "application/zip"},  {"ttf", "font/ttf"},
        {"otf", "font/otf"},      {"json", "application/json"}};
    const auto slash = key.rfind('/');
    const auto dot = key.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "application/octet-stream";
    std::string ext = key.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    auto it = types.find(ext);
    return it == types.end() ? "application/octet-stream" : it->second;
}

bool ObjectStore::isAcceptableContentType(const std::string& value) {
    static const std::regex re(
        R"(^[A-Za-z0-9!#$&^_.+-]{1,64}/[A-Za-z0-9!#$&^_.+-]{1,64}(\s*;\s*[A-Za-z0-9_.+-]+=[A-Za-z0-9_.+"-]+){0,3}$)");
    return value.size() <= 200 && std::regex_match(value, re);
}

} // namespace mivora::service
