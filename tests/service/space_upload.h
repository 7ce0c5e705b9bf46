#pragma once
// Puts a file into the real service's object storage the way the client does: the key from the
// user id and a local path, a signature, then the signed PUT.
#include "service_process.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>

namespace testkit {

inline std::string md5Hex(const std::string& text) {
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Md5)
        .toHex()
        .toStdString();
}

// "/space/{md5(uid)}/{uid}{md5(local path)}{ext}"
inline std::string spaceKey(int64_t uid, const std::string& localPath, const std::string& ext) {
    const std::string u = std::to_string(uid);
    return "/space/" + md5Hex(u) + "/" + u + md5Hex(localPath) + ext;
}

inline std::string pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// A picture of coloured noise (xorshift from seed) that PNG cannot shrink much.
inline QImage noiseImage(int w, int h, int seed) {
    QImage image(w, h, QImage::Format_RGB32);
    quint32 x = quint32(seed) * 2654435761u + 1;
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < w; ++i) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            image.setPixel(i, y, x | 0xff000000u);
        }
    return image;
}

// True when the object now holds the bytes.
inline bool uploadObject(ServiceProcess& service, const std::string& token, const std::string& key,
                         const std::string& bytes, const std::string& type) {
    const Reply s = service.api("POST", "/v1/access/cos/direct_sign", Json{{"resourcePath", key}}, token);
    if (s.code() != 0)
        return false;
    const Json sig = s.data();
    httplib::Headers headers = {{"Authorization", sig.value("authorization", std::string())},
                                {"x-cos-security-token", sig.value("securityToken", std::string())}};
    httplib::Client client("127.0.0.1", service.port());
    auto r = client.Put(key.c_str(), headers, bytes, type.c_str());
    return r && r->status == 200;
}

} // namespace testkit
