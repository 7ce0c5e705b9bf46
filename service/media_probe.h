#pragma once
#include <optional>
#include <string>

namespace mivora::service {

// What the service measures itself about an uploaded file instead of trusting the client.
struct MediaInfo {
    std::optional<double> width, height;
    std::optional<double> durationMs;
    std::optional<long long> bitRate;
    std::optional<long long> frameRate;
};

class MediaProbe {
public:
    // Picture size from the header (nothing is decoded); none when the file is not a picture.
    static MediaInfo image(const std::string& path);
    // Size, duration, bit rate and frame rate of the first video stream, through ffprobe with an
    // argument list and a time limit; none when ffprobe is missing or cannot read the file.
    static MediaInfo video(const std::string& path);
};

} // namespace mivora::service
