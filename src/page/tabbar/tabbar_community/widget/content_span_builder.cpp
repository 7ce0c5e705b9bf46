/*
 * Splits a text into flat pieces in a single pass, one character at a time. Characters gather in a
 * pending buffer until it ends with a start marker; what came before becomes a plain piece, and
 * from then on only the matching end marker is looked for, so pieces do not nest. Name pieces take
 * a copy of the builder's item, and tapReport later reads it to decide whether a tap says
 * anything.
 */
#include "page/tabbar/tabbar_community/widget/content_span_builder.h"

#include "widget/emoji_picker/emoji_util.h"

#include <array>

namespace {

struct ContentSpanMarker {
    ContentSpan::Kind kind;
    const char16_t* start;
    const char16_t* end;
};

// Tested in this order after each character.
constexpr std::array<ContentSpanMarker, 5> kContentSpanMarkers{{
    {ContentSpan::Kind::emoji, u"[", u"]"},
    {ContentSpan::Kind::tag, u"^tag", u"^"},
    {ContentSpan::Kind::send, u"&s", u"s^"},
    {ContentSpan::Kind::receive, u"&r", u"r^"},
    {ContentSpan::Kind::highlight, u"&@", u"^^"},
}};

// Kind::text has no row in the table and falls back to the emoji markers, so ask only for kinds
// that come from the table, as build does.
const ContentSpanMarker& contentSpanMarkerOf(ContentSpan::Kind kind) {
    for (const auto& m : kContentSpanMarkers)
        if (m.kind == kind)
            return m;
    return kContentSpanMarkers[0];
}

ContentSpan contentSpanPlain(const QString& text) {
    ContentSpan s;
    s.text = text;
    s.source = text;
    return s;
}

int contentSpanEmojiNumber(const QString& content) {
    bool ok = false;
    // Converting back to text rejects spellings that toInt accepts: "07" parses to 7, but "7"
    // differs from "07", so the result is 0 and the code is drawn as text.
    const int n = content.toInt(&ok);
    // "[07]" or "[+7]" are not codes of the table.
    if (!ok || QString::number(n) != content || !EmojiUtil::instance().isCode(EmojiUtil::code(n)))
        return 0;
    return n;
}

} // namespace

QString ContentSpanBuilder::startMarker(ContentSpan::Kind kind) {
    return QString::fromUtf16(contentSpanMarkerOf(kind).start);
}

QString ContentSpanBuilder::endMarker(ContentSpan::Kind kind) {
    return QString::fromUtf16(contentSpanMarkerOf(kind).end);
}

std::optional<ContentSpan> ContentSpanBuilder::createSpecialText(const QString& pending, int index) const {
    for (const auto& m : kContentSpanMarkers) {
        const QString start = QString::fromUtf16(m.start);
        if (!pending.endsWith(start))
            continue;
        ContentSpan s;
        s.kind = m.kind;
        switch (m.kind) {
        case ContentSpan::Kind::emoji:
            s.start = index;
            break;
        case ContentSpan::Kind::tag:
            break;
        default:
            // These start markers are two characters long and index is on the second: "&s" at
            // offsets 3 and 4 is found at index 4, giving 3.
            s.start = index - 1;
            break;
        }
        if (m.kind == ContentSpan::Kind::send || m.kind == ContentSpan::Kind::receive)
            s.item = m_item;
        return s;
    }
    return std::nullopt;
}

QVector<ContentSpan> ContentSpanBuilder::build(const QString& text) const {
    QVector<ContentSpan> out;
    if (text.isEmpty()) {
        out.append(contentSpanPlain(QString()));
        return out;
    }
    QString pending;
    std::optional<ContentSpan> open;
    QString openEnd;
    for (int i = 0; i < text.size(); ++i) {
        pending.append(text.at(i));
        if (!open) {
            auto next = createSpecialText(pending, i);
            if (!next)
                continue;
            const QString start = startMarker(next->kind);
            // For "a[7]" the buffer is "a[" here, so "a" goes out as plain text and the scan for
            // "]" starts with an empty buffer.
            const QString before = pending.left(pending.size() - start.size());
            if (!before.isEmpty())
                out.append(contentSpanPlain(before));
            pending.clear();
            open = std::move(next);
            openEnd = endMarker(open->kind);
            continue;
        }
        if (!pending.endsWith(openEnd))
            continue;
        ContentSpan s = std::move(*open);
        // A moved-from optional still holds a value; without the reset the next character would be
        // read as part of a closed piece.
        open.reset();
        const QString content = pending.left(pending.size() - openEnd.size());
        s.source = startMarker(s.kind) + content + openEnd;
        if (s.kind == ContentSpan::Kind::emoji) {
            s.emoji = contentSpanEmojiNumber(content);
            s.text = s.source;
        } else {
            s.text = content;
        }
        out.append(std::move(s));
        pending.clear();
    }
    // A marker that never closes is put back as typed, and markers behind it are not scanned
    // again: "[a&sBobs^" comes out as one plain piece.
    if (open)
        out.append(contentSpanPlain(startMarker(open->kind) + pending));
    else if (!pending.isEmpty())
        out.append(contentSpanPlain(pending));
    return out;
}

std::optional<ContentSpanTap> ContentSpanBuilder::tapReport(const ContentSpan& span) {
    // Highlight pieces never get an item from createSpecialText, so they are drawn as names but
    // report nothing.
    if (!span.item)
        return std::nullopt;
    if (span.kind == ContentSpan::Kind::send)
        return ContentSpanTap{QStringLiteral("send"), *span.item};
    if (span.kind == ContentSpan::Kind::receive)
        return ContentSpanTap{QStringLiteral("receive"), *span.item};
    return std::nullopt;
}

void ContentSpanBuilder::tap(const ContentSpan& span, const ContentSpanTapCallback& onTap) {
    if (!onTap)
        return;
    if (auto report = tapReport(span))
        onTap(*report);
}
