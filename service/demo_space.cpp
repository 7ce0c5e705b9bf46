/*
 * Turns seed records into two in-memory lists and later writes those lists out as rows for an
 * account. prepare() does the slow part under a read session: it looks up each object, measures
 * pictures and the clip, and fills m_assets and m_works. give() only replays the lists, so it
 * opens no media, and it adds just the four empty groups if prepare() has not run. The two halves
 * are tied by the group titles, which are compared as plain text.
 */
#include "service/demo_space.h"

#include "service/api_error.h"
#include "service/database.h"
#include "service/media_probe.h"
#include "service/object_store.h"
#include "service/seed_data.h"
#include "service/service_app.h"

#include <QFileInfo>

namespace mivora::service {

namespace {

constexpr const char* kDemoVideoKey = "/system/library/videos/clip1.mp4";

// Takes the text after the last dot in lower case: "Clip1.MP4" gives "mp4", and a name without a
// dot gives an empty string.
std::string demoSuffixOf(const std::string& name) {
    return QFileInfo(QString::fromStdString(name)).suffix().toLower().toStdString();
}

// An absent value goes through the nullopt overload, so its position is still bound and the
// numbering of the others holds.
template <typename T> void demoBindOptional(Query& q, int index, const std::optional<T>& value) {
    value ? q.bind(index, *value) : q.bind(index, std::nullopt);
}

// Works on the text of the key alone, so no such file has to exist: kDemoVideoKey gives
// "clip1.mp4".
std::string demoFileNameOf(const std::string& key) {
    return QFileInfo(QString::fromStdString(key)).fileName().toStdString();
}

} // namespace

void DemoSpace::prepare() {
    // Starting from empty lists lets a second call rebuild them instead of doubling every item.
    m_assets.clear();
    m_works.clear();
    // Unused by name but needed: it binds a reader to this thread until prepare() returns, and
    // db.query() runs on that connection.
    auto session = m_app.db().read();
    auto& db = m_app.db();
    auto& store = m_app.store();

    // A picture measured from its header like an upload; skipped when its object is gone.
    auto addPicture = [&](const std::string& key, const std::string& title, const std::string& group) {
        const auto meta = store.find(db, key);
        if (!meta)
            return;
        const MediaInfo info = MediaProbe::image(meta->path);
        // Without a width the picture could not be measured, so it is left out.
        if (!info.width)
            return;
        Asset a;
        a.type = "space_asset_image";
        a.group = group;
        a.fileName = demoFileNameOf(key);
        a.fileUrl = key;
        a.coverUrl = key;
        a.title = title;
        a.size = meta->size;
        a.width = info.width;
        a.height = info.height;
        m_assets.push_back(std::move(a));
    };
    // Parsing is told not to throw, so a broken record fails is_object() and is skipped. Callers
    // may index "fileUrl" unchecked because only records holding it as a string get through. The
    // limit counts rows before this filter, so fewer records than asked for can come back.
    auto records = [&](const char* sql, int limit) {
        std::vector<Json> out;
        auto q = db.query(sql);
        q.bind(1, int64_t(limit));
        while (q.next()) {
            Json r = Json::parse(q.text(0), nullptr, false);
            if (r.is_object() && r.value("fileUrl", Json()).is_string())
                out.push_back(std::move(r));
        }
        return out;
    };

    // Kept in a variable because the first record also supplies the cover of the sample video
    // below.
    const auto backgrounds =
        records("SELECT record FROM materials WHERE type = 'background' ORDER BY id LIMIT ?", 100);
    for (const Json& r : backgrounds)
        addPicture(r["fileUrl"], r.value("title", "背景"), "背景");
    for (const Json& r : records(
             "SELECT record FROM library_items WHERE kind = 'asset_texture' ORDER BY sort, id LIMIT ?", 100))
        addPicture(r["fileUrl"], r.value("title", "纹理"), "纹理");
    // The empty group name makes give() store stickers ungrouped.
    for (const Json& r :
         records("SELECT record FROM materials WHERE type = 'sticker' ORDER BY id LIMIT ?", 2))
        addPicture(r["fileUrl"], r.value("title", "贴纸"), "");

    // The sample clip exists only where ffmpeg made it at first start.
    if (const auto meta = store.find(db, kDemoVideoKey)) {
        const MediaInfo info = MediaProbe::video(meta->path);
        if (info.durationMs) {
            Asset a;
            a.type = "space_asset_video";
            a.fileName = demoFileNameOf(kDemoVideoKey);
            a.fileUrl = kDemoVideoKey;
            a.coverUrl =
                backgrounds.empty() ? std::string() : backgrounds.front()["fileUrl"].get<std::string>();
            a.title = "示例视频";
            a.size = meta->size;
            a.width = info.width;
            a.height = info.height;
            a.durationMs = info.durationMs;
            // The casts drop any fraction, so a rate of 29.97 would be kept as 29.
            if (info.bitRate)
                a.bitRate = int64_t(*info.bitRate);
            if (info.frameRate)
                a.frameRate = int64_t(*info.frameRate);
            m_assets.push_back(std::move(a));
        }
    }

    for (const Json& r :
         records("SELECT record FROM library_items WHERE kind = 'asset_font' ORDER BY sort, id LIMIT ?", 2)) {
        const std::string key = r["fileUrl"];
        const auto meta = store.find(db, key);
        if (!meta)
            continue;
        Asset a;
        a.type = "space_asset_font";
        a.title = r.value("title", "");
        // The name comes from the title, not the key, so give() derives the file type "zip"
        // whatever the key ends in.
        a.fileName = a.title + ".zip";
        a.fileUrl = key;
        a.coverUrl =
            r.value("coverUrl", Json()).is_string() ? r["coverUrl"].get<std::string>() : std::string();
        // a space card shows a 148 x 55 sample: the one made for it where the seed has it
        if (!a.coverUrl.empty()) {
            const std::string spaceCover = SeedData::spaceFontCoverKey(a.coverUrl);
            if (store.find(db, spaceCover))
                a.coverUrl = spaceCover;
        }
        a.size = meta->size;
        m_assets.push_back(std::move(a));
    }

    // Two cards, a song list and a poster from the catalogue: the first card and the poster go
    // into the two groups, the others stay ungrouped.
    auto firstTemplates = [&](const char* type, int count) {
        // Holds at most count ids, lowest first; a short catalogue just yields fewer works.
        std::vector<int64_t> ids;
        auto q = db.query("SELECT id FROM templates WHERE user_id = 0 AND type = ? AND status = 'normal' "
                          "ORDER BY id LIMIT ?");
        q.bind(1, type).bind(2, int64_t(count));
        while (q.next())
            ids.push_back(q.integer(0));
        return ids;
    };
    const auto cards = firstTemplates("card", 2);
    const auto songs = firstTemplates("song", 1);
    const auto posters = firstTemplates("poster", 1);
    for (size_t i = 0; i < cards.size(); ++i)
        m_works.push_back({cards[i], i == 0 ? "草稿" : ""});
    for (int64_t id : songs)
        m_works.push_back({id, ""});
    for (int64_t id : posters)
        m_works.push_back({id, "海报"});
}

// The id is that of the last insert on this thread's connection, so it is read straight after
// run(), before another insert can replace it.
int64_t DemoSpace::addGroup(int64_t userId, const std::string& type, const std::string& title, int sort,
                            int64_t now) {
    auto q = m_app.db().query("INSERT INTO space_collections (user_id, type, title, description, sort_order, "
                              "created_at, updated_at) VALUES (?, ?, ?, '', ?, ?, ?)");
    q.bind(1, userId).bind(2, type).bind(3, title).bind(4, int64_t(sort)).bind(5, now).bind(6, now);
    q.run();
    return m_app.db().lastInsertId();
}

// Opens no transaction of its own and relies on the caller's write job, which binds the writer to
// this thread. Sort numbers restart at 1 for each group type.
void DemoSpace::give(int64_t userId, int64_t now) {
    auto& db = m_app.db();
    const int64_t backgroundGroup = addGroup(userId, "space_asset_image", "背景", 1, now);
    const int64_t textureGroup = addGroup(userId, "space_asset_image", "纹理", 2, now);
    const int64_t draftGroup = addGroup(userId, "space_template", "草稿", 1, now);
    const int64_t posterGroup = addGroup(userId, "space_template", "海报", 2, now);

    for (const Asset& a : m_assets) {
        // The titles must match those set in prepare() exactly; anything else falls through to -1,
        // meaning no group.
        const int64_t group = a.group == "背景" ? backgroundGroup : a.group == "纹理" ? textureGroup : -1;
        auto q = db.query(
            "INSERT INTO space_assets (user_id, type, collection_id, file_name, file_url, file_type, "
            "cover_url, file_size, title, description, width, height, duration, bit_rate, "
            "frame_rate, extension, created_at, updated_at) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?, ?, '{}', ?, ?)");
        // Description and extension are literals in the SQL, so 18 columns take only 16
        // parameters, and width is number 10 although it is the 11th column.
        q.bind(1, userId).bind(2, a.type).bind(3, group).bind(4, a.fileName).bind(5, a.fileUrl);
        q.bind(6, demoSuffixOf(a.fileName)).bind(7, a.coverUrl).bind(8, a.size).bind(9, a.title);
        demoBindOptional(q, 10, a.width);
        demoBindOptional(q, 11, a.height);
        demoBindOptional(q, 12, a.durationMs);
        demoBindOptional(q, 13, a.bitRate);
        demoBindOptional(q, 14, a.frameRate);
        q.bind(15, now).bind(16, now);
        q.run();
    }

    // Each row is selected from the catalogue at this moment, so a template deleted since
    // prepare() inserts nothing and raises no error.
    for (const Work& w : m_works) {
        const int64_t group = w.group == "草稿" ? draftGroup : w.group == "海报" ? posterGroup : -1;
        // The saved work is a copy of the catalogue template: its document, thumbnail and size.
        auto q =
            db.query("INSERT INTO space_templates (user_id, type, collection_id, template_id, title, "
                     "description, file_name, file_url, thumbnail_url, width, height, structure_data, "
                     "size, created_at, updated_at) "
                     "SELECT ?1, type, ?2, id, title, '', '', thumbnail_url, thumbnail_url, width, height, "
                     "structure_data, length(CAST(structure_data AS BLOB)), ?3, ?3 FROM templates "
                     "WHERE id = ?4");
        // Numbered parameters let ?3 fill both timestamps with one bind. The cast to BLOB makes
        // length() count bytes, not characters: "海报" counts as 6 in UTF-8, not 2.
        q.bind(1, userId).bind(2, group).bind(3, now).bind(4, w.templateId);
        q.run();
    }
}

} // namespace mivora::service
