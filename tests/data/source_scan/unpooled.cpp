// Fixture for scripts/scan-source.py: the line after each "expect:" comment must be reported with
// that rule, and no other line. Never compiled.
void startJobs(QString source, QString target, QList<Strip>& strips) {
    // expect: unpooled
    QFuture<bool> a = QtConcurrent::run([source, target] { return QFile::copy(source, target); });
    // expect: unpooled
    QFuture<int> b = QtConcurrent::run(&count, source);
    // expect: unpooled
    QtConcurrent::blockingMap(strips, [](Strip& s) { s.encode(); });
    // expect: unpooled
    auto c = QtConcurrent::blockingMapped<QList<int>>(strips, [](const Strip& s) { return s.size; });

    QFuture<bool> d =
        QtConcurrent::run(WorkPools::io(), [source, target] { return QFile::copy(source, target); });
    QtConcurrent::blockingMap(WorkPools::cpu(), strips, [](Strip& s) { s.encode(); });
    auto e = QtConcurrent::blockingMapped<QList<int>>(WorkPools::cpu(), strips,
                                                      [](const Strip& s) { return s.size; });
    QFuture<int> f = QtConcurrent::run(&m_pool, &count, source);
}
