#pragma once
#include <cstdint>
#include <optional>
#include <string>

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

    std::string filePath(const std::string& key) const;
    // MIME type from the key's extension; "application/octet-stream" when unknown.
    static std::string contentTypeFor(const std::string& key);
    // A plain "type/subtype" (parameters allowed) that is safe to send back as a header.
    static bool isAcceptableContentType(const std::string& value);

private:
    std::string m_root;
};

} // namespace mivora::service
