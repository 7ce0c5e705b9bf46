#pragma once
#include <chrono>
#include <cstdint>
#include <string>

class QIODevice;
class QImage;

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
    // Larger pictures (thumbnail sources, masks to trace) are refused from their header, before
    // anything is decoded, whatever their format.
    static constexpr int64_t kMaxSourcePixels = 16'000'000;

    static bool isImageViewQuery(const std::string& query) { return query.rfind("imageView2", 0) == 0; }
    // False with a Chinese message for a query it cannot honour.
    static bool parse(const std::string& query, ImageView& out, std::string& error);
    // The raster format of the bytes ("png", "jpeg", "webp", "gif", "bmp"), empty for anything else.
    // Only these are ever decoded: other readers (SVG among them) need a GUI application.
    static std::string sniffFormat(const char* head, size_t size);
    // Decodes a raster picture with the reader of the format its bytes show (GIF only when
    // allowGif), after checking the size its header declares; maxSide > 0 scales it down to fit.
    // False with a Chinese message otherwise.
    static bool decode(QIODevice& source, bool allowGif, int maxSide, QImage& image, std::string& error);
    // Renders the picture read from source; false with a message when it is not a readable image
    // or is over the pixel budget.
    bool render(QIODevice& source, std::string& bytes, std::string& contentType, std::string& error) const;
    bool render(const std::string& path, std::string& bytes, std::string& contentType,
                std::string& error) const;
};

// Every picture job (thumbnails, mask tracing) takes a slot here: one per core at once and a few per
// client address (others wait briefly, then get a busy answer). Thumbnails are cached by file
// version and the query's effect.
class Thumbnailer {
public:
    enum class Outcome { Ok, Refused, Busy };
    static Thumbnailer& instance();

    static constexpr int kJobsPerAddress = 4;

    // version names one stored version of the file (it changes whenever the bytes do).
    Outcome make(int fd, const std::string& version, const std::string& query, const std::string& address,
                 std::string& bytes, std::string& contentType, std::string& error);

    // Holds a job slot for one address while it lives; false when none came within the wait.
    class Slot {
    public:
        Slot(const std::string& address, std::chrono::milliseconds wait);
        ~Slot();
        Slot(const Slot&) = delete;
        explicit operator bool() const { return m_held; }

    private:
        std::string m_address;
        bool m_held = false;
    };

private:
    Thumbnailer();
    struct State;
    State* m_state;
};

} // namespace mivora::service
