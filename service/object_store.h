#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace mivora::service {

class Database;

// Stored objects: bytes in files named by the SHA-256 of their key (so no key can reach a path
// outside the store), metadata in the database. Callers hold a database session for the
// metadata calls (the writer for record() and commit()).
class ObjectStore {
public:
    explicit ObjectStore(std::string root)
        : m_root(std::move(root)) {}
    bool init(std::string& error);

    struct Meta {
        std::string contentType;
        int64_t size = 0;
        std::string path;
    };
    std::optional<Meta> find(Database& db, const std::string& key);
    bool exists(Database& db, const std::string& key) { return find(db, key).has_value(); }

    // A fresh temporary file path beside the key's file (its folder made), so placing it is a
    // rename within one folder. Leftovers are removed at start.
    std::string newTempPath(const std::string& key) const;
    // Storing a finished (synced) temporary file: place() moves it over the key's file (no lock
    // needed), record() writes the row (on the database writer), syncFolderOf() makes the move durable
    // before the write is acknowledged. commit() is place + record.
    void place(const std::string& tempPath, const std::string& key);
    void record(Database& db, const std::string& key, const std::string& contentType, int64_t size,
                int64_t userId, int64_t now);
    void commit(Database& db, const std::string& tempPath, const std::string& key,
                const std::string& contentType, int64_t size, int64_t userId, int64_t now);
    void putBytes(Database& db, const std::string& key, const std::string& bytes,
                  const std::string& contentType, int64_t userId, int64_t now);

    bool syncFolderOf(const std::string& key) const;

    // Bytes of the user's stored objects: the figure the space quota enforces. Template material
    // of admins ("/system/") is not a user's space and counts nothing.
    int64_t usedBytes(Database& db, int64_t userId);
    static constexpr const char* kQuotaFull = "素材空间不足，请删除不需要的素材后再上传";

    // Which stored objects a saved work or a space asset names: its file, its cover and the
    // pictures of a work's document. An object goes with the last row that names it. Inside a
    // write job; each gives back the keys the row named before and names no more, for release().
    // A work names only keys of the user's own or keys the user already holds (trusted: every key
    // its document shows, for works stored before names were kept).
    std::vector<std::string> nameWork(Database& db, int64_t workId, bool trusted = false);
    std::vector<std::string> nameAsset(Database& db, int64_t assetId);
    // A copy (a saved share) names what its original names, for the user it was saved by.
    void copyNames(Database& db, const char* holder, int64_t fromId, int64_t toId, int64_t userId);
    // The keys a work ("work") or asset ("asset") names now.
    std::vector<std::string> namesOf(Database& db, const char* holder, int64_t holderId);
    // Inside a write job, once the rows that named the keys are gone or changed: an object nothing
    // names any more (no work, asset, avatar, background or post picture) loses its row and its key
    // joins dropped, for its file; one still named only by other users passes to one of them, so
    // it counts against a space that holds it.
    void release(Database& db, const std::vector<std::string>& keys, std::vector<std::string>& dropped);
    // After the write that dropped them committed: their files go, unless a key was stored again
    // meanwhile. Runs a write job of its own (the one that places uploads), never inside one.
    void removeDropped(Database& db, const std::vector<std::string>& dropped);
    // Names of the works and assets stored before names were kept; once per database.
    void nameExisting(Database& db, int64_t now);

    // Upload keys of the user areas that a text names, alone or inside an address.
    static void keysIn(const std::string& text, std::set<std::string>& out);
    // The user id an upload key of a user area was made for; 0 for any other key.
    static int64_t ownerOfKey(const std::string& key);

    std::string filePath(const std::string& key) const;
    // MIME type from the key's extension; "application/octet-stream" when unknown.
    static std::string contentTypeFor(const std::string& key);
    // A plain "type/subtype" (parameters allowed) that is safe to send back as a header.
    static bool isAcceptableContentType(const std::string& value);

private:
    std::string m_root;
};

} // namespace mivora::service
