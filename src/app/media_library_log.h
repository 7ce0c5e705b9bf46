#pragma once
// Qt's media backend decodes video with the FFmpeg libraries inside this process; they print to
// the terminal on their own (a hardware decoder probe for every video). Their lines go to the
// category mivora.media as debug lines instead, shown when asked for like any other.

namespace MediaLibraryLog {
// Routes the libraries' log through Qt's logging; once, before the first video opens.
void install();
} // namespace MediaLibraryLog
