#pragma once
#include "service/api_error.h"

#include <QImage>

#include <map>
#include <string>

namespace mivora::service {

class ServiceApp;

// The catalogue, library and theme fonts a fresh data folder starts with, made at first start
// from pictures drawn here and fonts that ship with the system (no downloads). Also serves the
// theme font archives that the client fetches at start-up.
class SeedData {
public:
    explicit SeedData(ServiceApp& app);

    // Creates whatever has not been created yet; safe to call at every start.
    void ensure();

    // Where the system fonts come from; a missing file is skipped.
    struct FontSource {
        const char* file;     // file name of the archive and of the font inside it
        const char* path;     // system path of the font
        const char* title;    // name shown in the picker and used as the documents' font family
        const char* tagValue; // tag of the font list
        bool hot;
    };
    static const FontSource kFonts[];
    static constexpr const char* kFontKeyPrefix = "/system/library/fonts/";
    // The key of the space-card cover made beside a library font's cover (148 x 55 form).
    static std::string spaceFontCoverKey(const std::string& coverKey);

private:
    void createTags();
    void createLibrary();
    void createTemplates();
    // The covers of the seed templates, each drawn from its document as the editor shows it; a
    // step of its own, so a data folder seeded before gets them too.
    void drawCovers();
    // A picture stored under key (drawn in this run or read back); null when there is none.
    QImage storedPicture(const std::string& key);
    // The first frame of a video stored under key; null without ffmpeg.
    QImage firstFrame(const std::string& key);
    // Stores a picture as PNG under key and remembers it for the covers.
    std::string putPicture(const std::string& key, const QImage& image);
    std::string putText(const std::string& key, const std::string& text, const char* type);
    // Packs a font into a zip archive object; false when the font is not installed.
    bool putFontArchive(const std::string& key, const std::string& fontPath, const std::string& entryName);
    int64_t tagId(const std::string& resource, const std::string& name);
    int64_t insertTag(const std::string& resource, const std::string& name, const std::string& value,
                      int sort);
    bool done(const char* step);
    void markDone(const char* step);

    ServiceApp& m_app;
    int64_t m_now = 0;
    std::map<std::string, QImage> m_pictures;       // key -> picture, for drawing covers
    std::map<std::string, std::string> m_fontKeys;  // title -> archive key
    std::map<std::string, int64_t> m_maskIds;       // name -> library id
    std::map<std::string, std::string> m_maskPaths; // name -> path data
    std::string m_videoKey;                         // sample clip, empty without ffmpeg
    std::map<std::string, std::string> m_textures;  // name -> key
    std::map<std::string, QString> m_families;      // font title -> family loaded for drawing
};

} // namespace mivora::service
