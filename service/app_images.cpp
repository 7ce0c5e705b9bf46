/*
 * Paints the service's pictures in code with QPainter. drawAll pairs each finished image with a
 * relative path; songList and samplePhoto can also be called on their own. The small helpers draw
 * into a rectangle they are given and set their own pen and brush, while tutorialPicture paints a
 * common frame and hands the space left in the middle to a callback. Text goes through
 * appImagesFont, whose family is looked up once per process. Qt's font classes need a
 * QGuiApplication, so one must exist before text is drawn.
 */
#include "service/app_images.h"

#include <QFontDatabase>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <functional>

namespace mivora::service {

namespace {

// The static is filled on the first call and kept, so the font file is registered once, even with
// several threads calling.
QString appImagesFamily() {
    static const QString family = [] {
        // addApplicationFont gives -1 when the file can't be loaded. The family list is then
        // empty, the loop finds nothing, and the plain name below is left for Qt to match with
        // what the system has.
        const int id = QFontDatabase::addApplicationFont(
            QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"));
        // One .ttc file holds several families; the first whose name contains " SC" is taken, so
        // that Han characters get their Simplified Chinese shapes.
        for (const QString& f : QFontDatabase::applicationFontFamilies(id))
            if (f.contains(QLatin1String(" SC")))
                return f;
        return QStringLiteral("Noto Sans CJK SC");
    }();
    return family;
}

QFont appImagesFont(double pixelSize, bool bold = false) {
    QFont font(appImagesFamily());
    // Qt refuses pixel sizes of 0 or less, so a size that rounds down to 0 is raised to 1.
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    font.setBold(bold);
    return font;
}

// A potted plant with a round crown: the subject of the background-removal samples.
void drawSubject(QPainter& p, const QRectF& box) {
    const double w = box.width(), h = box.height();
    // Maps fractions of the box to painter coordinates, (0, 0) being its top left corner and (1,
    // 1) its bottom right. The plant therefore scales with any box, and stretches if the box isn't
    // square.
    auto at = [&](double x, double y) { return QPointF(box.left() + x * w, box.top() + y * h); };
    p.setPen(Qt::NoPen);
    QPainterPath pot;
    pot.moveTo(at(0.32, 0.62));
    pot.lineTo(at(0.68, 0.62));
    pot.lineTo(at(0.62, 0.92));
    pot.lineTo(at(0.38, 0.92));
    pot.closeSubpath();
    p.setBrush(QColor("#c8643b"));
    p.drawPath(pot);
    // The rim is painted after the pot and spans 0.58 to 0.65, which hides the pot's upper edge at
    // 0.62.
    p.setBrush(QColor("#a94f2c"));
    p.drawRoundedRect(QRectF(at(0.29, 0.58), at(0.71, 0.65)), 0.01 * w, 0.01 * w);
    // The trunk ends at 0.59, just inside the rim, so no gap shows between them.
    p.setBrush(QColor("#6b4226"));
    p.drawRect(QRectF(at(0.48, 0.40), at(0.52, 0.59)));
    // The light centre sits up and to the left of the main ellipse's centre (0.5, 0.28), which
    // gives the crown a lit side. All three ellipses share this brush, and as its coordinates are
    // the painter's, the shading runs on from one to the next.
    QRadialGradient crown(at(0.45, 0.25), 0.3 * w);
    crown.setColorAt(0, QColor("#7bd36a"));
    crown.setColorAt(1, QColor("#2f8f3a"));
    p.setBrush(crown);
    // Drawn after the trunk: the ellipse reaches down to 0.48 and covers the trunk's top, which
    // starts at 0.40.
    p.drawEllipse(at(0.5, 0.28), 0.24 * w, 0.2 * h);
    p.drawEllipse(at(0.34, 0.36), 0.12 * w, 0.1 * h);
    p.drawEllipse(at(0.66, 0.36), 0.12 * w, 0.1 * h);
}

// The grey and white squares that stand for transparency.
void drawCheckerboard(QPainter& p, const QRectF& box, int cells) {
    // cells fixes the number of columns, and rows are added until the height is covered. A width
    // of 600 with 12 cells gives squares of 50. If the height isn't a multiple of the side, the
    // last row reaches past the box.
    const double side = box.width() / cells;
    for (int y = 0; y * side < box.height(); ++y)
        for (int x = 0; x < cells; ++x)
            p.fillRect(QRectF(box.left() + x * side, box.top() + y * side, side, side),
                       (x + y) % 2 ? QColor("#e6e6e6") : QColor(Qt::white));
}

// The plant before (with its sky and lawn) and after the cut-out. The after picture is shown over
// the before one right of the compare view's divider, so its removed background is drawn as the
// transparency squares (onSquares) rather than left see-through, which would show the sky again.
QImage mattingPicture(int size, bool cutOut, bool onSquares = false) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels. The fill matters for a cut-out without squares, where
    // nothing else paints the background.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (cutOut && onSquares)
        drawCheckerboard(p, QRectF(image.rect()), 12);
    if (!cutOut) {
        QLinearGradient sky(0, 0, 0, size);
        sky.setColorAt(0, QColor("#8fd3f4"));
        sky.setColorAt(0.7, QColor("#e0f4ff"));
        // Two stops almost on top of each other make a hard horizon instead of a blend: at size
        // 600 the sky turns to lawn at y = 420, within a fraction of a pixel.
        sky.setColorAt(0.7001, QColor("#9ccc65"));
        sky.setColorAt(1, QColor("#689f38"));
        p.fillRect(image.rect(), sky);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 200));
        p.drawEllipse(QPointF(size * 0.18, size * 0.16), size * 0.1, size * 0.05);
        p.drawEllipse(QPointF(size * 0.82, size * 0.22), size * 0.12, size * 0.05);
    }
    // The box is the same for both versions, so the plant stays in place when one picture lies
    // over the other.
    drawSubject(p, QRectF(size * 0.1, size * 0.06, size * 0.8, size * 0.9));
    return image;
}

// A window sketch with a heading, a caption and a picture of the step.
QImage tutorialPicture(const QString& heading, const QString& caption, int step,
                       const std::function<void(QPainter&, const QRectF&)>& body) {
    const int w = 750, h = 560;
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor("#f4f6fb"));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The card is 690 by 512 at (30, 24); everything below is placed relative to it.
    const QRectF card(30, 24, w - 60, h - 48);
    p.setPen(QPen(QColor("#e3e7f0"), 2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(card, 22, 22);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#1965e5"));
    p.drawEllipse(QPointF(card.left() + 52, card.top() + 50), 24, 24);
    p.setPen(Qt::white);
    p.setFont(appImagesFont(26, true));
    // This 48 by 48 box has the same centre as the circle above, (82, 74), so the number sits in
    // its middle. Move the two together.
    p.drawText(QRectF(card.left() + 28, card.top() + 26, 48, 48), Qt::AlignCenter, QString::number(step));
    p.setPen(QColor("#333333"));
    p.setFont(appImagesFont(30, true));
    p.drawText(QRectF(card.left() + 92, card.top() + 24, card.width() - 110, 52),
               Qt::AlignVCenter | Qt::AlignLeft, heading);
    p.setPen(QColor("#888888"));
    p.setFont(appImagesFont(22));
    p.drawText(QRectF(card.left() + 28, card.bottom() - 62, card.width() - 56, 40), Qt::AlignCenter, caption);
    // The callback gets the area between heading and caption: 610 by 332 at (70, 124), ending at
    // 456, while the caption begins at 474. It runs last and inherits the caption's pen and font
    // and the circle's brush, so it has to set whatever it uses.
    body(p, QRectF(card.left() + 40, card.top() + 100, card.width() - 80, card.height() - 180));
    return image;
}

// The label scales with the button: a height of 52 gives a font of 22 pixels.
void drawButton(QPainter& p, const QRectF& r, const QString& text, bool primary) {
    p.setPen(primary ? Qt::NoPen : QPen(QColor("#1965e5"), 2));
    p.setBrush(primary ? QColor("#1965e5") : QColor(Qt::white));
    p.drawRoundedRect(r, 10, 10);
    // Text is drawn with the pen, so the pen must be set again here; the NoPen of a primary button
    // would leave its label out.
    p.setPen(primary ? QColor(Qt::white) : QColor("#1965e5"));
    p.setFont(appImagesFont(r.height() * 0.42, true));
    p.drawText(r, Qt::AlignCenter, text);
}

// Lays out up to four cells: one or two side by side in a single row, three or four in a grid of
// two by two, where three leave the last place white. A fifth cell would fall below the box.
void drawCollage(QPainter& p, const QRectF& r, int cells, int border) {
    const QColor colors[] = {QColor("#f6d365"), QColor("#a1c4fd"), QColor("#fbc2eb"), QColor("#84fab0")};
    const double side = std::min(r.width(), r.height());
    // Centred across but kept at the top, so spare height stays free below.
    const QRectF box(r.center().x() - side / 2, r.top(), side, side);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(box);
    const int cols = cells > 2 ? 2 : cells, rows = cells > 2 ? 2 : 1;
    // The border runs around the cells as well as between them, hence cols + 1. A box of 262 with
    // two columns and a border of 8 gives cells of (262 - 24) / 2 = 119, starting at 8 and 135 and
    // leaving 8 at the right.
    const double cw = (box.width() - border * (cols + 1)) / cols,
                 ch = (box.height() - border * (rows + 1)) / rows;
    for (int i = 0; i < cells; ++i) {
        const int c = i % cols, rr = i / cols;
        p.setBrush(colors[i % 4]);
        p.drawRect(
            QRectF(box.left() + border + c * (cw + border), box.top() + border + rr * (ch + border), cw, ch));
    }
}

// Lines sit 40 pixels apart whatever the height of r, so the caller has to keep the list short:
// five lines take 200 pixels.
void drawTextLines(QPainter& p, const QRectF& r, const std::vector<QString>& lines) {
    p.setPen(QColor("#333333"));
    p.setFont(appImagesFont(24));
    double y = r.top();
    for (const QString& line : lines) {
        p.drawText(QRectF(r.left(), y, r.width(), 36), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += 40;
    }
}

void drawShareSheet(QPainter& p, const QRectF& r, bool copy) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#222222"));
    p.drawRoundedRect(QRectF(r.left(), r.top(), r.width(), r.height() * 0.55), 14, 14);
    p.setBrush(QColor("#f4f6fb"));
    const QRectF sheet(r.left(), r.top() + r.height() * 0.6, r.width(), r.height() * 0.4);
    p.drawRoundedRect(sheet, 14, 14);
    const QString names[] = {QStringLiteral("微信"), QStringLiteral("朋友圈"), QStringLiteral("复制链接"),
                             QStringLiteral("分享")};
    for (int i = 0; i < 4; ++i) {
        // Adding 0.5 puts each circle in the middle of its quarter. At a width of 610 the centres
        // are 152.5 apart, so the labels, 120 wide, don't touch.
        const QPointF c(sheet.left() + sheet.width() * (i + 0.5) / 4, sheet.top() + sheet.height() * 0.4);
        // Exactly one entry is highlighted: copy link (index 2) when copy is set, share (index 3)
        // otherwise.
        const bool hot = copy ? i == 2 : i == 3;
        p.setPen(Qt::NoPen);
        p.setBrush(hot ? QColor("#1965e5") : QColor("#c9cfdb"));
        p.drawEllipse(c, 26, 26);
        p.setPen(QColor("#333333"));
        p.setFont(appImagesFont(18, hot));
        p.drawText(QRectF(c.x() - 60, c.y() + 30, 120, 28), Qt::AlignCenter, names[i]);
    }
}

// Returns a reference to a static list, so callers may hold on to it. drawAll reads the first five
// entries by index, so the list must not get shorter than that.
const std::vector<QString>& sampleTitles() {
    static const std::vector<QString> titles = {QStringLiteral("晴天"),     QStringLiteral("后来"),
                                                QStringLiteral("小幸运"),   QStringLiteral("平凡之路"),
                                                QStringLiteral("光年之外"), QStringLiteral("起风了"),
                                                QStringLiteral("稻香"),     QStringLiteral("夜空中最亮的星")};
    return titles;
}

} // namespace

QImage AppImages::songList(const std::vector<QString>& titles, int width) {
    // Square, as the tool pages show it (cover fit in a square box), so nothing is cut off; the
    // bottom band stays empty for the "识别结果" label laid over it.
    const double header = width * 0.14;
    const double bottom = width * 0.16;
    // Rows share what header and bottom band leave: at width 640 with 8 titles that is 448 / 8 =
    // 56 each. The minimum of 1 avoids dividing by zero for an empty list, which gives a picture
    // with the heading alone.
    const double rowH = (width - header - bottom) / std::max<size_t>(titles.size(), 1);
    QImage image(width, width, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(QRectF(0, 0, width, header), QColor("#f7f7f9"));
    p.setPen(QColor("#222222"));
    p.setFont(appImagesFont(header * 0.36, true));
    p.drawText(QRectF(width * 0.05, 0, width * 0.9, header), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("我的歌单"));
    double y = header;
    for (size_t i = 0; i < titles.size(); ++i) {
        p.setPen(QColor("#999999"));
        p.setFont(appImagesFont(rowH * 0.34));
        p.drawText(QRectF(width * 0.05, y, width * 0.1, rowH), Qt::AlignVCenter | Qt::AlignLeft,
                   QString::number(i + 1));
        p.setPen(QColor("#222222"));
        p.setFont(appImagesFont(rowH * 0.4));
        p.drawText(QRectF(width * 0.17, y, width * 0.78, rowH), Qt::AlignVCenter | Qt::AlignLeft, titles[i]);
        p.setPen(QColor("#eeeeee"));
        // Separators go between rows only, so the last title has none under it.
        if (i + 1 < titles.size())
            p.drawLine(QPointF(width * 0.17, y + rowH), QPointF(width * 0.95, y + rowH));
        y += rowH;
    }
    return image;
}

QImage AppImages::samplePhoto(int index, int width, int height) {
    static const char* palettes[][2] = {{"#ff9a9e", "#fad0c4"}, {"#a18cd1", "#fbc2eb"},
                                        {"#84fab0", "#8fd3f4"}, {"#f6d365", "#fda085"},
                                        {"#4facfe", "#00f2fe"}, {"#43e97b", "#38f9d7"}};
    // index must not be negative, since % would then give a negative subscript. Index 6 reuses the
    // first palette, but its circles differ from those of index 0.
    const auto& pal = palettes[index % 6];
    // No fill is needed, as the gradient below covers every pixel.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, width, height);
    g.setColorAt(0, QColor(pal[0]));
    g.setColorAt(1, QColor(pal[1]));
    p.fillRect(image.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 90));
    // Sizes and places come from remainders, not random numbers, so an index gives the same
    // picture each time. For index 2 and i = 1 the centre is at 0.59 of the width and 0.67 of the
    // height, with a radius of 0.10 of the width.
    for (int i = 0; i < 9; ++i) {
        const double r = (0.04 + 0.02 * ((i * 5 + index) % 4)) * width;
        p.drawEllipse(QPointF(((i * 37 + index * 11) % 100) / 100.0 * width,
                              ((i * 53 + index * 7) % 100) / 100.0 * height),
                      r, r);
    }
    drawSubject(p, QRectF(width * 0.25, height * 0.2, width * 0.5, height * 0.6));
    return image;
}

std::vector<std::pair<std::string, QImage>> AppImages::drawAll() {
    std::vector<std::pair<std::string, QImage>> out;
    // Both are drawn at 600 so that they match pixel for pixel when compared.
    out.emplace_back("matting_original.png", mattingPicture(600, false));
    out.emplace_back("matting_changed.png", mattingPicture(600, true, true));

    const QString collage = QStringLiteral("拼图");
    const QString collageSteps[] = {QStringLiteral("上传对应数量的图片"), QStringLiteral("选择拼接图片模版"),
                                    QStringLiteral("设置边框大小"), QStringLiteral("保存")};
    // File numbers count from 0 and step badges from 1, so collage_0.png shows a 1.
    for (int i = 0; i < 4; ++i)
        out.emplace_back("helper_center/collage_" + std::to_string(i) + ".png",
                         tutorialPicture(collage, collageSteps[i], i + 1, [i](QPainter& p, const QRectF& r) {
                             // Only the last step has a button, so its collage gives up 70 pixels
                             // of height for it.
                             if (i == 3) {
                                 drawCollage(p, QRectF(r.left(), r.top(), r.width(), r.height() - 70), 4, 8);
                                 drawButton(p, QRectF(r.center().x() - 90, r.bottom() - 56, 180, 52),
                                            QStringLiteral("保存"), true);
                             } else {
                                 // The pictures follow the steps: two cells first, then four, then
                                 // four with the border widened from 6 to 14.
                                 drawCollage(p, r, i == 0 ? 2 : 4, i == 2 ? 14 : 6);
                             }
                         }));

    out.emplace_back("helper_center/matting_0.png",
                     tutorialPicture(QStringLiteral("抠图"), QStringLiteral("上传想要去除背景的图片"), 1,
                                     [](QPainter& p, const QRectF& r) {
                                         // Keeps 70 pixels for the button, which starts 56 above
                                         // the bottom; that leaves a gap of 14 under the picture.
                                         const double side = r.height() - 70;
                                         p.drawImage(QRectF(r.center().x() - side / 2, r.top(), side, side),
                                                     mattingPicture(int(side), false));
                                         drawButton(p, QRectF(r.center().x() - 100, r.bottom() - 56, 200, 52),
                                                    QStringLiteral("上传图片"), true);
                                     }));
    out.emplace_back("helper_center/matting_1.png",
                     tutorialPicture(QStringLiteral("抠图"), QStringLiteral("去除完成之后保存图片"), 2,
                                     [](QPainter& p, const QRectF& r) {
                                         const double side = r.height() - 70;
                                         const QRectF box(r.center().x() - side / 2, r.top(), side, side);
                                         p.drawImage(box, mattingPicture(int(side), true, true));
                                         drawButton(p, QRectF(r.center().x() - 100, r.bottom() - 56, 200, 52),
                                                    QStringLiteral("保存图片"), true);
                                     }));

    const auto& titles = sampleTitles();
    // Used twice: stored as a picture of its own and drawn scaled inside the next one. Capturing
    // it by reference there works because tutorialPicture calls its callback before it returns.
    const QImage thumb = AppImages::songList(titles, 640);
    out.emplace_back("helper_center/text_extract_thumb.png", thumb);
    out.emplace_back("helper_center/text_extract_0.png",
                     tutorialPicture(QStringLiteral("识别歌单"), QStringLiteral("上传想要提取的图片"), 1,
                                     [&thumb](QPainter& p, const QRectF& r) {
                                         const double h = r.height() - 70;
                                         const double w = h * thumb.width() / thumb.height();
                                         p.drawImage(QRectF(r.center().x() - w / 2, r.top(), w, h), thumb);
                                         drawButton(p, QRectF(r.center().x() - 100, r.bottom() - 56, 200, 52),
                                                    QStringLiteral("上传图片"), true);
                                     }));
    std::vector<QString> numbered;
    // Five numbered lines fit the 262 pixels that are left when the body also holds a button.
    for (size_t i = 0; i < 5; ++i)
        numbered.push_back(QString::number(i + 1) + QStringLiteral(". ") + titles[i]);
    out.emplace_back(
        "helper_center/text_extract_1.png",
        tutorialPicture(QStringLiteral("识别歌单"), QStringLiteral("查验提取完成的内容"), 2,
                        [&numbered](QPainter& p, const QRectF& r) { drawTextLines(p, r, numbered); }));
    out.emplace_back(
        "helper_center/text_extract_2.png",
        tutorialPicture(
            QStringLiteral("识别歌单"), QStringLiteral("选择排序方式"), 3, [](QPainter& p, const QRectF& r) {
                const QString modes[] = {QStringLiteral("按拼音排序"), QStringLiteral("按字数排序"),
                                         QStringLiteral("随机排序")};
                // The buttons start 80 pixels apart and the last ends at 236 of the 332 available.
                // The first is filled to show it as the chosen mode.
                for (int i = 0; i < 3; ++i)
                    drawButton(p, QRectF(r.left() + 40, r.top() + 20 + i * 80, r.width() - 80, 56), modes[i],
                               i == 0);
            }));
    // The badge comes from the step argument and not from the path, so this file ending in 5 shows
    // step 4.
    out.emplace_back(
        "helper_center/text_extract_5.png",
        tutorialPicture(QStringLiteral("识别歌单"), QStringLiteral("最后选择复制全文"), 4,
                        [&numbered](QPainter& p, const QRectF& r) {
                            drawTextLines(p, QRectF(r.left(), r.top(), r.width(), r.height() - 70), numbered);
                            drawButton(p, QRectF(r.center().x() - 100, r.bottom() - 56, 200, 52),
                                       QStringLiteral("复制全文"), true);
                        }));
    for (int i = 0; i < 2; ++i)
        out.emplace_back(
            "helper_center/video_extract_" + std::to_string(i) + ".png",
            tutorialPicture(QStringLiteral("获取链接"),
                            i == 0 ? QStringLiteral("打开支持平台，点击视频/图片的分享按钮")
                                   : QStringLiteral("点击复制链接按钮"),
                            i + 1, [i](QPainter& p, const QRectF& r) { drawShareSheet(p, r, i == 1); }));

    // file becomes part of the picture's path, while only the first character of name is drawn.
    struct Platform {
        const char* file;
        const char* name;
        const char* color;
    };
    const Platform platforms[] = {{"douyin", "抖音", "#111111"},        {"kuaishou", "快手", "#ff6a00"},
                                  {"xiaohongshu", "小红书", "#ff2442"}, {"xigua", "西瓜", "#f04142"},
                                  {"toutiao", "头条", "#e83a2e"},       {"sina", "微博", "#f5a623"},
                                  {"jianying", "剪映", "#222b45"},      {"tiktok", "TikTok", "#25f4ee"}};
    for (const Platform& pf : platforms) {
        QImage tile(128, 128, QImage::Format_ARGB32_Premultiplied);
        tile.fill(Qt::transparent);
        QPainter p(&tile);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(pf.color));
        p.drawRoundedRect(QRectF(4, 4, 120, 120), 28, 28);
        // The tiktok tile is light, so its letter is dark; the other tiles carry a white one.
        p.setPen(std::string(pf.file) == "tiktok" ? QColor("#111111") : QColor(Qt::white));
        p.setFont(appImagesFont(64, true));
        // left(1) takes one UTF-16 unit, which is a whole character for all the names above. A
        // name that starts with an emoji would be cut in half.
        p.drawText(QRectF(4, 4, 120, 120), Qt::AlignCenter, QString::fromUtf8(pf.name).left(1));
        // Painting ends before the tile is copied into the list, so the stored image shares
        // finished pixels and not those of an image still being painted.
        p.end();
        out.emplace_back(std::string("platforms/platform_") + pf.file + ".png", tile);
    }
    return out;
}

} // namespace mivora::service
