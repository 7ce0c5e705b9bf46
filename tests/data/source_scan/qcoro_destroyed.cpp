// Fixture for scripts/scan-source.py: the line after each "expect:" comment must be reported with
// that rule, and no other line. Never compiled.
QCoro::Task<int> askTwice(QPointer<NormalDialog> dialog, QObject* other) {
    // expect: qcoro-destroyed
    co_await qCoro(dialog.data(), &QObject::destroyed);
    // expect: qcoro-destroyed
    co_await qCoro(other, &NormalDialog::destroyed, std::chrono::seconds(2));
    // expect: qcoro-destroyed
    auto wait = qCoro(dialog.data(), &QWidget::destroyed);
    co_await std::move(wait);

    co_await DialogRoute::closed(dialog);
    co_await waitSignal(QPointer<QObject>(other), &QObject::destroyed);
    co_await qCoro(other,
                   &Closer::closed); // "QObject::destroyed" in a string: "qCoro(x, &QObject::destroyed)"
    co_return 1;
}
