// Previews of the 500 elements of a generated card, as the layer list builds them (plan, then the
// picture at the row's scale), against the floor: ElementRenderer::layer of the same elements once,
// same scale, nothing cached. Then the same previews rebuilt with nothing changed.
#include "common/base/allocator_tuning.h"
#include "widget/dialog/vuvorozo/widget_preview_mixin.h"
#include "widget/dynamic_box/render/element_renderer.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Five kinds in turn, 100 of each: plain text, text with a stroke, with a shadow, with a gradient,
// and a picture. All pictures use the same file.
std::vector<Widgets> previewBenchCard(const QString& picture) {
    std::vector<Widgets> out;
    for (int i = 0; i < 500; ++i) {
        const int kind = i % 5;
        if (kind < 4) {
            Widgets e(i + 1, WidgetType::text);
            e.width = 400;
            e.height = 90;
            // arg() replaces both %1 marks with i, so no two texts are the same.
            TextWidget t(QStringLiteral("歌单第%1首 Song %1").arg(i), TextAxis::horizontal, 56);
            t.fontColor = QStringLiteral("#223344");
            if (kind == 1) {
                t.fontStrokeColor = QStringLiteral("#ffffff");
                t.fontStrokeWidth = 6;
            } else if (kind == 2) {
                t.fontShadow = std::vector<FontShadow>{{"#000000", 0.5, 6, 6, 12}};
            } else if (kind == 3) {
                t.gradient = std::vector<QString>{"#ff0000", "#0000ff"};
                t.gradientDegree = 90;
            }
            e.textWidget = t;
            out.push_back(e);
        } else {
            Widgets e(i + 1, WidgetType::image);
            e.width = 300;
            e.height = 300;
            ImageWidget img;
            img.imgLocalFile = picture;
            img.width = 300;
            img.height = 300;
            e.imageWidget = img;
            out.push_back(e);
        }
    }
    return out;
}

// Runs fn once on the calling thread and returns the elapsed time in ms, with the fraction kept.
double previewBenchMs(const std::function<void()>& fn) {
    QElapsedTimer t;
    t.start();
    fn();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    AllocatorTuning::apply(); // as the app starts
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;
    QImage pic(600, 600, QImage::Format_ARGB32);
    pic.fill(QColor(40, 160, 90));
    const QString picture = dir.filePath(QStringLiteral("p.png"));
    pic.save(picture);
    const std::vector<Widgets> card = previewBenchCard(picture);
    const double scale = 0.25; // a layer-list row
    RenderContext base;
    base.picture(picture); // decoded once for both sides, as the canvas has done before

    std::vector<double> floors, firsts, rebuilds;
    // Adds up the widths of the results and is printed at the end, so the compiler cannot drop the
    // drawing as unused.
    qint64 sink = 0;
    for (int r = 0; r < runs; ++r) {
        RenderContext floorCtx = base;
        // Drops the layer cache from this copy only, so every layer of the floor is drawn anew;
        // `base` stays as it was.
        floorCtx.layers.reset();
        floors.push_back(previewBenchMs([&] {
            for (const Widgets& e : card)
                sink +=
                    ElementRenderer::layer(e, QTransform::fromScale(scale, scale), floorCtx).image.width();
        }));
        RenderContext ours = base;
        // A new cache each run. Without it the first build of a later run would find the layers of
        // the run before and no longer be a first build.
        ours.layers = std::make_shared<RenderLayerCache>();
        const auto build = [&] {
            for (const Widgets& e : card)
                sink += WidgetPreviewMixin::render(WidgetPreviewMixin::plan(e), ours, scale).width();
        };
        // The order matters: the first call fills the cache of `ours`, and the second repeats the
        // same work with that cache filled.
        firsts.push_back(previewBenchMs(build));
        rebuilds.push_back(previewBenchMs(build));
    }
    // Has no check for an empty vector: it relies on `runs` being at least 1, which the std::max
    // above ensures.
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf("floor_ms %.2f\nfirst_ms %.2f\nrebuild_ms %.2f\nsink %lld\n", median(floors), median(firsts),
                median(rebuilds), static_cast<long long>(sink));
    return 0;
}
