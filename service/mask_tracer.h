#pragma once
#include <string>

class QImage;

namespace mivora::service {

// Turns a mask picture into an SVG document whose shapes are real path data. Dark or opaque
// pixels are the shape: a picture with transparent parts is read by its alpha, an opaque one by
// its brightness. Each separate shape becomes one <path d="..."> (holes included, even-odd).
class MaskTracer {
public:
    static constexpr int kMaxSide = 1024;                   // larger pictures are scaled down first
    static constexpr size_t kMaxSvgBytes = 2 * 1024 * 1024; // noise gives megabytes of paths
    // Tracing time grows with the pixel edges between shape and background; past this many the
    // picture is refused before tracing (a 1024² checkerboard has two million).
    static constexpr int64_t kMaxEdges = 150'000;

    // False with a user-facing message when nothing can be traced.
    static bool trace(const QImage& image, std::string& svg, std::string& error);
};

} // namespace mivora::service
