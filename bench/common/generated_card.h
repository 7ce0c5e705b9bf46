/*
 * Builds a large card document in memory whose elements cycle through text, picture, shape and
 * video, each kind with its own payload. generatedCard sets the page size and background gradient,
 * then appends element(0), element(1) and so on in index order. Values are constants or follow
 * from the index, with no random draw, so the same count gives the same payload in each run.
 * Picture, font and video locations are plain strings here, and no file is read or written.
 */
#pragma once
// The generated card the benchmarks share: 500 elements of every kind with realistic payloads
// (lyrics texts, masked pictures, nine-patch shapes, clips), about 1 MB as JSON.
#include "model/vuvorozo/card_template_entity.h"

namespace bench_card {

// The remainder of i by 4 picks the kind, and the payload set must match the type given to
// Widgets. Each case assigns w afresh, so the shared geometry has to come after the switch.
inline Widgets element(int i) {
    const qint64 id = 1700000000000 + i;
    Widgets w;
    switch (i % 4) {
    case 0: {
        w = Widgets(id, WidgetType::text);
        TextWidget t(QStringLiteral("第%1行歌词\n第二行 lyric line %1 with some words\n").arg(i).repeated(30),
                     TextAxis::horizontal, 48);
        t.fontColor = QStringLiteral("#223344");
        t.fontFamily = QStringLiteral("NotoSansCJK");
        t.fontUrl = QStringLiteral("font/noto-sans-cjk-sc-regular-%1.ttf").arg(i % 7);
        t.fontStrokeGradient = std::vector<QString>{QStringLiteral("#ff0000"), QStringLiteral("#0000ff")};
        t.fontShadow = std::vector<FontShadow>{FontShadow{QStringLiteral("#000000"), 0.5, 2.5, 2.5, 4}};
        t.curvature = 0.25 * (i % 5);
        w.textWidget = t;
        break;
    }
    case 1: {
        w = Widgets(id, WidgetType::image);
        ImageWidget m;
        m.imgUrl = QStringLiteral("asset/image/2024/%1/cover.png").arg(i);
        m.imgLocalFile = QStringLiteral("/home/user/.cache/mivora/images/%1.png").arg(i);
        m.width = 640.5;
        m.height = 480.25;
        m.dx = -12.3;
        m.dy = 4.7;
        m.imageShadows = std::vector<ImageShadow>{ImageShadow{QStringLiteral("#112233"), 0.8, 3, 3, 6}};
        w.imageWidget = m;
        w.clipPath = std::vector<QString>{
            QStringLiteral("M10 10 C20 20 40 20 50 10 S80 0 90 10 Q95 20 100 10 T120 10 H130 V20 h-5 v-5 z"),
            QStringLiteral("M50 50 a25 25 0 1 0 50 0 a25 25 0 1 0 -50 0 ").repeated(50)};
        w.clipPathId = 42;
        break;
    }
    case 2: {
        w = Widgets(id, WidgetType::shape);
        ShapeWidget s;
        s.imgUrl = QStringLiteral("asset/shape/frame-%1.png").arg(i % 11);
        s.width = 200;
        s.height = 100;
        s.gradient = std::vector<QString>{QStringLiteral("#ffffff"), QStringLiteral("#000000")};
        s.opacityList = std::vector<double>{1.0, 0.5};
        s.centerSlice = std::vector<double>{20, 20, 180, 80};
        w.shapeWidget = s;
        break;
    }
    default: {
        w = Widgets(id, WidgetType::video);
        VideoWidget v;
        v.videoUrl = QStringLiteral("asset/video/clip-%1.mp4").arg(i);
        v.duration = 12.48;
        v.width = 1280;
        v.height = 720;
        v.cacheMinCrop = {0.125, 0.1};
        v.cacheMaxCrop = {0.875, 0.9};
        w.videoWidget = v;
        break;
    }
    }
    w.x = 13.7 * i;
    w.y = 7.3 * i;
    w.width = 320.5;
    w.height = 180.25;
    w.rotationAngle = 0.0123 * i;
    // Four corners clockwise from the top left, then the centre. They are built from w.x and w.y,
    // which must be set first: i = 10 gives x 137 and y 73, so the centre is (297.25, 163.125).
    w.cornerPoint = std::vector<std::vector<double>>{{w.x, w.y},
                                                     {w.x + 320.5, w.y},
                                                     {w.x + 320.5, w.y + 180.3},
                                                     {w.x, w.y + 180.3},
                                                     {w.x + 160.25, w.y + 90.125}};
    return w;
}

// The default of 500 gives 125 elements of each kind; zero gives a card without elements.
inline CardTemplateEntity generatedCard(int elements = 500) {
    CardTemplateEntity doc;
    doc.width = 1080;
    doc.height = 1920;
    doc.gradient = std::vector<QString>{QStringLiteral("#ff0000"), QStringLiteral("#00ff00")};
    for (int i = 0; i < elements; ++i)
        doc.widgets.push_back(element(i));
    return doc;
}

} // namespace bench_card
