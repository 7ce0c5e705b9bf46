#pragma once
// The one-line field of the property column: what is typed goes through the field's filters and
// length limit at every edit, and leaves the field only when the focus goes (a click elsewhere,
// Tab, Enter). The panel hands its value at every build; the field takes it only when it differs
// from the value of the build before, so a rebuild does not disturb typing.
#include <QLineEdit>
#include <functional>
#include <vector>

class CommitLineEdit : public QLineEdit {
    Q_OBJECT
public:
    // Same form as TextFieldDialog's filters: (text before, edited text) -> text kept.
    using Formatter = std::function<QString(const QString& oldText, const QString& newText)>;
    enum class EnterAction { finish, next, newline };

    explicit CommitLineEdit(QWidget* parent = nullptr);

    // Fired on every focus loss with the field's text, changed or not.
    std::function<void(const QString&)> onFocusLost;

    void setFormatters(std::vector<Formatter> formatters) { m_formatters = std::move(formatters); }
    // Characters kept after the filters; 0 for no limit.
    void setCharacterLimit(int limit) { m_limit = limit; }
    void setEnterAction(EnterAction a) { m_enter = a; }
    // The panel's value: replaces the text only when it differs from the value given last.
    void takeText(const QString& text);
    // Shows text now, whatever was given before (after a commit that left the value as it was).
    void showText(const QString& text);
    // Types text as the user would (filters and limit applied), for tests and paste.
    void typeText(const QString& text);

protected:
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void onEdited(const QString& edited);

    std::vector<Formatter> m_formatters;
    QString m_accepted; // the text after the last edit that passed
    QString m_given;
    bool m_hasGiven = false;
    int m_limit = 0;
    EnterAction m_enter = EnterAction::finish;
};

// A box whose Tab order stays among its own fields and wraps at the end.
class FocusScopeBox : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // The focusable fields in reading order (top to bottom, left to right).
    QList<QWidget*> focusChain() const;

protected:
    bool focusNextPrevChild(bool next) override;
};

// The text look of the panels' fields, whose owners paint the box: dark grey text, a half-strength
// placeholder, no fill of the editor's own. A palette rather than a style sheet of each field's
// own, which would be parsed and polished through the sheet style at every panel build.
void setPanelFieldPalette(QWidget* editor);
