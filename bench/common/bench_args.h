#pragma once
// The knobs the benchmarks take on their command line.
#include <QCoreApplication>
#include <QStringList>
#include <algorithm>

namespace benchkit {

// The count after flag on the application's command line (at least least), or fallback without it.
inline int countArg(const QString& flag, int fallback, int least) {
    const QStringList args = QCoreApplication::arguments();
    const int i = int(args.indexOf(flag));
    return i >= 0 && i + 1 < args.size() ? std::max(least, args[i + 1].toInt()) : fallback;
}

} // namespace benchkit
