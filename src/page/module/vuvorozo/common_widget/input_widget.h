#pragma once
// The general property field: free text (a content, the template description) on several lines,
// or a number field with the decimal filter. It commits when it loses the focus: an empty text
// only when allowEmpty is set.
#include "page/module/vuvorozo/common_widget/commit_line_edit.h"

#include <QColor>
#include <QPlainTextEdit>
#include <QSizeF>
#include <optional>

// The multi-line editor inside InputWidget.
class CommitTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CommitTextEdit(QWidget* parent = nullptr);
    std::function<void(const QString&)> onFocusLost;
    std::vector<CommitLineEdit::Formatter> formatters;
    void takeText(const QString& text);
    // Shows text now, whatever was given before (after a commit that left the value as it was).
    void showText(const QString& text);

protected:
    void focusOutEvent(QFocusEvent* e) override;

private:
    void onChanged();
    QString m_accepted;
    QString m_given;
    bool m_hasGiven = false;
    bool m_applying = false;
};

class InputWidget : public QWidget {
    Q_OBJECT
public:
    enum class Keyboard { multiline, number };
    struct Values {
        QSizeF size;
        QString text;
        std::function<void(const QString&)> onChanged;
        QString hintText;
        std::vector<CommitLineEdit::Formatter> inputFormatters;
        Qt::Alignment textAlignVertical = Qt::AlignTop;
        Keyboard keyboardType = Keyboard::multiline;
        QColor fillColor = QColor(0xF2, 0xF4, 0xF8);
        std::optional<QColor> borderColor;
        Qt::Alignment textAlign = Qt::AlignLeft;
        bool allowEmpty = false;
    };

    explicit InputWidget(Keyboard keyboard, QWidget* parent = nullptr);
    void setValues(Values values);

    // The editor inside: a CommitLineEdit for numbers, a CommitTextEdit for text.
    QWidget* editor() const;
    QString text() const;

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void commit(const QString& text);

    Values m_values;
    Keyboard m_keyboard;
    CommitLineEdit* m_line = nullptr;
    CommitTextEdit* m_multi = nullptr;
};
