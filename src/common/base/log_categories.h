#pragma once
// The app's logging categories. Their debug lines are off unless asked for with Qt's usual rules,
// e.g. QT_LOGGING_RULES="mivora.*.debug=true"; warnings always show.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDownload) // mivora.download: files fetched into the caches
Q_DECLARE_LOGGING_CATEGORY(lcFiles)    // mivora.files: files written or kept in the app's folders
Q_DECLARE_LOGGING_CATEGORY(lcMedia)    // mivora.media: video frames and the in-process media library
Q_DECLARE_LOGGING_CATEGORY(lcRegistry) // mivora.registry: lookups of the service registry
Q_DECLARE_LOGGING_CATEGORY(lcLinks)    // mivora.links: links handed to the system

namespace LogRules {
// The app's default rules: its own debug lines and those of libraries that log without a category
// (Qt's media backend among them) off, and the web engine's start-up report off. Rules given in
// QT_LOGGING_RULES or QT_LOGGING_CONF still take precedence.
QString defaults();
void installDefaults();
} // namespace LogRules
