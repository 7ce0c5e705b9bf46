#pragma once
// The card editor as the editor benchmarks drive it, without a network: a card controller with
// offline deps (fake video controllers, no drafts, no toasts) for the canvas benches, the editor
// route in a desktop-sized window for the page benches, and the picture files their cards show.
#include "common/base/get.h"
#include "common/base/overlay_host.h"
#include "common/router/router.h"
#include "common/service/secret_store.h"
#include "common/service/sp_service.h"
#include "page/module/vuvorozo/desktop/vuvo_rozo_edit_desk_top_page.h"
#include "page/module/vuvorozo/route/vuvo_rozo_routes.h"
#include "res/screen_util.h"
#include "widget/dynamic_box/dynamic_box_logic.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

namespace benchkit {

// Deps of a DynamicBoxLogic that reaches no service; undo steps fall due after the real 100 ms
// delay. Call QStandardPaths::setTestModeEnabled(true) first: videos go to the test temp folder.
inline DynamicBoxActions offlineEditorDeps(QSizeF canvasArea) {
    DynamicBoxActions deps;
    deps.stepTimer = std::make_shared<QtStepTimer>();
    deps.videoControllerFactory = [](const QString& f) {
        return std::make_shared<FakeVideoEditorController>(f);
    };
    deps.videoDirectoryPath = [] {
        return QStandardPaths::writableLocation(QStandardPaths::TempLocation) + "/";
    };
    deps.deleteCacheCompositeFile = [] {};
    deps.toast = [](const QString&) {};
    deps.currentUserId = [] { return qint64(1); };
    deps.writeDraft = [](const Json&) {};
    deps.readDraftText = [] { return QString(); };
    deps.canvasAreaSize = [canvasArea] { return canvasArea; };
    deps.afterNextFrame = [](QObject* ctx, std::function<void()> fn) { QTimer::singleShot(0, ctx, fn); };
    return deps;
}

// A picture file in dir: a fill of hue i with an ellipse, as a card's local picture.
inline QString writePicture(const QTemporaryDir& dir, int i, QSize size, QImage::Format format) {
    const QString path = dir.filePath(QStringLiteral("pic%1.png").arg(i));
    QImage img(size, format);
    img.fill(QColor::fromHsv((i * 37) % 360, 160, 220));
    const int inset = size.width() / 8;
    QPainter(&img).drawEllipse(inset, inset, size.width() - 2 * inset, size.height() - 2 * inset);
    img.save(path);
    return path;
}

// The desktop window with a router over a home page and the card editor's pages, preferences
// kept in dir; animations off so a route opens within one turn of the event loop.
class EditorWindow {
public:
    explicit EditorWindow(const QTemporaryDir& dir) {
        Get::put<SpService>(
            std::make_unique<SpService>(std::make_unique<MemorySecretStore>(), dir.filePath("prefs.ini")));
        window.resize(1280, 812);
        ScreenUtil::instance().setLogicalSize({1280, 812});
        std::vector<GetPage> table{GetPage{"/home", [] { return new QLabel("home"); }, {}}};
        for (GetPage& p : VuvoRozoPages::pages())
            table.push_back(std::move(p));
        router = new Router(std::move(table), &window);
        router->resize(window.size());
        router->setAnimationsEnabled(false);
        new OverlayHost(&window);
        window.show();
        router->toNamed("/home");
        QApplication::processEvents();
    }

    // Opens the editor on record (the events it posts are left to the caller).
    void openEditor(const SpaceDetailEntity& record) {
        router->toNamed(VuvoRozoRoutes::vuvoRozoEditPage.path, QVariant::fromValue(record));
    }
    VuvoRozoEditDeskTopPage* editorPage() const {
        return qobject_cast<VuvoRozoEditDeskTopPage*>(router->currentPage());
    }

    QWidget window;
    Router* router = nullptr;
};

} // namespace benchkit
