#pragma once
#include <string>

namespace mivora::service {

// The storage's image-processing query: "imageView2[/mode]/w/N/h/N/format/F/q/N[!]".
// Mode 2 (and none) fits inside the given width/height without enlarging; mode 1 fills and
// crops to exactly width x height.
struct ImageView {
    int mode = 2;
    int width = 0;
    int height = 0;
    std::string format = "png";
    int quality = -1;

    static constexpr int kMaxSide = 4096;

    static bool isImageViewQuery(const std::string& query) { return query.rfind("imageView2", 0) == 0; }
    // False with a Chinese message for a query it cannot honour.
    static bool parse(const std::string& query, ImageView& out, std::string& error);
    // Renders the picture at path; false with a message when it is not a readable image.
    bool render(const std::string& path, std::string& bytes, std::string& contentType,
                std::string& error) const;
};

} // namespace mivora::service
