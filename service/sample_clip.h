#pragma once
#include <QStringList>

#include <optional>
#include <string>

namespace mivora::service {

// An MP4 of ffmpeg's moving test pattern (pattern: the lavfi source, e.g.
// "testsrc2=size=320x180:rate=15:duration=2"; extraArgs go before the output); nothing without
// ffmpeg or when it failed or took longer than timeoutMs.
std::optional<std::string> makeSampleClip(const QString& pattern, const QStringList& extraArgs,
                                          int timeoutMs);

} // namespace mivora::service
