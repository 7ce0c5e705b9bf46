// A generated card of 500 elements (470 texts, 30 local pictures) opened in the card editor
// route: from toNamed to the first frame of the window; then selection changes, each until
// the frame and the right column are painted. The floor is CardRenderer::render of the same
// card with a fresh context (pictures decoded, texts laid out), measured in the same run.
#include "../common/editor_kit.h"
#include "../common/frame_stats.h"

#include "common/base/allocator_tuning.h"
#include "common/base/task_guard.h"
#include "page/module/vuvorozo/logic/vuvorozo_edit_desk_top_logic.h"
#include "widget/dynamic_box/render/element_renderer.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

namespace {
CardTemplateEntity editorOpenCard(const QTemporaryDir& dir) {
    CardTemplateEntity doc;
    doc.width = 1080;
    doc.height = 1920;
    for (int i = 0; i < 500; ++i) {
        const qint64 id = 1700000000000 + i;
        if (i % 16 == 0 && i / 16 < 30) {
            const QString path = benchkit::writePicture(dir, i, QSize(800, 600), QImage::Format_RGB32);
            Widgets w(id, WidgetType::image);
            ImageWidget m;
            m.imgLocalFile = path;
            m.width = 320;
            m.height = 240;
            w.imageWidget = m;
            w.x = (i * 53) % 760;
            w.y = (i * 97) % 1680;
            w.width = 320;
            w.height = 240;
            doc.widgets.push_back(w);
            continue;
        }
        Widgets w(id, WidgetType::text);
        TextWidget t(QStringLiteral("第%1行 歌词 lyric line").arg(i), TextAxis::horizontal, 28);
        t.fontColor = QStringLiteral("#223344");
        w.textWidget = t;
        w.x = (i * 71) % 900;
        w.y = (i * 131) % 1880;
        w.width = 300;
        w.height = 40;
        doc.widgets.push_back(w);
    }
    return doc;
}

double editorOpenP95(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(double(v.size()) * 0.95))];
}
} // namespace

int main(int argc, char** argv) {
    AllocatorTuning::apply(); // as the app starts
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const CardTemplateEntity doc = editorOpenCard(dir);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    std::vector<double> floor;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        RenderContext ctx;
        ctx.scale = 974.0 / 1920.0 * 1080.0 / 1080.0; // about the canvas's size on screen
        const QImage img = CardRenderer::render(doc, ctx);
        floor.push_back(t.nsecsElapsed() / 1e6);
        Q_UNUSED(img);
    }

    benchkit::EditorWindow editor(dir);
    QWidget& window = editor.window;
    Router* router = editor.router;

    SpaceDetailEntity record;
    record.type = TemplateType::song;
    record.title = QStringLiteral("大卡片");
    record.structureData = doc;
    std::vector<double> open;
    std::vector<double> select;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        editor.openEditor(record);
        QApplication::processEvents();
        const QImage first = window.grab().toImage();
        open.push_back(t.nsecsElapsed() / 1e6);
        Q_UNUSED(first);
        auto* page = editor.editorPage();
        if (page && r == runs - 1) {
            VuvoRozoDesktopLogicMixin* logic = page->deskLogic();
            for (int k = 0; k < 40; ++k) {
                const Widgets e = *logic->dynamicBoxState().widgetList()[std::size_t((k * 37) % 500)];
                QElapsedTimer s;
                s.start();
                startDetached(logic->selectItem(e), QStringLiteral("bench select"));
                QApplication::processEvents();
                const QImage frame = window.grab().toImage();
                select.push_back(s.nsecsElapsed() / 1e6);
                Q_UNUSED(frame);
            }
        }
        router->pop();
        QApplication::processEvents();
        // The popped editor goes as the window's event loop would delete it; a bare
        // processEvents() here never runs deleteLater(), so every later open would run beside
        // the editors before it (their pictures still held, their pending undo steps due).
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::printf("floor_ms %.2f\n", benchkit::median(floor));
    std::printf("open_ms %.2f\n", benchkit::median(open));
    std::printf("select_median_ms %.2f\n", benchkit::median(select));
    std::printf("select_p95_ms %.2f\n", editorOpenP95(select));
    return 0;
}
