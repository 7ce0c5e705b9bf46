/*
 * Defines the app's logging categories, with debug lines off by default, and hands the default
 * filter rules to Qt.
 */
#include "common/base/log_categories.h"

Q_LOGGING_CATEGORY(lcDownload, "mivora.download", QtInfoMsg)
Q_LOGGING_CATEGORY(lcFiles, "mivora.files", QtInfoMsg)
Q_LOGGING_CATEGORY(lcMedia, "mivora.media", QtInfoMsg)
Q_LOGGING_CATEGORY(lcRegistry, "mivora.registry", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLinks, "mivora.links", QtInfoMsg)

QString LogRules::defaults() {
    // Qt reads one rule per line, hence the newline.
    return QStringLiteral("default.debug=false\n"
                          "qt.webenginecontext.info=false");
}

void LogRules::installDefaults() {
    QLoggingCategory::setFilterRules(defaults());
}
