/*
 * Keeps each object as a file under a hashed name with a row in objects, and tracks in
 * object_names which works and assets still use it. An upload writes a temporary file, which
 * place() moves in, record() enters and syncFolderOf() makes durable. When a work or asset
 * changes, nameWork() or nameAsset() gives back the keys it let go, release() drops the rows
 * nobody needs, and removeDropped() deletes the files after that write has committed. The rows
 * decide what exists; the files follow them.
 */
#include "service/object_store.h"

#include "service/crypto_util.h"
#include "service/database.h"
#include "service/storage_api.h"

#include <QDir>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <regex>
#include <stdexcept>
#include <unistd.h>

namespace mivora::service {

// Has to finish before uploads begin, since the cleanup below would also delete temporary files
// still being written.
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
    // newTempPath() puts its files in the hash folders, so each of these is searched as well.
    for (const QString& sub : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QDir folder(root.filePath(sub));
        for (const QString& name : folder.entryList({QStringLiteral("*.tmp-*")}, QDir::Files))
            folder.remove(name);
    }
    return true;
}

// The first two hex digits pick the folder, which spreads the files over at most 256 of them.
std::string ObjectStore::filePath(const std::string& key) const {
    const std::string h = CryptoUtil::sha256Hex(key);
    return m_root + "/" + h.substr(0, 2) + "/" + h;
}

std::string ObjectStore::newTempPath(const std::string& key) const {
    // Beside the target: a rename within one folder does not take the file system's
    // cross-folder rename lock, which every upload would otherwise queue on.
    const std::string target = filePath(key);
    QDir().mkpath(QString::fromStdString(target.substr(0, target.rfind('/'))));
    // The random suffix keeps two uploads of the same key from writing into one file.
    return target + ".tmp-" + CryptoUtil::randomHex(8);
}

std::optional<ObjectStore::Meta> ObjectStore::find(Database& db, const std::string& key) {
    auto q = db.query("SELECT content_type, size FROM objects WHERE object_key = ?");
    q.bind(1, key);
    if (!q.next())
        return std::nullopt;
    // The path is worked out from the key and not stored, so the root folder can move without
    // touching the database.
    return Meta{q.text(0), q.integer(1), filePath(key)};
}

namespace {
// A rename changes the folder's entries, and syncing the file alone does not make those durable.
// Hence the fsync on the folder itself.
bool syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}
} // namespace

// The temporary file is used up either way: moved on success, removed on failure.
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
    // Storing a key again overwrites its row, so its bytes then count for the latest uploader.
    auto q = db.query(
        "INSERT INTO objects (object_key, content_type, size, user_id, updated_at) VALUES (?, ?, ?, ?, ?) "
        "ON CONFLICT(object_key) DO UPDATE SET content_type = excluded.content_type, "
        "size = excluded.size, user_id = excluded.user_id, updated_at = excluded.updated_at");
    q.bind(1, key).bind(2, contentType).bind(3, size).bind(4, userId).bind(5, now);
    q.run();
}

void ObjectStore::commit(Database& db, const std::string& tempPath, const std::string& key,
                         const std::string& contentType, int64_t size, int64_t userId, int64_t now) {
    // The file goes first, so a new key's row is not written until its file is in place.
    place(tempPath, key);
    record(db, key, contentType, size, userId, now);
}

void ObjectStore::putBytes(Database& db, const std::string& key, const std::string& bytes,
                           const std::string& contentType, int64_t userId, int64_t now) {
    const std::string temp = newTempPath(key);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // A short write counts as failure. The fsync comes before the rename, so the final name does
    // not point at contents that have yet to reach the disk.
    bool ok = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()) && ::fsync(fd) == 0;
    // Closes even after a failed write, and an error from close itself fails the upload too.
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

int64_t ObjectStore::usedBytes(Database& db, int64_t userId) {
    // SUM over no rows is NULL, which COALESCE turns into 0. The owner in objects is what counts,
    // so a key passed on by release() moves its bytes to the new owner's figure.
    auto q = db.query(
        "SELECT COALESCE(SUM(size), 0) FROM objects WHERE user_id = ? AND object_key NOT LIKE '/system/%'");
    q.bind(1, userId);
    return q.next() ? q.integer(0) : 0;
}

void ObjectStore::keysIn(const std::string& text, std::set<std::string>& out) {
    const auto keyChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '.';
    };
    for (const char* area : {"/users/", "/space/", "/moment/"}) {
        // Each search resumes one character after the last hit, not after the whole run, so an
        // area name further inside the same run is tried as well.
        for (size_t at = text.find(area); at != std::string::npos; at = text.find(area, at + 1)) {
            size_t end = at;
            while (end < text.size() && keyChar(text[end]))
                ++end;
            // In "/users/ab/cd.png?x=1" the run stops at the question mark, and "/users/ab/cd.png"
            // is what gets checked.
            std::string candidate = text.substr(at, end - at);
            if (StorageApi::isUploadKey(candidate))
                out.insert(std::move(candidate));
        }
    }
}

int64_t ObjectStore::ownerOfKey(const std::string& key) {
    if (!StorageApi::isUploadKey(key) || key.rfind("/system/", 0) == 0)
        return 0;
    // "/area/{md5(uid)}/{uid}{md5}{.ext}": the file name less its 32 hex digits is the id.
    std::string name = key.substr(key.rfind('/') + 1);
    if (const auto dot = name.find('.'); dot != std::string::npos)
        name.resize(dot);
    int64_t uid = 0;
    // For user 42 the name is "42" plus 32 digits, so 34 less 32 leaves "42". This relies on
    // isUploadKey() admitting no name shorter than 32 characters.
    const char* end = name.data() + name.size() - 32;
    const auto [p, ec] = std::from_chars(name.data(), end, uid);
    // The digits must fill the whole prefix; an empty or partly numeric one gives 0.
    return ec == std::errc() && p == end ? uid : 0;
}

std::vector<std::string> ObjectStore::namesOf(Database& db, const char* holder, int64_t holderId) {
    std::vector<std::string> keys;
    auto q = db.query("SELECT object_key FROM object_names WHERE holder = ? AND holder_id = ?");
    q.bind(1, holder).bind(2, holderId);
    while (q.next())
        keys.push_back(q.text(0));
    return keys;
}

namespace {
// Replaces the names of one row; the keys it named before and no longer does.
std::vector<std::string> renameHolder(Database& db, ObjectStore& store, const char* holder, int64_t holderId,
                                      int64_t userId, const std::set<std::string>& keys) {
    std::vector<std::string> gone;
    // The old names have to be read before the delete below. A row that named a and b and now
    // names b and c gives back a.
    for (std::string& key : store.namesOf(db, holder, holderId))
        if (!keys.count(key))
            gone.push_back(std::move(key));
    auto clear = db.query("DELETE FROM object_names WHERE holder = ? AND holder_id = ?");
    clear.bind(1, holder).bind(2, holderId);
    clear.run();
    for (const std::string& key : keys) {
        auto add =
            db.query("INSERT INTO object_names (holder, holder_id, object_key, user_id) VALUES (?, ?, ?, ?)");
        add.bind(1, holder).bind(2, holderId).bind(3, key).bind(4, userId);
        add.run();
    }
    return gone;
}
} // namespace

void ObjectStore::copyNames(Database& db, const char* holder, int64_t fromId, int64_t toId, int64_t userId) {
    // The numbered parameters let the values be bound out of textual order. The copy's names carry
    // the new user's id, so a later nameWork() on the copy accepts those keys as already held.
    auto q = db.query("INSERT OR IGNORE INTO object_names (holder, holder_id, object_key, user_id) SELECT "
                      "holder, ?3, object_key, ?4 FROM object_names WHERE holder = ?1 AND holder_id = ?2");
    q.bind(1, holder).bind(2, fromId).bind(3, toId).bind(4, userId);
    q.run();
}

std::vector<std::string> ObjectStore::nameWork(Database& db, int64_t workId, bool trusted) {
    int64_t userId = 0;
    std::set<std::string> keys;
    {
        auto q = db.query("SELECT user_id, file_url, thumbnail_url, COALESCE(structure_data, '') FROM "
                          "space_templates WHERE id = ?");
        q.bind(1, workId);
        // Without a work row there are no columns to read keys from, so the names on record are
        // handed back and not rewritten.
        if (!q.next())
            return namesOf(db, "work", workId);
        userId = q.integer(0);
        for (int column = 1; column <= 3; ++column)
            keysIn(q.text(column), keys);
    }
    if (!trusted) {
        // A document may name any address; only what the user could name anyway keeps an object.
        for (auto it = keys.begin(); it != keys.end();) {
            // Accepted are keys made for this user and keys some row of the user already names.
            // This work's old names count too, so the check must come before renameHolder()
            // deletes them.
            bool held = ownerOfKey(*it) == userId;
            if (!held) {
                auto q = db.query("SELECT 1 FROM object_names WHERE object_key = ? AND user_id = ? LIMIT 1");
                q.bind(1, *it).bind(2, userId);
                held = q.next();
            }
            it = held ? std::next(it) : keys.erase(it);
        }
    }
    return renameHolder(db, *this, "work", workId, userId, keys);
}

std::vector<std::string> ObjectStore::nameAsset(Database& db, int64_t assetId) {
    int64_t userId = 0;
    std::set<std::string> keys;
    {
        auto q = db.query("SELECT user_id, file_url, cover_url FROM space_assets WHERE id = ?");
        q.bind(1, assetId);
        if (!q.next())
            return namesOf(db, "asset", assetId);
        userId = q.integer(0);
        keysIn(q.text(1), keys);
        keysIn(q.text(2), keys);
    }
    // A replaced file or cover comes back from here as a key to release.
    return renameHolder(db, *this, "asset", assetId, userId, keys);
}

void ObjectStore::release(Database& db, const std::vector<std::string>& keys,
                          std::vector<std::string>& dropped) {
    // The set removes duplicates, so a key is handled once and joins dropped at most once.
    for (const std::string& key : std::set<std::string>(keys.begin(), keys.end())) {
        if (key.rfind("/system/", 0) == 0)
            continue;
        int64_t owner = 0;
        {
            auto q = db.query("SELECT user_id FROM objects WHERE object_key = ?");
            q.bind(1, key);
            // No row means the object was dropped earlier or never stored, which leaves nothing to
            // release.
            if (!q.next())
                continue;
            owner = q.integer(0);
        }
        int64_t holder = 0;
        bool ownerHolds = false;
        {
            // Sorted so that the heir is predictable: the lowest user id. If owner 7 no longer
            // names the key but 9 and 12 do, it passes to 9; if 7 still names it, nothing changes.
            auto q = db.query("SELECT user_id FROM object_names WHERE object_key = ? ORDER BY user_id");
            q.bind(1, key);
            while (q.next()) {
                if (holder == 0)
                    holder = q.integer(0);
                ownerHolds = ownerHolds || q.integer(0) == owner;
            }
        }
        if (holder != 0) {
            if (!ownerHolds) {
                auto pass = db.query("UPDATE objects SET user_id = ? WHERE object_key = ?");
                pass.bind(1, holder).bind(2, key);
                pass.run();
            }
            continue;
        }
        {
            // Pictures of a profile or a post are the uploader's own keys.
            auto q =
                db.query("SELECT 1 FROM users WHERE id = ?1 AND (avatar_url = ?2 OR background_url = ?2) "
                         "UNION ALL SELECT 1 FROM moment_medias WHERE url = ?2 LIMIT 1");
            // Profile pictures are looked up just for the user in the key, while a post picture
            // counts whoever posted it. Both columns are compared with the bare key.
            q.bind(1, ownerOfKey(key)).bind(2, key);
            if (q.next())
                continue;
        }
        // Just the row goes here. Were the file deleted too and the write then rolled back, the
        // row would return without its file.
        auto drop = db.query("DELETE FROM objects WHERE object_key = ?");
        drop.bind(1, key);
        drop.run();
        dropped.push_back(key);
    }
}

void ObjectStore::removeDropped(Database& db, const std::vector<std::string>& dropped) {
    if (dropped.empty())
        return;
    // On the writer, where uploads place their files: a key stored again since keeps its new file.
    db.write([&] {
        // The check and the removal share one write job, so no upload can record the key between
        // them.
        for (const std::string& key : dropped)
            if (!exists(db, key))
                std::remove(filePath(key).c_str());
    });
}

void ObjectStore::nameExisting(Database& db, int64_t now) {
    db.write([&] {
        auto done = db.query("SELECT 1 FROM seed_state WHERE name = 'object-names-1'");
        if (done.next())
            return;
        // Collects the ids first, so the SELECT is finished before the naming starts to write.
        const auto idsOf = [&db](const char* sql) {
            std::vector<int64_t> ids;
            auto q = db.query(sql);
            while (q.next())
                ids.push_back(q.integer(0));
            return ids;
        };
        // The keys given back are ignored: this pass records names and releases nothing.
        for (int64_t id : idsOf("SELECT id FROM space_templates"))
            nameWork(db, id, true);
        for (int64_t id : idsOf("SELECT id FROM space_assets"))
            nameAsset(db, id);
        // Written last, so the mark is not set until all works and assets have been named.
        auto mark = db.query("INSERT INTO seed_state (name, created_at) VALUES ('object-names-1', ?)");
        mark.bind(1, now);
        mark.run();
    });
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
    // A dot in a folder name is no extension: "/a.b/file" gets the general type.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "application/octet-stream";
    std::string ext = key.substr(dot + 1);
    // Lower-cased to match the table, so "PNG" and "png" give the same type.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    auto it = types.find(ext);
    return it == types.end() ? "application/octet-stream" : it->second;
}

bool ObjectStore::isAcceptableContentType(const std::string& value) {
    static const std::regex re(
        R"(^[A-Za-z0-9!#$&^_.+-]{1,64}/[A-Za-z0-9!#$&^_.+-]{1,64}(\s*;\s*[A-Za-z0-9_.+-]+=[A-Za-z0-9_.+"-]+){0,3}$)");
    // The length test comes first and spares the regex long input. "text/html; charset=utf-8"
    // passes, "png" fails for want of a slash, and a fourth parameter is refused.
    return value.size() <= 200 && std::regex_match(value, re);
}

} // namespace mivora::service
