// Fixture for scripts/scan-source.py: the line after each "expect:" comment must be reported with
// that rule, and no other line. Never compiled.
QCoro::Task<std::optional<int>> inABranch(Api* api, std::function<QCoro::Task<int>()> f) {
    // expect: coawait-conditional
    const std::optional<int> a = f ? co_await f() : std::nullopt;
    // expect: coawait-conditional
    co_return api ? std::nullopt : co_await api->count();
}

QCoro::Task<int> asIfStatements(Api* api, bool quick) {
    if (!api)
        co_return 0;
    const int n = co_await api->count(quick ? 1 : 2);
    const int m = (quick ? 1 : 2) + co_await api->count(0);
    co_return co_await api->count(n) + m;
}
