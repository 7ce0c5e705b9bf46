#pragma once
// Emoji are codes "[1]" to "[106]" kept as plain text and drawn as small pictures. EmojiUtil
// holds the codes and their pictures (drawn by this program); EmojiCodes reads a text into plain
// runs and codes and does the picker's insert and backspace steps.
#include <QImage>
#include <QList>
#include <QString>
#include <QVector>
#include <optional>
#include <utility>

class EmojiUtil {
public:
    static constexpr int kCount = 106;
    static inline const QString kFolder = QStringLiteral("assets/images/emoji");

    static EmojiUtil& instance();

    // Codes in order, each with its picture path ("[7]" -> "assets/images/emoji/sg7.png").
    const QList<std::pair<QString, QString>>& map() const { return m_map; }
    bool isCode(const QString& code) const { return m_index.contains(code); }
    QString picture(const QString& code) const;
    int count() const { return static_cast<int>(m_map.size()); }
    static QString code(int n) { return QLatin1Char('[') + QString::number(n) + QLatin1Char(']'); }

    // The picture of emoji n (1..106), square, drawn at the given pixel side; cached.
    static QImage image(int n, int side = 64);
    // The PNG of a picture path of the folder, or empty when the path names no emoji.
    static QByteArray pictureBytes(const QString& path);

private:
    EmojiUtil();
    QList<std::pair<QString, QString>> m_map;
    QHash<QString, int> m_index;
};

struct EmojiSpan {
    enum class Kind { text, emoji };
    Kind kind = Kind::text;
    QString text;  // the code itself for an emoji
    int start = 0; // index in the whole text
    bool operator==(const EmojiSpan&) const = default;
};

// The editing field as the picker sees it: its text and selection; a field that never had a
// caret has none.
struct EmojiEditValue {
    QString text;
    int selectionStart = -1;
    int selectionEnd = -1;
    bool hasCaret() const { return selectionStart >= 0; }
    bool operator==(const EmojiEditValue&) const = default;
};

struct EmojiCodes {
    // The runs of a text: plain text and known codes; an empty text gives one empty run.
    static QVector<EmojiSpan> parse(const QString& text);
    // The code replaces the selection (or is appended when there is no caret); the caret follows it.
    static EmojiEditValue insert(const EmojiEditValue& v, const QString& code);
    // Deletes the selection when there is one; otherwise the character or whole code before the caret.
    static EmojiEditValue backspace(const EmojiEditValue& v);
    // The picture height of codes in text of this font size (none: the default size).
    static double pictureSize(std::optional<double> fontSize);
};
