/*
 * Keeps the list of emoji codes, draws a face for each number, and splits or edits text that
 * contains codes. The singleton fills its list and index once; parse and backspace ask that index
 * whether a bracketed piece is a known code. Pictures are drawn on demand by image, which keeps
 * them in one cache, and pictureBytes turns a picture path back into a number and encodes that
 * image as PNG. The editing steps work on a copy and return it, so the caller's value stays as it
 * was.
 */
#include "widget/emoji_picker/emoji_util.h"

#include "res/screen_util.h"

#include <QBuffer>
#include <QCache>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>

EmojiUtil& EmojiUtil::instance() {
    static EmojiUtil util;
    return util;
}

EmojiUtil::EmojiUtil() {
    for (int n = 1; n <= kCount; ++n) {
        // The index holds numbers from 1 while the list counts from 0, so number n sits at m_map[n
        // - 1]. The list must be filled in number order for that to hold.
        m_index.insert(code(n), n);
        m_map.append(
            {code(n), kFolder + QStringLiteral("/sg") + QString::number(n) + QStringLiteral(".png")});
    }
}

QString EmojiUtil::picture(const QString& code) const {
    // 0 is no emoji's number, so it can stand for an unknown code: "[7]" gives 7 and reads
    // m_map[6], while "[200]" gives 0 and an empty path.
    const int n = m_index.value(code, 0);
    return n > 0 ? m_map[n - 1].second : QString();
}

namespace {
// A face of our own: five skin colours, six kinds of eyes and four mouths give each number its look.
void drawFace(QPainter& p, int n, double s) {
    // The number is split like digits with bases 5, 6 and 4. Number 38 has k = 37: face 37 % 5 =
    // 2, eyes 7 % 6 = 1, mouth 37 / 30 = 1. That allows 5 * 6 * 4 = 120 looks, so the 106 numbers
    // are all different; raising kCount above 120 would repeat faces.
    const int k = n - 1;
    static const QColor faces[] = {QColor(0xFF, 0xCC, 0x33), QColor(0xFF, 0x99, 0x44),
                                   QColor(0xFF, 0xA8, 0xC0), QColor(0x8F, 0xD3, 0xFF),
                                   QColor(0x9B, 0xE0, 0x8E)};
    const QColor face = faces[k % 5];
    const int eyes = (k / 5) % 6;
    const int mouth = (k / 30) % 4;
    const QColor ink(0x4A, 0x2F, 0x1A);
    p.setRenderHint(QPainter::Antialiasing);
    // Lengths are fractions of s here and below, so the face keeps its proportions at any side.
    p.setPen(QPen(face.darker(130), s * 0.03));
    p.setBrush(face);
    p.drawEllipse(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88));
    p.setBrush(QColor(0xFF, 0x80, 0x80, 90));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(s * 0.16, s * 0.56, s * 0.16, s * 0.09));
    p.drawEllipse(QRectF(s * 0.68, s * 0.56, s * 0.16, s * 0.09));

    QPen line(ink, s * 0.055, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPointF le(s * 0.34, s * 0.42);
    const QPointF re(s * 0.66, s * 0.42);
    for (int side = 0; side < 2; ++side) {
        const QPointF c = side == 0 ? le : re;
        // Pen and brush are set again for each eye because the cases change them. Without this the
        // wink's right arc would vanish, as its left dot switches the pen off.
        p.setBrush(Qt::NoBrush);
        p.setPen(line);
        switch (eyes) {
        case 0: // dots
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            p.drawEllipse(c, s * 0.05, s * 0.065);
            break;
        case 1: // smiling arcs
            // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock,
            // so 0 to 180 is the upper half of the oval; the wink starts at 180 and gets the lower
            // half.
            p.drawArc(QRectF(c.x() - s * 0.08, c.y() - s * 0.04, s * 0.16, s * 0.12), 0, 180 * 16);
            break;
        case 2: // closed lines
            p.drawLine(c + QPointF(-s * 0.07, 0), c + QPointF(s * 0.07, 0));
            break;
        case 3: { // hearts
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xE8, 0x3A, 0x4F));
            QPainterPath h;
            const double r = s * 0.045;
            h.addEllipse(c + QPointF(-r, -r * 0.4), r, r);
            h.addEllipse(c + QPointF(r, -r * 0.4), r, r);
            h.moveTo(c + QPointF(-r * 1.95, 0));
            h.lineTo(c + QPointF(0, r * 2.2));
            h.lineTo(c + QPointF(r * 1.95, 0));
            h.closeSubpath();
            p.drawPath(h.simplified());
            break;
        }
        case 4: // a wink: dot on the left, arc on the right
            if (side == 0) {
                p.setPen(Qt::NoPen);
                p.setBrush(ink);
                p.drawEllipse(c, s * 0.05, s * 0.065);
            } else {
                p.drawArc(QRectF(c.x() - s * 0.08, c.y() - s * 0.02, s * 0.16, s * 0.1), 180 * 16, 180 * 16);
            }
            break;
        default: // wide open
            p.setBrush(Qt::white);
            p.drawEllipse(c, s * 0.08, s * 0.09);
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            p.drawEllipse(c + QPointF(0, s * 0.015), s * 0.04, s * 0.045);
            break;
        }
    }
    p.setPen(line);
    p.setBrush(Qt::NoBrush);
    const QRectF m(s * 0.33, s * 0.52, s * 0.34, s * 0.22);
    switch (mouth) {
    case 0: // smile
        // From 200 to 340 degrees, the bottom of the oval, which curves up at both ends.
        p.drawArc(m, 200 * 16, 140 * 16);
        break;
    case 1: { // open laugh
        QPainterPath path;
        path.moveTo(m.left(), m.top() + m.height() * 0.35);
        // The control point lies below the box, but the curve only goes halfway to it: from 0.35
        // of the height towards 1.5, its lowest point is at 0.925, still inside.
        path.quadTo(QPointF(m.center().x(), m.bottom() + m.height() * 0.5),
                    QPointF(m.right(), m.top() + m.height() * 0.35));
        path.closeSubpath();
        p.setBrush(QColor(0xB0, 0x3A, 0x2E));
        p.drawPath(path);
        break;
    }
    case 2: // flat
        p.drawLine(QPointF(m.left() + m.width() * 0.15, m.center().y() + s * 0.04),
                   QPointF(m.right() - m.width() * 0.15, m.center().y() + s * 0.04));
        break;
    default: // "o"
        p.drawEllipse(QPointF(m.center().x(), m.center().y() + s * 0.05), s * 0.05, s * 0.06);
        break;
    }
}
} // namespace

QImage EmojiUtil::image(int n, int side) {
    static QCache<quint64, QImage> cache(400);
    // A number outside 1 to kCount or a side that is not positive gives a null image and never
    // reaches the cache.
    if (n < 1 || n > kCount || side <= 0)
        return {};
    // Number in the upper 32 bits, side in the lower 32, so two different pairs cannot share a
    // key. The check above keeps both positive, so the casts do not spill sign bits into the other
    // half.
    const quint64 key = (quint64(n) << 32) | quint64(side);
    if (QImage* hit = cache.object(key))
        return *hit;
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    drawFace(p, n, side);
    // Painting ends before the image is copied, so the cached copy and the returned one share the
    // finished pixels.
    p.end();
    cache.insert(key, new QImage(img));
    return img;
}

QByteArray EmojiUtil::pictureBytes(const QString& path) {
    const QString prefix = kFolder + QStringLiteral("/sg");
    if (!path.startsWith(prefix) || !path.endsWith(QLatin1String(".png")))
        return {};
    bool ok = false;
    // Cuts the prefix and the four characters of ".png", leaving "7" for ".../sg7.png". toInt
    // refuses an empty or non-numeric rest through ok.
    const int n = path.mid(prefix.size(), path.size() - prefix.size() - 4).toInt(&ok);
    if (!ok || n < 1 || n > kCount)
        return {};
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    image(n, 96).save(&buf, "PNG");
    return out;
}

// Scans once with two states, outside and inside a bracket. For "a[1]b" it gives text "a" at 0,
// emoji "[1]" at 1 and text "b" at 4. The spans come in order and together hold every character of
// the input. Neighbouring text runs are not merged: "a[x]" gives "a" and "[x]" as two text spans.
QVector<EmojiSpan> EmojiCodes::parse(const QString& text) {
    QVector<EmojiSpan> out;
    if (text.isEmpty()) {
        out.append({EmojiSpan::Kind::text, QString(), 0});
        return out;
    }
    const EmojiUtil& util = EmojiUtil::instance();
    QString pending;
    int pendingStart = 0;
    bool open = false;
    QString code;
    int codeStart = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (!open) {
            if (pending.isEmpty())
                pendingStart = i;
            pending += ch;
            if (ch == QLatin1Char('[')) {
                // The bracket was appended just above; it is taken back out because it starts the
                // code, not the plain run.
                pending.chop(1);
                if (!pending.isEmpty())
                    out.append({EmojiSpan::Kind::text, pending, pendingStart});
                pending.clear();
                open = true;
                codeStart = i;
                code = QStringLiteral("[");
            }
            continue;
        }
        // a "[" inside an open code is read into it
        code += ch;
        if (ch == QLatin1Char(']')) {
            // A closed bracket that is not a known code, such as "[200]", stays in the result as
            // its own text run.
            out.append({util.isCode(code) ? EmojiSpan::Kind::emoji : EmojiSpan::Kind::text, code, codeStart});
            open = false;
            code.clear();
        }
    }
    // A bracket never closed is text up to the end. Opening a code clears pending and nothing
    // fills it while open, so at most one of these two final appends runs.
    if (open)
        out.append({EmojiSpan::Kind::text, code, codeStart});
    if (!pending.isEmpty())
        out.append({EmojiSpan::Kind::text, pending, pendingStart});
    return out;
}

EmojiEditValue EmojiCodes::insert(const EmojiEditValue& v, const QString& code) {
    EmojiEditValue out = v;
    // Without a caret the code goes to the end and the selection fields stay as they were, so the
    // result still has no caret.
    if (!v.hasCaret()) {
        out.text = v.text + code;
        return out;
    }
    // A selection may be made backwards or reach past the text, so its ends are sorted and
    // clamped. "hello" with 4 to 1 selected and code "[3]" gives start 1, end 4, the text "h[3]o"
    // and the caret at 4.
    const int start = std::clamp(std::min(v.selectionStart, v.selectionEnd), 0, int(v.text.size()));
    const int end = std::clamp(std::max(v.selectionStart, v.selectionEnd), 0, int(v.text.size()));
    out.text = v.text.left(start) + code + v.text.mid(end);
    out.selectionStart = out.selectionEnd = start + int(code.size());
    return out;
}

EmojiEditValue EmojiCodes::backspace(const EmojiEditValue& v) {
    EmojiEditValue out = v;
    // A field without a caret is treated as if the caret stood at the end; unlike insert, the
    // result then has a caret.
    if (!out.hasCaret())
        out.selectionStart = out.selectionEnd = int(out.text.size());
    if (out.text.isEmpty())
        return out;
    const int start = std::clamp(std::min(out.selectionStart, out.selectionEnd), 0, int(out.text.size()));
    const int end = std::clamp(std::max(out.selectionStart, out.selectionEnd), 0, int(out.text.size()));
    const QString tail = out.text.mid(end);
    QString head = out.text.left(start);
    if (end > start) {
        // a selection goes alone: nothing the user did not select is lost
        out.text = head + tail;
        out.selectionStart = out.selectionEnd = start;
        return out;
    }
    const int open = head.lastIndexOf(QLatin1Char('['));
    const int close = head.lastIndexOf(QLatin1Char(']'));
    // Only a known code that ends right at the caret goes as a whole: "hi[12]" with the caret at 6
    // has open 2 and close 5, and leaves "hi". With the caret inside the code there is no closing
    // bracket at the end of head, so a single character is removed.
    if (open >= 0 && close > open && close == head.size() - 1 &&
        EmojiUtil::instance().isCode(head.mid(open, close - open + 1))) {
        head.truncate(open);
    } else if (!head.isEmpty()) {
        // one user-perceived character
        QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, head);
        f.toEnd();
        const qsizetype prev = f.toPreviousBoundary();
        head.truncate(prev < 0 ? head.size() - 1 : prev);
    }
    out.text = head + tail;
    out.selectionStart = out.selectionEnd = int(head.size());
    return out;
}

double EmojiCodes::pictureSize(std::optional<double> fontSize) {
    // A missing, zero or negative font size falls back to W(19); a size of 20 gives 24.
    return 1.2 * (fontSize && *fontSize > 0 ? *fontSize : W(19));
}
