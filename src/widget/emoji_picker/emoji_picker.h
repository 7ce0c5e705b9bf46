#pragma once
// The emoji panel: 106 pictures in rows of 7; a tap inserts the code at the caret of the field it
// serves, the backspace icon deletes the selection or the character or whole code before the caret.
#include "widget/emoji_picker/emoji_util.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QScrollArea;

// The field the panel writes into: a one-line or a multi-line plain-text field.
class EmojiTextTarget : public QObject {
    Q_OBJECT
public:
    explicit EmojiTextTarget(QLineEdit* field);
    explicit EmojiTextTarget(QPlainTextEdit* field);
    EmojiEditValue value() const;
    void setValue(const EmojiEditValue& v);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QPointer<QLineEdit> m_line;
    QPointer<QPlainTextEdit> m_plain;
    bool m_hadCaret = false; // a field that was never focused has no caret
};

class EmojiPicker : public QWidget {
    Q_OBJECT
public:
    EmojiPicker(EmojiTextTarget* controller, std::function<void(const QString&)> onEmojiSelected,
                std::function<void()> onBackspacePressed, QWidget* parent = nullptr);

    void selectEmoji(int index); // the cell of index i (from 0)
    void pressBackspace();
    QWidget* cell(int index) const;
    QWidget* backspaceButton() const { return m_backspace; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QPointer<EmojiTextTarget> m_controller;
    std::function<void(const QString&)> m_onEmojiSelected;
    std::function<void()> m_onBackspacePressed;
    QScrollArea* m_scroll;
    QWidget* m_grid;
    QWidget* m_backspace;
    QList<QWidget*> m_cells;
};

// A text whose codes are drawn as inline pictures 1.2 times the font size high; it wraps.
class EmojiText : public QWidget {
    Q_OBJECT
public:
    EmojiText(const QString& text, std::optional<double> fontSize, QColor color, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return m_text; }
    const QVector<EmojiSpan>& spans() const { return m_spans; }
    double pictureHeight() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void rebuildDocument();

    QString m_text;
    QVector<EmojiSpan> m_spans;
    std::optional<double> m_fontSize;
    QColor m_color;
    class QTextDocument* m_doc;
};
