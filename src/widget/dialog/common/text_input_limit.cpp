/*
 * Counts and cuts text by grapheme cluster, so a surrogate pair or a letter with combining marks
 * stays whole; apply builds the limit on both.
 */
#include "widget/dialog/common/text_input_limit.h"

#include <QTextBoundaryFinder>

int TextInputLimit::characterCount(const QString& text) {
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, text);
    int n = 0;
    while (f.toNextBoundary() != -1)
        ++n;
    return n;
}

QString TextInputLimit::truncate(const QString& text, int max) {
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, text);
    int n = 0;
    qsizetype pos = 0;
    while (n < max) {
        const qsizetype next = f.toNextBoundary();
        if (next == -1)
            return text;
        pos = next;
        ++n;
    }
    return text.left(pos);
}

QString TextInputLimit::apply(const QString& oldText, const QString& newText, int max) {
    if (characterCount(newText) <= max)
        return newText;
    // With max 20, typing into a full field gives back oldText, while an edit from 5 to 30
    // characters keeps the first 20.
    if (characterCount(oldText) == max)
        return oldText;
    return truncate(newText, max);
}
