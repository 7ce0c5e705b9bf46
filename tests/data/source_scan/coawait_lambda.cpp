// Fixture for scripts/scan-source.py: the line after each "expect:" comment must be reported with
// that rule, and no other line. Never compiled.
QCoro::Task<void> capturedInTheCall(QString url, std::shared_ptr<QByteArray> body) {
    // expect: coawait-lambda
    DownloadResult r = co_await fetch(url, {}, [body](const QByteArray& chunk) {
        body->append(chunk);
        return true;
    });
    // expect: coawait-lambda
    co_await run(url, [&] { return 1; });
    // expect: coawait-lambda
    co_await run(url, [=]() mutable { return url; });
    // expect: coawait-lambda
    co_await run(url, [this, url]<typename T>(T t) { return t; });
    // expect: coawait-lambda
    if (co_await check([url] { return url.isEmpty(); }))
        co_return;
    const auto done =
        // expect: coawait-lambda
        co_await QtConcurrent::run(WorkPools::io(), [url] { return url; });
    // expect: coawait-lambda
    co_return co_await finish(url, /* [x] in a comment */ [n = 1]() -> int { return n; });
}

QCoro::Task<void> namedFirst(QString url, std::shared_ptr<QByteArray> body) {
    const std::function<bool(const QByteArray&)> sink = [body](const QByteArray& chunk) {
        body->append(chunk);
        return true;
    };
    DownloadResult r = co_await fetch(url, {}, sink);
    co_await run(url, [] { return 1; });
    co_await run(items[0], values[1]);
    co_await run(QStringLiteral("[url] {"), R"([body] { })");
    auto later = [url]() -> QCoro::Task<void> { co_await run(url); };
    co_await later();
    if (r.ok()) {
        auto keep = [body] { return body; };
        keep();
    }
    [[maybe_unused]] const int n = co_await count(url);
}
