// Writes a 1080 x 1920 card with 200 text layers (stroke, shadow, gradient) and 30 masked images,
// the same card as SVG for the peer, and times drawing it at 2x with the editor's painters:
// cold (nothing cached), an export after the canvas has drawn it (layers cached), the PNG
// encoding alone, and the repaint after one element moved. Also writes the landscape card of the
// render_card tool comparison (wide.json) and the same card empty (wide_empty.json).
#include "../common/frame_stats.h"
#include "common/base/allocator_tuning.h"
#include "model/vuvorozo/card_document_reader.h"
#include "widget/dynamic_box/render/element_renderer.h"
#include "widget/dynamic_box/render/png_encoder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>

#include <cstdio>
#include <vector>

using benchkit::median;

namespace {
const QString kFamily = QStringLiteral("Noto Sans CJK SC");
const QString kHeart =
    QStringLiteral("M50 15 C50 5 35 0 27 0 C12 0 0 12 0 27 C0 55 50 80 50 80 C50 80 100 55 100 27 "
                   "C100 12 88 0 73 0 C65 0 50 5 50 15 Z");
const char* kColors[] = {"#ff3366", "#3366ff", "#33cc99", "#ffaa00", "#9933ff"};

QString esc(const QString& s) {
    return s.toHtmlEscaped();
}

// Picture i of a card: picture.png clipped to the heart, stretched over its box.
Widgets heartPicture(int i, double x, double y, double w, double h) {
    Widgets e(1000 + i, WidgetType::image);
    e.x = x;
    e.y = y;
    e.width = w;
    e.height = h;
    ImageWidget img;
    img.width = w;
    img.height = h;
    img.imgLocalFile = QStringLiteral("picture.png");
    e.clipPath = std::vector<QString>{kHeart};
    e.imageWidget = img;
    return e;
}

// Text i of a card: a lyric line with a two-colour gradient, a white stroke and a shadow.
Widgets lyricText(int i, QRectF box, double fontSize, const FontShadow& shadow) {
    Widgets e(2000 + i, WidgetType::text);
    e.x = box.x();
    e.y = box.y();
    e.width = box.width();
    e.height = box.height();
    TextWidget t(QStringLiteral("第%1行 歌词 Lyric %1").arg(i), TextAxis::horizontal, fontSize);
    t.fontFamily = kFamily;
    t.fontBold = i % 2 == 0;
    t.gradient = std::vector<QString>{kColors[i % 5], kColors[(i + 2) % 5]};
    t.gradientDegree = (i * 37) % 180;
    t.fontStrokeWidth = 2;
    t.fontStrokeColor = QStringLiteral("#ffffff");
    t.fontShadow = std::vector<FontShadow>{shadow};
    e.textWidget = t;
    return e;
}

CardTemplateEntity makeCard(QString* svg) {
    CardTemplateEntity doc;
    doc.width = 1080;
    doc.height = 1920;
    doc.backgroundColor = QStringLiteral("#faf6ee");
    QString defs, body;
    for (int i = 0; i < 30; ++i) {
        const Widgets e = heartPicture(i, 20 + (i % 5) * 210, 20 + (i / 5) * 310, 200, 160);
        doc.widgets.push_back(e);
        // The mask fitted to the box: 100 x 80 scaled by 2.
        defs +=
            QStringLiteral(
                "<clipPath id=\"m%1\"><path transform=\"translate(%2 %3) scale(2)\" d=\"%4\"/></clipPath>\n")
                .arg(i)
                .arg(e.x)
                .arg(e.y)
                .arg(kHeart);
        body += QStringLiteral("<image href=\"picture.png\" x=\"%1\" y=\"%2\" width=\"200\" height=\"160\" "
                               "preserveAspectRatio=\"none\" clip-path=\"url(#m%3)\"/>\n")
                    .arg(e.x)
                    .arg(e.y)
                    .arg(i);
    }
    defs += QStringLiteral(
        "<filter id=\"sh\" x=\"-20%\" y=\"-50%\" width=\"140%\" height=\"200%\">"
        "<feGaussianBlur in=\"SourceAlpha\" stdDeviation=\"2.8\"/><feOffset dx=\"3\" dy=\"3\"/>"
        "<feComponentTransfer><feFuncA type=\"linear\" slope=\"0.5\"/></feComponentTransfer>"
        "<feMerge><feMergeNode/><feMergeNode in=\"SourceGraphic\"/></feMerge></filter>\n");
    for (int i = 0; i < 200; ++i) {
        const Widgets e = lyricText(i, QRectF(10 + (i % 3) * 350, 10 + (i / 3) * 28.5, 340, 40), 30,
                                    FontShadow{"#000000", 0.5, 3, 3, 4});
        const TextWidget& t = *e.textWidget;
        doc.widgets.push_back(e);
        defs += QStringLiteral("<linearGradient id=\"g%1\" gradientTransform=\"rotate(%2 .5 .5)\">"
                               "<stop offset=\"0\" stop-color=\"%3\"/><stop offset=\"1\" stop-color=\"%4\"/>"
                               "</linearGradient>\n")
                    .arg(i)
                    .arg(t.gradientDegree)
                    .arg(kColors[i % 5])
                    .arg(kColors[(i + 2) % 5]);
        body +=
            QStringLiteral("<text x=\"%1\" y=\"%2\" font-family=\"%3\" font-size=\"30\" font-weight=\"%4\" "
                           "fill=\"url(#g%5)\" stroke=\"#ffffff\" stroke-width=\"2\" paint-order=\"stroke\" "
                           "filter=\"url(#sh)\">%6</text>\n")
                .arg(e.x)
                .arg(e.y + 33)
                .arg(kFamily)
                .arg(t.fontBold ? 700 : 400)
                .arg(i)
                .arg(esc(t.content.value_or(QString())));
    }
    *svg =
        QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1080\" height=\"1920\" "
                       "viewBox=\"0 0 1080 1920\">\n<defs>\n%1</defs>\n<rect width=\"1080\" height=\"1920\" "
                       "fill=\"#faf6ee\"/>\n%2</svg>\n")
            .arg(defs, body);
    return doc;
}

// The landscape card of the tool comparison: 1280 x 812 units (2560 x 1624 pixels at scale 2)
// with 30 pictures clipped to a heart and 200 texts with gradient, stroke and shadow over them;
// empty, the same card without its elements.
CardTemplateEntity wideCard(bool empty) {
    CardTemplateEntity doc;
    doc.width = 1280;
    doc.height = 812;
    doc.backgroundColor = QStringLiteral("#faf6ee");
    if (empty)
        return doc;
    for (int i = 0; i < 30; ++i)
        doc.widgets.push_back(heartPicture(i, 10 + (i % 6) * 212, 10 + (i / 6) * 160, 200, 150));
    for (int i = 0; i < 200; ++i)
        doc.widgets.push_back(lyricText(i, QRectF(8 + (i % 5) * 254, 4 + (i / 5) * 20, 250, 28), 20,
                                        FontShadow{"#000000", 0.5, 2, 2, 3}));
    return doc;
}

void writePicture(const QString& path) {
    QImage img(800, 640, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 800, 640);
    g.setColorAt(0, QColor("#204080"));
    g.setColorAt(1, QColor("#f0c040"));
    p.fillRect(img.rect(), g);
    for (int i = 0; i < 60; ++i) {
        p.setBrush(QColor::fromHsv((i * 47) % 360, 160, 230));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF((i * 131) % 800, (i * 97) % 640), 20 + i % 30, 20 + i % 30);
    }
    p.end();
    img.save(path);
}
} // namespace

int main(int argc, char** argv) {
    AllocatorTuning::apply(); // as the app starts
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString outDir = args.size() > 1 ? args[1] : QDir::tempPath() + "/bench_render_card";
    const int runs = args.size() > 2 ? args[2].toInt() : 7;
    QDir().mkpath(outDir);
    QDir::setCurrent(outDir);
    writePicture(outDir + "/picture.png");
    QString svg;
    CardTemplateEntity doc = makeCard(&svg);
    QFile f(outDir + "/card.svg");
    f.open(QIODevice::WriteOnly);
    f.write(svg.toUtf8());
    f.close();
    for (const auto& [name, card] : {std::pair{QStringLiteral("card.json"), doc},
                                     std::pair{QStringLiteral("wide.json"), wideCard(false)},
                                     std::pair{QStringLiteral("wide_empty.json"), wideCard(true)}}) {
        QFile j(outDir + "/" + name);
        j.open(QIODevice::WriteOnly);
        j.write(CardDocumentReader::write(card));
    }

    QElapsedTimer t;
    std::vector<double> cold, warm, encode, move;
    for (int r = 0; r < runs; ++r) {
        RenderContext ctx;
        ctx.scale = 2;
        ctx.layers = std::make_shared<RenderLayerCache>();
        t.start();
        const QImage img = CardRenderer::render(doc, ctx);
        PngEncoder::write(img, outDir + "/ours.png");
        cold.push_back(t.nsecsElapsed() / 1e6);
    }
    RenderContext ctx;
    ctx.scale = 2;
    ctx.layers = std::make_shared<RenderLayerCache>();
    CardRenderer::render(doc, ctx); // the canvas has drawn the card once
    for (int r = 0; r < runs; ++r) {
        t.start();
        const QImage img = CardRenderer::render(doc, ctx);
        const double drawn = t.nsecsElapsed() / 1e6;
        PngEncoder::write(img, outDir + "/ours.png");
        const double total = t.nsecsElapsed() / 1e6;
        warm.push_back(total);
        encode.push_back(total - drawn);
    }
    // Moving one element repaints the region it left and the one it entered on the canvas image.
    QImage canvas = CardRenderer::render(doc, ctx);
    const QTransform device = QTransform::fromScale(2, 2);
    for (int r = 0; r < runs; ++r) {
        Widgets& moved = doc.widgets[40 + r].edit();
        t.start();
        const ElementLayer before = ElementRenderer::layer(moved, device, ctx);
        moved.x += 13.25;
        moved.y += 6.5;
        const ElementLayer after = ElementRenderer::layer(moved, device, ctx);
        const QRect dirty =
            QRect(before.topLeft, before.image.size()) | QRect(after.topLeft, after.image.size());
        QPainter p(&canvas);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        p.setClipRect(dirty);
        p.scale(2, 2);
        CardRenderer::paint(p, doc, ctx);
        p.end();
        move.push_back(t.nsecsElapsed() / 1e6);
    }
    // The partial repaints leave the same pixels as a whole new render.
    if (canvas != CardRenderer::render(doc, ctx))
        std::fprintf(stderr, "warning: the repainted region differs from a full render\n");
    std::printf("ours_cold_ms %.1f\nours_ms %.1f\nencode_ms %.1f\nmove_repaint_ms %.1f\n", median(cold),
                median(warm), median(encode), median(move));
    return 0;
}
