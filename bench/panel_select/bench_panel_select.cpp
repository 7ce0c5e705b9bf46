// Selection changes in the card editor route over a card of 60 elements (texts with shadows and
// gradients, pictures with shadows, shapes): each change is timed from selectItem until the events
// it caused are handled, the right column rebuilt and the window's changed parts painted. Changes
// between elements of the same kind and between kinds are counted apart.
#include "../common/frame_stats.h"

#include "../common/editor_kit.h"

#include "common/base/allocator_tuning.h"
#include "common/base/task_guard.h"
#include "page/module/vuvorozo/logic/vuvorozo_edit_desk_top_logic.h"

#include <QElapsedTimer>
#include <cstdio>

using benchkit::median;
using benchkit::p95;

namespace {
// One 400 by 300 picture file for each index, so no two picture or shape elements share a source
// file.
QString selectPicture(const QTemporaryDir& dir, int i) {
    return benchkit::writePicture(dir, i, QSize(400, 300), QImage::Format_ARGB32);
}

// The kind follows i % 3 (0 text, 1 picture, 2 shape), so each kind gets 20 of the 60 elements.
// The order built in main relies on this pattern to reach a kind by index.
CardTemplateEntity selectCard(const QTemporaryDir& dir) {
    CardTemplateEntity doc;
    doc.width = 1080;
    doc.height = 1920;
    for (int i = 0; i < 60; ++i) {
        const qint64 id = 1700000000000 + i;
        Widgets w;
        switch (i % 3) {
        case 0: {
            w = Widgets(id, WidgetType::text);
            TextWidget t(QStringLiteral("第%1行 歌词 lyric line").arg(i), TextAxis::horizontal, 40);
            t.fontColor = QStringLiteral("#223344");
            // Texts sit at multiples of 3, so the odd ones (3, 9, 15) get a gradient and those
            // divisible by 4 (0, 12, 24) a shadow. No text has both, and some, such as 6, have
            // neither.
            if (i % 2)
                t.gradient = std::vector<QString>{QStringLiteral("#ff0000"), QStringLiteral("#0000ff")};
            if (i % 4 == 0)
                t.fontShadow = std::vector<FontShadow>{FontShadow{QStringLiteral("#000000"), 0.5, 2, 2, 4}};
            w.textWidget = t;
            w.width = 420;
            w.height = 60;
            break;
        }
        case 1: {
            w = Widgets(id, WidgetType::image);
            ImageWidget m;
            m.imgLocalFile = selectPicture(dir, i);
            m.width = 320;
            m.height = 240;
            if (i % 2)
                m.imageShadows =
                    std::vector<ImageShadow>{ImageShadow{QStringLiteral("#112233"), 0.8, 3, 3, 6}};
            w.imageWidget = m;
            w.width = 320;
            w.height = 240;
            break;
        }
        default: {
            w = Widgets(id, WidgetType::shape);
            ShapeWidget s;
            s.imgLocalFile = selectPicture(dir, i);
            s.width = 200;
            s.height = 150;
            w.shapeWidget = s;
            w.width = 200;
            w.height = 150;
            break;
        }
        }
        // Scatters the elements without randomness, so each run lays out the same card. Element 20
        // lands at x 1060 % 760 = 300 and y 1940 % 1680 = 260.
        w.x = (i * 53) % 760;
        w.y = (i * 97) % 1680;
        doc.widgets.push_back(w);
    }
    return doc;
}

// Handling one event can post others, hence several passes. Deferred deletes are sent explicitly
// because processEvents alone leaves them queued here, and the cost of destroying replaced widgets
// would then fall outside the timing. Timers not yet due are not waited for.
void settle() {
    for (int k = 0; k < 3; ++k) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
} // namespace

int main(int argc, char** argv) {
    AllocatorTuning::apply(); // as the app starts
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // atoi gives 0 for text that is not a number, which max turns into one round.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 4;

    benchkit::EditorWindow editor(dir);
    settle();

    SpaceDetailEntity record;
    record.type = TemplateType::song;
    record.title = QStringLiteral("选择");
    record.structureData = selectCard(dir);
    editor.openEditor(record);
    settle();
    (void)editor.window.grab();
    auto* page = editor.editorPage();
    if (!page) {
        std::fprintf(stderr, "the editor did not open\n");
        return 1;
    }
    VuvoRozoDesktopLogicMixin* logic = page->deskLogic();

    // the same kind twice, then the next kind: text text image image shape shape text ...
    std::vector<int> order;
    // k % 3 picks the kind and the second term a multiple of 3, so both indexes of a pair share a
    // kind: k = 0 gives 0 and 3, k = 1 gives 7 and 10, k = 19 gives 55 and 58. The 40 indexes are
    // distinct and stay below 60. A round ends on pictures and starts on texts, so the step
    // between rounds is a change of kind too.
    for (int k = 0; k < 20; ++k)
        for (int twice = 0; twice < 2; ++twice)
            order.push_back((k % 3) + 3 * ((2 * k + twice) % 20));
    std::vector<double> all, same, change;
    WidgetType last = WidgetType::text;
    bool first = true;
    for (int r = 0; r < rounds; ++r)
        for (int index : order) {
            // The element is copied before the clock starts, so the copy is not part of the
            // measured time.
            const Widgets e = *logic->dynamicBoxState().widgetList()[std::size_t(index)];
            QElapsedTimer t;
            t.start();
            startDetached(logic->selectItem(e), QStringLiteral("bench select"));
            settle();
            const double ms = t.nsecsElapsed() / 1e6;
            // The very first selection has no earlier one to be compared with, so it only sets
            // last. Four rounds make 160 selections and 159 samples.
            if (!first) {
                all.push_back(ms);
                (e.type == last ? same : change).push_back(ms);
            }
            first = false;
            last = e.type;
        }
    // Without a panel in the right column the times would not cover its rebuild, so the run fails
    // instead of printing them.
    if (page->rightPanelName().isEmpty()) {
        std::fprintf(stderr, "the right column shows no panel\n");
        return 1;
    }
    std::printf("selection changes: %zu, median %.2f ms, p95 %.2f ms\n", all.size(), median(all), p95(all));
    std::printf("same kind: %zu, median %.2f ms, p95 %.2f ms\n", same.size(), median(same), p95(same));
    std::printf("kind changed: %zu, median %.2f ms, p95 %.2f ms\n", change.size(), median(change),
                p95(change));
    std::printf("ratio selection p95/50 ms budget: %.3f (target <= 1.0)\n", p95(all) / 50.0);
    return 0;
}
