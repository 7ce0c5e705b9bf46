/*
 * Replaces libav's own log output with a callback that formats each wanted line and passes it to
 * lcMedia.
 */
#include "app/media_library_log.h"

#include "common/base/log_categories.h"

extern "C" {
#include <libavutil/log.h>
}

#include <QByteArray>

namespace {
void forwardLine(void* context, int level, const char* format, va_list args) {
    // In libav a higher level is less severe. Testing before formatting keeps unwanted lines
    // cheap.
    if (level > av_log_get_level() || !lcMedia().isDebugEnabled())
        return;
    // Longer lines are cut to 1023 bytes plus the terminator.
    char line[1024];
    int prefix = 1;
    va_list copy;
    va_copy(copy, args);
    av_log_format_line2(context, level, format, copy, line, sizeof line, &prefix);
    va_end(copy);
    const QByteArray text = QByteArray(line).trimmed();
    if (!text.isEmpty())
        qCDebug(lcMedia).noquote() << "libav:" << QString::fromUtf8(text);
}
} // namespace

void MediaLibraryLog::install() {
    av_log_set_callback(&forwardLine);
}
