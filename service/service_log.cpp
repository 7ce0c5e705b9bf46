#include "service/service_log.h"

#include <QDateTime>
#include <cstdio>

namespace mivora::service {

void ServiceLog::line(const std::string& text) {
    const std::string stamp = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss.zzz").toStdString();
    std::lock_guard lock(m_mutex);
    std::fprintf(stdout, "%s %s\n", stamp.c_str(), text.c_str());
    std::fflush(stdout);
}

} // namespace mivora::service
