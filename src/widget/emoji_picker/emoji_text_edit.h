#pragma once
// A multi-line field that shows emoji codes as pictures while typing. The text stays plain text
// with the codes in it: each code's characters are drawn transparent and spaced to the picture's
// width, and the picture is painted over them.
#include <QPlainTextEdit>

class EmojiTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit EmojiTextEdit(QWidget* parent = nullptr);
    double pictureHeight() const;
    // Where each visible code's picture is drawn (viewport coordinates), for tests and hit checks.
    QList<QPair<QString, QRectF>> pictureRects() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    class Highlighter;
    Highlighter* m_highlighter;
};
