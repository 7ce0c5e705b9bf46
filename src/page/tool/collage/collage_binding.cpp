#include "page/tool/collage/collage_binding.h"

#include "common/base/get.h"
#include "common/router/router.h"
#include "page/tool/collage/logic/collage_logic.h"

#include <QPointer>

void CollageBinding::dependencies() {
    if (Get::isRegistered<CollageController>())
        return;
    QPointer<Router> router = Router::instance();
    CollageDeps deps;
    // The binding runs while the route is being opened: its arguments are the current ones.
    const QVariant arguments = router ? router->arguments() : QVariant();
    deps.routeArguments = [arguments] { return arguments; };
    deps.back = [router] {
        if (router)
            router->back();
    };
    Get::put<CollageController>(std::make_unique<CollageLogic>(std::move(deps)));
}
