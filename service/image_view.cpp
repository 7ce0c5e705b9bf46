#include "service/image_view.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <charconv>
#include <vector>

namespace mivora::service {

static bool toInt(const std::string& text, int& out, int min, int max) {
    int v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || p != text.data() + text.size() || v < min || v > max)
        return false;
    out = v;
    return true;
}

bool ImageView::parse(const std::string& query, ImageView& out, std::string& error) {
    error = "缩略图参数无效";
    std::string q = query;
    while (!q.empty() && q.back() == '!')
        q.pop_back();
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= q.size()) {
        size_t end = q.find('/', start);
        if (end == std::string::npos)
            end = q.size();
        parts.push_back(q.substr(start, end - start));
        start = end + 1;
    }
    if (parts.empty() || parts[0] != "imageView2")
        return false;
    ImageView v;
    size_t i = 1;
    if (i < parts.size() && parts[i].size() == 1 && parts[i][0] >= '0' && parts[i][0] <= '9') {
        v.mode = parts[i][0] - '0';
        if (v.mode != 1 && v.mode != 2) {
            error = "不支持的缩略图模式";
            return false;
        }
        ++i;
    }
    for (; i < parts.size(); i += 2) {
        if (i + 1 >= parts.size())
            return false;
        const std::string& key = parts[i];
        const std::string& value = parts[i + 1];
        if (key == "w") {
            if (!toInt(value, v.width, 1, kMaxSide))
                return false;
        } else if (key == "h") {
            if (!toInt(value, v.height, 1, kMaxSide))
                return false;
        } else if (key == "q") {
            if (!toInt(value, v.quality, 1, 100))
                return false;
        } else if (key == "format") {
            if (value != "webp" && value != "png" && value != "jpg" && value != "jpeg") {
                error = "不支持的缩略图格式";
                return false;
            }
            v.format = value == "jpeg" ? "jpg" : value;
        } else {
            return false;
        }
    }
    if (v.mode == 1 && (v.width == 0 || v.height == 0))
        return false;
    out = v;
    error.clear();
    return true;
}

bool ImageView::render(const std::string& path, std::string& bytes, std::string& contentType,
                       std::string& error) const {
    QImageReader reader(QString::fromStdString(path));
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) {
        error = "该文件不是可处理的图片";
        return false;
    }
    if (mode == 1) {
        const QImage filled =
            image.scaled(width, height, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        image = filled.copy((filled.width() - width) / 2, (filled.height() - height) / 2, width, height);
    } else if (width > 0 || height > 0) {
        const int boxW = width > 0 ? width : image.width();
        const int boxH = height > 0 ? height : image.height();
        if (image.width() > boxW || image.height() > boxH)
            image = image.scaled(boxW, boxH, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    const char* writerFormat = "PNG";
    contentType = "image/png";
    if (format == "webp") {
        writerFormat = "WEBP";
        contentType = "image/webp";
    } else if (format == "jpg") {
        writerFormat = "JPEG";
        contentType = "image/jpeg";
        if (image.hasAlphaChannel()) { // JPEG has no alpha: put the picture on white
            QImage flat(image.size(), QImage::Format_RGB32);
            flat.fill(Qt::white);
            QPainter p(&flat);
            p.drawImage(0, 0, image);
            p.end();
            image = flat;
        }
    }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, writerFormat);
    if (quality > 0)
        writer.setQuality(quality);
    if (!writer.write(image)) {
        error = "缩略图生成失败";
        return false;
    }
    bytes = out.toStdString();
    return true;
}

} // namespace mivora::service
