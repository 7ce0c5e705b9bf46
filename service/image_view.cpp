/*
 * Turns a thumbnail query and an open picture file into encoded image bytes. A request is parsed,
 * looked up in an in-memory cache, and only on a miss takes a job slot, is decoded, cropped or
 * scaled, and encoded. Slot counts and the cache share one process-wide state under two separate
 * mutexes, neither held while a picture is being worked on. Parsing and decoding also work without
 * slots or cache.
 */
#include "service/image_view.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <QFile>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace mivora::service {

// The whole text must be a number within min..max: "12a" stops early, an overflow sets ec, and
// from_chars takes no leading space or plus sign. On failure out keeps its value.
static bool toInt(const std::string& text, int& out, int min, int max) {
    int v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || p != text.data() + text.size() || v < min || v > max)
        return false;
    out = v;
    return true;
}

// The general message is set first so that each bare return false carries it; out is written only
// on success.
bool ImageView::parse(const std::string& query, ImageView& out, std::string& error) {
    error = "缩略图参数无效";
    std::string q = query;
    while (!q.empty() && q.back() == '!')
        q.pop_back();
    std::vector<std::string> parts;
    size_t start = 0;
    // The <= keeps an empty last part: "imageView2/" splits into "imageView2" and "", and that
    // lone key without a value fails the query below.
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
    // The mode is optional. In "imageView2/w/200" the second part is no digit, so it is left to be
    // read as a key and the mode stays 2.
    if (i < parts.size() && parts[i].size() == 1 && parts[i][0] >= '0' && parts[i][0] <= '9') {
        v.mode = parts[i][0] - '0';
        if (v.mode != 1 && v.mode != 2) {
            error = "不支持的缩略图模式";
            return false;
        }
        ++i;
    }
    // The rest goes in key/value pairs; when a key is repeated, the last value wins.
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
    // Mode 1 rendering divides by both sides, so neither may be left at 0.
    if (v.mode == 1 && (v.width == 0 || v.height == 0))
        return false;
    out = v;
    error.clear();
    return true;
}

std::string ImageView::sniffFormat(const char* head, size_t size) {
    const std::string_view h(head, size);
    if (h.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8))
        return "png";
    if (h.substr(0, 3) == "\xff\xd8\xff")
        return "jpeg";
    if (h.substr(0, 6) == "GIF87a" || h.substr(0, 6) == "GIF89a")
        return "gif";
    // The size test must come first: substr(8, 4) throws when fewer than 8 bytes are there.
    if (h.size() >= 12 && h.substr(0, 4) == "RIFF" && h.substr(8, 4) == "WEBP")
        return "webp";
    if (h.substr(0, 2) == "BM")
        return "bmp";
    return {};
}

bool ImageView::render(const std::string& path, std::string& bytes, std::string& contentType,
                       std::string& error) const {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        error = "该文件不是可处理的图片";
        return false;
    }
    return render(file, bytes, contentType, error);
}

// error holds the general message even after success, so callers must go by the return value.
bool ImageView::decode(QIODevice& source, bool allowGif, int maxSide, QImage& image, std::string& error) {
    error = "该文件不是可处理的图片";
    // Peeking leaves the bytes in the source, so the reader still starts at the signature.
    const QByteArray head = source.peek(16);
    const std::string sniffed = sniffFormat(head.constData(), size_t(head.size()));
    if (sniffed.empty() || (sniffed == "gif" && !allowGif))
        return false;
    // The format comes from the bytes alone; no other reader may try them.
    QImageReader reader(&source, QByteArray::fromStdString(sniffed));
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(true);
    // The limit is in megabytes, at about 8 bytes a pixel: 16,000,000 * 8 / 1,048,576 gives 122.
    reader.setAllocationLimit(int(kMaxSourcePixels * 8 / (1024 * 1024)));
    const QSize declared = reader.size();
    if (!declared.isValid() || declared.isEmpty())
        return false;
    // Widened before multiplying, so huge declared sides cannot overflow int. 4000x4000 just
    // passes, 5000x4000 is refused.
    if (int64_t(declared.width()) * declared.height() > kMaxSourcePixels) {
        error = "图片尺寸过大，无法处理";
        return false;
    }
    // The declared size is the one before auto-rotation; the box is square, so a quarter turn
    // still fits it.
    if (maxSide > 0 && (declared.width() > maxSide || declared.height() > maxSide))
        reader.setScaledSize(declared.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    image = reader.read();
    return !image.isNull();
}

bool ImageView::render(QIODevice& source, std::string& bytes, std::string& contentType,
                       std::string& error) const {
    QImage image;
    if (!decode(source, true, 0, image, error)) {
        // This compares against decode's exact text; the two literals must change together or the
        // thumbnail wording is lost.
        if (error == "图片尺寸过大，无法处理")
            error = "图片尺寸过大，无法生成缩略图";
        return false;
    }
    if (mode == 1) {
        // Crop the source to the asked shape first, then scale: the work stays within the result.
        int outW = width, outH = height;
        // Never enlarges: 800x800 asked of a 400x300 source gives s = 0.375 and a 300x300 result.
        if (outW > image.width() || outH > image.height()) {
            const double s = std::min(double(image.width()) / outW, double(image.height()) / outH);
            outW = std::max(1, int(outW * s));
            outH = std::max(1, int(outH * s));
        }
        int cropW = image.width(), cropH = image.height();
        // Cross-multiplying compares the two shapes without rounding. For 100x100 from 400x300,
        // 400*100 > 300*100, so the source is too wide: cropW becomes 300, cut from x = 50.
        if (int64_t(image.width()) * height > int64_t(image.height()) * width)
            cropW = std::max(1, int(int64_t(image.height()) * width / height));
        else
            cropH = std::max(1, int(int64_t(image.width()) * height / width));
        const QImage cropped =
            image.copy((image.width() - cropW) / 2, (image.height() - cropH) / 2, cropW, cropH);
        image = cropped.size() == QSize(outW, outH)
                    ? cropped
                    : cropped.scaled(outW, outH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else if (width > 0 || height > 0) {
        // A side not given falls back to the picture's own and so sets no bound: w=200 on 1000x500
        // makes a 200x500 box and a 200x100 result.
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
    // A quality of -1 means none was asked for and leaves the writer's default.
    if (quality > 0 && format != "png") // PNG is lossless: the value would only change the zlib effort
        writer.setQuality(quality);
    if (!writer.write(image)) {
        error = "缩略图生成失败";
        return false;
    }
    bytes = out.toStdString();
    error.clear();
    return true;
}

// jobMutex guards the job counts, mutex guards entries and cachedBytes; no code path holds both.
struct Thumbnailer::State {
    std::mutex jobMutex;
    std::condition_variable jobFreed;
    int jobs = 0;
    int maxJobs = 1;
    std::unordered_map<std::string, int> jobsByAddress;

    std::mutex mutex;
    struct Entry {
        std::string key, bytes, type;
    };
    std::list<Entry> entries; // most recent first
    // Sum of the bytes of all entries, without keys and types; it must change with every insert
    // and eviction.
    size_t cachedBytes = 0;
    static constexpr size_t kMaxEntries = 128;
    static constexpr size_t kMaxBytes = 32u << 20;
    static constexpr size_t kMaxEntryBytes = 4u << 20;
};

Thumbnailer::Thumbnailer()
    : m_state(new State) {
    // hardware_concurrency may return 0 when the count is unknown; the clamp then still allows one
    // job.
    m_state->maxJobs = int(std::clamp(std::thread::hardware_concurrency(), 1u, 256u));
}

Thumbnailer& Thumbnailer::instance() {
    static Thumbnailer thumbnailer;
    return thumbnailer;
}

Thumbnailer::Slot::Slot(const std::string& address, std::chrono::milliseconds wait)
    : m_address(address) {
    State& s = *instance().m_state;
    std::unique_lock lock(s.jobMutex);
    // Both limits must have room at once, so an address already running four jobs waits even while
    // other slots are free. On timeout nothing is counted and m_held stays false.
    m_held = s.jobFreed.wait_for(lock, wait, [&] {
        const auto it = s.jobsByAddress.find(address);
        return s.jobs < s.maxJobs && (it == s.jobsByAddress.end() || it->second < kJobsPerAddress);
    });
    if (m_held) {
        ++s.jobs;
        ++s.jobsByAddress[address];
    }
}

Thumbnailer::Slot::~Slot() {
    if (!m_held)
        return;
    State& s = *instance().m_state;
    {
        std::lock_guard lock(s.jobMutex);
        --s.jobs;
        // Dropping an address at zero keeps the map to those with a running job.
        if (--s.jobsByAddress[m_address] <= 0)
            s.jobsByAddress.erase(m_address);
    }
    // Waiters wait for different things: a single wake-up could reach one still at its address
    // limit while another could have started.
    s.jobFreed.notify_all();
}

Thumbnailer::Outcome Thumbnailer::make(int fd, const std::string& version, const std::string& query,
                                       const std::string& address, std::string& bytes,
                                       std::string& contentType, std::string& error) {
    ImageView view;
    if (!ImageView::parse(query, view, error))
        return Outcome::Refused;
    // Queries that give the same bytes share one entry: PNG ignores the quality, and JPEG's
    // default is 75.
    int quality = view.quality;
    if (view.format == "png")
        quality = -1;
    else if (view.format == "jpg" && quality == -1)
        quality = 75;
    // Rendering must use the same quality that goes into the key.
    view.quality = quality;
    // Built from the parsed values, so the order of the query's parts does not matter:
    // w/200/format/jpg gives the version, a newline, then "2/200/0/jpg/75".
    const std::string key = version + "\n" + std::to_string(view.mode) + "/" + std::to_string(view.width) +
                            "/" + std::to_string(view.height) + "/" + view.format + "/" +
                            std::to_string(quality);
    auto& s = *m_state;
    {
        std::lock_guard lock(s.mutex);
        for (auto it = s.entries.begin(); it != s.entries.end(); ++it) {
            if (it->key == key) {
                // Marks the entry as most recent. splice moves the node without copying it, so the
                // iterator stays valid for the reads below.
                s.entries.splice(s.entries.begin(), s.entries, it);
                bytes = it->bytes;
                contentType = it->type;
                return Outcome::Ok;
            }
        }
    }
    bool ok = false;
    {
        // Taken only after a cache miss, so hits never wait; the scope frees it before the cache
        // is locked again.
        const Slot slot(address, std::chrono::seconds(2));
        if (!slot) {
            error = "服务繁忙，请稍后再试";
            return Outcome::Busy;
        }
        QFile file;
        // DontCloseHandle leaves fd open for the caller when file goes away.
        if (file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            ok = view.render(file, bytes, contentType, error);
        else
            error = "该文件不是可处理的图片";
    }
    if (!ok)
        return Outcome::Refused;
    // A larger result is still returned, just not kept, so one picture takes at most an eighth of
    // the cache.
    if (bytes.size() <= State::kMaxEntryBytes) {
        std::lock_guard lock(s.mutex);
        // Two requests missing the same key together each render and insert; the spare copy ages
        // out.
        s.entries.push_front({key, bytes, contentType});
        s.cachedBytes += bytes.size();
        // Evicts the least recently used first, taking off its size while the entry still exists.
        while (s.entries.size() > State::kMaxEntries || s.cachedBytes > State::kMaxBytes) {
            s.cachedBytes -= s.entries.back().bytes.size();
            s.entries.pop_back();
        }
    }
    return Outcome::Ok;
}

} // namespace mivora::service
