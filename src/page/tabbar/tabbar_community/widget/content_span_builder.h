#pragma once
// Community texts carry inline markers: emoji codes typed by users and the markers the views add
// when they compose "who answered whom". The builder scans a text into flat pieces; a view draws
// them (names highlighted and tappable, the anonymous tag as an icon, emoji as pictures). User
// text only ever reaches the screen through these pieces, never as rich text.
#include "page/tabbar/tabbar_community/model/comment_entity.h"
#include "page/tabbar/tabbar_community/model/notifies_entity.h"

#include <QString>
#include <QVector>
#include <functional>
#include <optional>
#include <variant>

using ContentSpanItem = std::variant<CommentEntity, NotifiesEntity>;

struct ContentSpan {
    enum class Kind { text, emoji, tag, send, receive, highlight };
    Kind kind = Kind::text;
    QString text;   // what is drawn (an emoji's code, a name without its markers)
    QString source; // the marker text it stands for in the source
    int start = -1; // offset of source in the whole text; -1 for the tag and plain pieces
    int emoji = 0;  // the emoji number 1..106; 0 draws the code as text
    std::optional<ContentSpanItem> item; // name pieces of a builder given an item
};

struct ContentSpanTap {
    QString type; // "send" or "receive"
    ContentSpanItem item;
};

using ContentSpanTapCallback = std::function<void(const ContentSpanTap&)>;

class ContentSpanBuilder {
public:
    explicit ContentSpanBuilder(std::optional<ContentSpanItem> item = std::nullopt)
        : m_item(std::move(item)) {}

    // The pieces of text in order; an empty text gives one empty plain piece.
    QVector<ContentSpan> build(const QString& text) const;

    // The piece whose start marker ends pending, with its start offset; nullopt when none does.
    // index is the position of the character just read.
    std::optional<ContentSpan> createSpecialText(const QString& pending, int index) const;

    // The report of a tap on a piece, or nullopt when the piece does not react.
    static std::optional<ContentSpanTap> tapReport(const ContentSpan& span);
    // Calls onTap with the piece's report when there is one and a callback.
    static void tap(const ContentSpan& span, const ContentSpanTapCallback& onTap);

    // Markers of each kind (start, end).
    static QString startMarker(ContentSpan::Kind kind);
    static QString endMarker(ContentSpan::Kind kind);

private:
    std::optional<ContentSpanItem> m_item;
};
