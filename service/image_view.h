#pragma once
#include <cstdint>
#include <string>

class QIODevice;

namespace mivora::service {

// The storage's image-processing query: "imageView2[/mode]/w/N/h/N/format/F/q/N[!]".
// Mode 2 (and none) fits inside the given width/height without enlarging; mode 1 fills and
// crops to width x height, capped at the source's size (same shape, never enlarged).
struct ImageView {
    int mode = 2;
    int width = 0;
    int height = 0;
    std::string format = "png";
    int quality = -1;

    static constexpr int kMaxSide = 4096;
    // Larger pictures are refused before they are decoded.
    static constexpr int64_t kMaxSourcePixels = 40'000'000;

    static bool isImageViewQuery(const std::string& query) { return query.rfind("imageView2", 0) == 0; }
    // False with a Chinese message for a query it cannot honour.
    static bool parse(const std::string& query, ImageView& out, std::string& error);
    // The raster format of the bytes ("png", "jpeg", "webp", "gif", "bmp"), empty for anything else.
    // Only these are ever decoded: other readers (SVG among them) need a GUI application.
    static std::string sniffFormat(const char* head, size_t size);
    // Renders the picture read from source; false with a message when it is not a readable image
    // or is over the pixel budget.
    bool render(QIODevice& source, std::string& bytes, std::string& contentType, std::string& error) const;
    bool render(const std::string& path, std::string& bytes, std::string& contentType,
                std::string& error) const;
};

// Every thumbnail goes through here: at most one job per core at once (others wait briefly, then
// get a busy answer), and a small cache of recent results by file version and query.
class Thumbnailer {
public:
    enum class Outcome { Ok, Refused, Busy };
    static Thumbnailer& instance();

    // version names one stored version of the file (it changes whenever the bytes do).
    Outcome make(int fd, const std::string& version, const std::string& query, std::string& bytes,
                 std::string& contentType, std::string& error);

private:
    Thumbnailer();
    struct State;
    State* m_state;
};

} // namespace mivora::service
