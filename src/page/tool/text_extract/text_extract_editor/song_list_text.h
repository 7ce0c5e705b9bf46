#pragma once
// The song-list editor's text operations: pure functions over the whole text, one title a line.
#include <QString>
#include <optional>

namespace SongListText {

// The letter a line sorts under: the first letter of the pinyin of its first word (traditional
// characters read as simplified), or the first UTF-16 unit itself when that is no Chinese
// character or gives no Latin letter. Keys compare by code unit.
char16_t letterKey(const QString& line);

// Drops empty lines (a line of spaces stays; "\r" belongs to its line), then orders by length in
// UTF-16 units (true: longest first) and inside each run of equal length by letter key (true: A to
// Z). Absent orders keep the input order, and so do ties.
QString sortLines(const QString& text, std::optional<bool> lengthOrder, std::optional<bool> letterOrder);

// Keeps the first occurrence of every line (exact comparison; the first empty line stays).
QString removeDuplicateLines(const QString& text);

// Every title-ending mark and every space becomes a line break; empty lines stay.
QString breakLines(const QString& text);

// The pieces the text gives when split at "\n"; an empty text counts 0.
int lineCount(const QString& text);

} // namespace SongListText
