/*
 * Serves asset paths with pictures made in code: PNGs painted with QPainter and icons written as
 * SVG text. A request goes to the cache first, then to the table of makers, and last to the emoji
 * pictures; a path known to none of them gives empty bytes. A maker runs only when its path is
 * asked for, and its result is kept for later requests.
 */
#include "widget/generated_assets.h"

#include "widget/emoji_picker/emoji_util.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {
// The PNG stores pixels but not the device pixel ratio, so a 120 by 96 canvas reads back as 240 by
// 192 pixels.
QByteArray png(const QImage& img) {
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out;
}

QImage canvas(int w, int h, std::function<void(QPainter&)> draw) {
    // drawn at twice the size and shown at the natural size
    QImage img(w * 2, h * 2, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    // Set before the painter starts, which then scales by it: the draw functions work in natural
    // coordinates, such as 120 by 96, while the buffer has twice as many pixels each way.
    img.setDevicePixelRatio(2);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    p.end();
    return img;
}

// An open empty tray under a soft shadow.
QByteArray dataEmpty() {
    return png(canvas(120, 96, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xEE, 0xF0, 0xF5));
        // The shadow comes first because later shapes paint over it.
        p.drawEllipse(QRectF(14, 76, 92, 12));
        QPainterPath tray;
        tray.moveTo(22, 48);
        tray.lineTo(36, 26);
        tray.lineTo(84, 26);
        tray.lineTo(98, 48);
        tray.lineTo(98, 74);
        tray.lineTo(22, 74);
        tray.closeSubpath();
        p.setBrush(QColor(0xF6, 0xF7, 0xFA));
        p.setPen(QPen(QColor(0xC9, 0xCD, 0xD6), 2));
        p.drawPath(tray);
        QPainterPath slot;
        slot.moveTo(22, 48);
        slot.lineTo(46, 48);
        slot.lineTo(50, 56);
        slot.lineTo(70, 56);
        slot.lineTo(74, 48);
        slot.lineTo(98, 48);
        // drawPath would fill an open path as if it were closed, so the brush is switched off and
        // only the line is drawn. The line starts and ends on the tray's corners at (22, 48) and
        // (98, 48), so moving the tray means moving it too.
        p.setBrush(Qt::NoBrush);
        p.drawPath(slot);
    }));
}

// A cloud with a broken link.
QByteArray netError() {
    return png(canvas(120, 96, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xEE, 0xF0, 0xF5));
        p.drawEllipse(QRectF(14, 78, 92, 12));
        QPainterPath cloud;
        cloud.addEllipse(QRectF(24, 34, 36, 32));
        cloud.addEllipse(QRectF(42, 20, 40, 40));
        cloud.addEllipse(QRectF(66, 36, 32, 30));
        cloud.addRoundedRect(QRectF(34, 46, 56, 22), 10, 10);
        p.setBrush(QColor(0xF6, 0xF7, 0xFA));
        p.setPen(QPen(QColor(0xC9, 0xCD, 0xD6), 2));
        p.drawPath(cloud.simplified());
        // The two strokes cross at (62, 50) and are drawn last so that they lie on top of the
        // cloud.
        p.setPen(QPen(QColor(0xFF, 0x8A, 0x80), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(52, 40), QPointF(72, 60));
        p.drawLine(QPointF(72, 40), QPointF(52, 60));
    }));
}

// A rocket leaving a circle: the update picture.
QByteArray appUpdate() {
    return png(canvas(89, 86, [](QPainter& p) {
        // The gradient runs from corner to corner of the canvas, not of the circle, so the circle
        // shows neither end colour in full.
        QLinearGradient g(0, 0, 89, 86);
        g.setColorAt(0, QColor(0x43, 0x8C, 0xEC));
        g.setColorAt(1, QColor(0x19, 0x65, 0xE5));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(QRectF(8, 8, 72, 72));
        QPainterPath body;
        body.moveTo(44.5, 18);
        // Both sides mirror each other around x = 44.5, half the canvas width: 56 pairs with 33
        // and 52 with 37. A change to one curve needs the matching change in the other.
        body.cubicTo(56, 28, 56, 50, 52, 60);
        body.lineTo(37, 60);
        body.cubicTo(33, 50, 33, 28, 44.5, 18);
        p.setBrush(Qt::white);
        p.drawPath(body);
        p.setBrush(QColor(0x19, 0x65, 0xE5));
        p.drawEllipse(QPointF(44.5, 38), 5, 5);
        p.setBrush(QColor(0xFF, 0xB3, 0x40));
        QPainterPath flame;
        flame.moveTo(39, 62);
        // The curve reaches halfway to its control point, so the flame's tip is at y = 70, inside
        // the circle that ends at 80.
        flame.quadTo(44.5, 78, 50, 62);
        flame.closeSubpath();
        p.drawPath(flame);
    }));
}

// The body is inserted as it is, so it must already be valid SVG markup, and its coordinates must
// fit the view box. Bodies drawn on another grid than 24 by 24 pass their own box.
QByteArray svg(const char* body, const char* viewBox = "0 0 24 24") {
    return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"") + viewBox + "\">" + body +
           "</svg>";
}

// Built on the first call and then shared. It holds functions rather than bytes, so building it
// draws nothing.
const QHash<QString, std::function<QByteArray()>>& table() {
    static const QHash<QString, std::function<QByteArray()>> t{
        {QStringLiteral("assets/images/img/common/icon_page_data_empty.png"), dataEmpty},
        {QStringLiteral("assets/images/img/common/icon_page_net_error.png"), netError},
        {QStringLiteral("assets/images/img/common/icon_desktop_app_update.png"), appUpdate},
        {QStringLiteral("assets/images/svg/common/icon_close.svg"),
         [] {
             // One path with two separate strokes, from corner to corner of the same square.
             return svg(R"(<path d="M5 5L19 19M19 5L5 19" stroke="#333333" stroke-width="2.2" )"
                        R"(stroke-linecap="round" fill="none"/>)");
         }},
        {QStringLiteral("assets/images/svg/community/shield.svg"),
         [] {
             return svg(
                 R"(<path d="M12 2.5L4 5.5V11c0 5 3.4 9.2 8 10.5c4.6-1.3 8-5.5 8-10.5V5.5z" )"
                 R"(fill="none" stroke="#333333" stroke-width="1.8" stroke-linejoin="round"/>)"
                 R"(<path d="M8.5 8.5L15.5 15.5" stroke="#333333" stroke-width="1.8" stroke-linecap="round"/>)");
         }},
        {QStringLiteral("assets/images/svg/common/wechat_session.svg"),
         [] {
             // Later elements paint over earlier ones. The second ellipse has an outline in the
             // background's green, which separates it from the first where they overlap.
             return svg(
                 R"(<circle cx="26" cy="26" r="26" fill="#2AAE67"/>)"
                 R"(<ellipse cx="22" cy="23" rx="12" ry="10" fill="#ffffff"/>)"
                 R"(<ellipse cx="32" cy="31" rx="10" ry="8.5" fill="#ffffff" stroke="#2AAE67" )"
                 R"(stroke-width="1.5"/><circle cx="18" cy="20" r="1.6" fill="#2AAE67"/>)"
                 R"(<circle cx="26" cy="20" r="1.6" fill="#2AAE67"/><circle cx="29" cy="29.5" r="1.3" )"
                 R"(fill="#2AAE67"/><circle cx="35" cy="29.5" r="1.3" fill="#2AAE67"/>)",
                 "0 0 52 52");
         }},
        {QStringLiteral("assets/images/svg/common/wechat_timeline.svg"),
         [] {
             // A circle of radius 13 is about 81.7 around. A dash of 20 and a gap of 62 make 82,
             // so each coloured circle shows a single dash of about a quarter turn over the full
             // green ring. The offset of 40 moves the last one by about half a turn, opposite the
             // other.
             return svg(
                 R"(<circle cx="26" cy="26" r="26" fill="#F7F7F7"/>)"
                 R"(<circle cx="26" cy="26" r="13" fill="none" stroke="#2AAE67" stroke-width="3"/>)"
                 R"(<circle cx="26" cy="26" r="13" fill="none" stroke="#F6A623" stroke-width="3" )"
                 R"(stroke-dasharray="20 62"/><circle cx="26" cy="26" r="13" fill="none" )"
                 R"(stroke="#4C8BF5" stroke-width="3" stroke-dasharray="20 62" stroke-dashoffset="40"/>)",
                 "0 0 52 52");
         }},
        {QStringLiteral("assets/images/svg/mine/icon_official_group_text.svg"),
         [] {
             // x = 81 is half of the box width 162, and the middle anchor centres the text there.
             // SVG without an encoding declaration is read as UTF-8, so this literal must be
             // compiled as UTF-8.
             return svg(R"(<text x="81" y="15" text-anchor="middle" font-size="15" font-weight="bold" )"
                        R"(fill="#1965E5">官方交流群</text>)",
                        "0 0 162 18");
         }},
    };
    return t;
}
} // namespace

QByteArray GeneratedAssets::bytes(const QString& path) {
    static QHash<QString, QByteArray> cache;
    if (auto it = cache.constFind(path); it != cache.constEnd())
        return *it;
    QByteArray out;
    // For an unknown path value() gives an empty function, which tests as false, and the path is
    // then tried as an emoji picture, such as "assets/images/emoji/sg7.png".
    if (auto fn = table().value(path))
        out = fn();
    else
        out = EmojiUtil::pictureBytes(path);
    // Empty results are not stored, so unknown paths do not make the cache grow and are looked up
    // again each time.
    if (!out.isEmpty())
        cache.insert(path, out);
    return out;
}
