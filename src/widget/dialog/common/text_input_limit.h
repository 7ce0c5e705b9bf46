#pragma once
// Edits of a one-line field limited to a number of characters (user-perceived characters, so an
// emoji counts once). Typing past the limit is not taken; a long paste keeps its first characters.
#include <QString>

class TextInputLimit {
public:
    static constexpr int kTextFieldDialogMax = 20;

    static int characterCount(const QString& text);
    static QString truncate(const QString& text, int max);
    // The text the field holds after an edit from oldText to newText.
    static QString apply(const QString& oldText, const QString& newText, int max);
    // Empty or white space only.
    static bool isBlank(const QString& text) { return text.trimmed().isEmpty(); }
};
