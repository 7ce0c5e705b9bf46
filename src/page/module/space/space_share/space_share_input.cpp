/*
 * Turns a typed share code into an open receive sheet. The text dialog's answer starts a detached
 * coroutine that shows the loading overlay, fetches the preview and passes it to openShareReceive.
 * The context is held only through a QPointer and is tested after every wait for the user or the
 * network.
 */
#include "page/module/space/space_share/space_share_input.h"

#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "page/module/space/api/api_space_provider.h"
#include "page/module/space/space_home/space_deps.h"

#include <QPointer>

namespace {
// deps, context and code are taken by value: the coroutine frame keeps them alive across the
// co_await, after the dialog's callback has returned.
QCoro::Task<void> shareInputPreview(std::shared_ptr<const SpaceActions> deps, QPointer<QObject> context,
                                    QString code, std::function<void()> onClosed) {
    deps->showLoading(QString());
    std::optional<SpaceShareDetailEntity> detail =
        co_await api::call(&ApiSpaceProvider::getSpaceSharesPreview, std::move(code));
    if (!detail || !context) {
        // an unknown or expired code: the service's message has taken the overlay's place
        deps->dismissLoading();
        co_return;
    }
    deps->dismissLoading();
    deps->openShareReceive(std::move(*detail), [context, onClosed] {
        if (context && onClosed)
            onClosed();
    });
}
} // namespace

void SpaceShareInput::inputShareCode(std::shared_ptr<const SpaceActions> deps, QObject* context,
                                     std::function<void()> onClosed) {
    QPointer<QObject> guard(context);
    auto onText = [deps, guard, onClosed](QString code) {
        if (!guard)
            return;
        // sent as typed: the dialog already refused a blank code
        startDetached(shareInputPreview(deps, guard, std::move(code), onClosed),
                      QStringLiteral("share code preview"));
    };
    deps->askText(SpaceTextAsk{QStringLiteral("输入分享码"), QString(), QStringLiteral("请输入分享码")},
                  std::move(onText));
}
