#pragma once
// Pieces of the song-list editor's two views: the white panel around the text field and a row of
// the sort options.
#include "res/ui_text_styles.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class QPlainTextEdit;

class TextEditorPanel : public QWidget {
    Q_OBJECT
public:
    // The field inside (made once, kept for the panel's life) shows placeholder while empty.
    TextEditorPanel(const QString& placeholder, QWidget* parent = nullptr);

    QPlainTextEdit* field() const { return m_field; }
    // Radius, border (none when invalid), inner padding and text style, in pixels at the current scale.
    void setLook(double radius, const QColor& border, int padding, const TextStyle& text);
    // Square lower corners (the sort options hang under the panel).
    void setSquareBottom(bool square);
    bool squareBottom() const { return m_squareBottom; }
    // Replaces the whole text as one undo step of the field, the caret at the end; no edited().
    void showText(const QString& text);

Q_SIGNALS:
    // The user changed the text: the field's whole text.
    void edited(const QString& text);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPointer<QPlainTextEdit> m_field;
    double m_radius = 0;
    QColor m_border;
    bool m_squareBottom = false;
    bool m_applying = false;
};

// One option of the sort lists: a label that is a button, with a light fill while hovered.
class SortOptionButton : public QAbstractButton {
    Q_OBJECT
public:
    SortOptionButton(const QString& text, const TextStyle& style, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    TextStyle m_style;
    bool m_hovered = false;
};
