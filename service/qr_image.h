#pragma once
#include <string>

namespace mivora::service {

// QR codes as PNG bytes (libqrencode), with the standard four-module quiet zone.
class QrImage {
public:
    static std::string png(const std::string& text, int pixelsPerModule);
};

} // namespace mivora::service
