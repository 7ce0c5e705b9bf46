/*
 * Measures pictures through Qt's image reader and videos through a child ffprobe process, leaving
 * unset the figures it cannot obtain. video() reads the stream's own figures first, then takes the
 * duration, and a bit rate if still missing, from the container. It blocks the calling thread
 * while ffprobe runs. The calls share nothing but the tool's path, looked up once.
 */
#include "service/media_probe.h"

#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>

#include <nlohmann/json.hpp>

#include <cmath>
#include <mutex>

namespace mivora::service {

MediaInfo MediaProbe::image(const std::string& path) {
    MediaInfo info;
    QImageReader reader(QString::fromStdString(path));
    const QSize size = reader.size();
    if (size.isValid() && size.width() > 0 && size.height() > 0) {
        // The quarter-turn flag is also part of the 270 degree value, so the bit test below covers
        // both: 4000x3000 stored is reported as 3000x4000.
        QSize shown = size;
        // Phone photos are stored turned; what the user sees is the turned size.
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            shown.transpose();
        info.width = shown.width();
        info.height = shown.height();
    }
    return info;
}

// A failed search is remembered too, so ffprobe installed later is not found until the service
// restarts.
static QString ffprobePath() {
    static std::once_flag once;
    static QString path;
    std::call_once(once, [] { path = QStandardPaths::findExecutable(QStringLiteral("ffprobe")); });
    return path;
}

MediaInfo MediaProbe::video(const std::string& path) {
    MediaInfo info;
    const QString tool = ffprobePath();
    if (tool.isEmpty())
        return info;
    QProcess p;
    // Keeps error messages out of the standard output, which is parsed as JSON.
    p.setProcessChannelMode(QProcess::SeparateChannels);
    // The "--" ends the options, so a path starting with a dash is still taken as a file.
    p.start(tool, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                   QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                   QStringLiteral("stream=width,height,bit_rate,avg_frame_rate:format=duration,bit_rate"),
                   QStringLiteral("-of"), QStringLiteral("json"), QStringLiteral("--"),
                   QString::fromStdString(path)});
    if (!p.waitForStarted(5000))
        return info;
    if (!p.waitForFinished(15000)) {
        // The short second wait collects the killed process before p is destroyed.
        p.kill();
        p.waitForFinished(1000);
        return info;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return info;
    // With exceptions turned off, bad JSON gives a discarded value, which fails the object test
    // below.
    const auto j = nlohmann::json::parse(p.readAllStandardOutput().toStdString(), nullptr, false);
    if (!j.is_object())
        return info;
    // ffprobe writes some figures as numbers and others as strings. Text such as "N/A" makes stod
    // throw and ends up as no value.
    auto number = [](const nlohmann::json& v) -> std::optional<double> {
        if (v.is_number())
            return v.get<double>();
        if (v.is_string()) {
            try {
                const double d = std::stod(v.get<std::string>());
                if (std::isfinite(d))
                    return d;
            } catch (...) {
            }
        }
        return std::nullopt;
    };
    if (j.contains("streams") && j["streams"].is_array() && !j["streams"].empty()) {
        const auto& s = j["streams"][0];
        if (auto w = number(s.value("width", nlohmann::json())))
            info.width = *w;
        if (auto h = number(s.value("height", nlohmann::json())))
            info.height = *h;
        if (auto b = number(s.value("bit_rate", nlohmann::json())))
            info.bitRate = (long long)(*b);
        // The rate is a fraction: "30000/1001" is about 29.97 and rounds to 30, while "0/0" is
        // turned away by the checks below.
        const std::string rate = s.value("avg_frame_rate", std::string());
        const auto slash = rate.find('/');
        if (slash != std::string::npos) {
            try {
                const double num = std::stod(rate.substr(0, slash));
                const double den = std::stod(rate.substr(slash + 1));
                if (den > 0 && num > 0)
                    info.frameRate = (long long)std::llround(num / den);
            } catch (...) {
            }
        }
    }
    if (j.contains("format") && j["format"].is_object()) {
        const auto& f = j["format"];
        if (auto d = number(f.value("duration", nlohmann::json())); d && *d >= 0)
            info.durationMs = std::round(*d * 1000.0);
        // The container's rate covers all its streams, so it serves just as a fallback.
        if (!info.bitRate)
            if (auto b = number(f.value("bit_rate", nlohmann::json())))
                info.bitRate = (long long)(*b);
    }
    return info;
}

} // namespace mivora::service
