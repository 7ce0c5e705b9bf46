#pragma once
// What a song-list import did: the lines that went into the card on the left, those that found
// no place on the right, and a button that copies the latter. It changes nothing in the card and
// stays open after copying.
#include <QWidget>
#include <functional>

class QLabel;

class TextImportResultDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr double kWidth = 508;
    static constexpr double kHeight = 470;

    TextImportResultDialog(QString importedText, QString notImportedText, QWidget* parent = nullptr);
    // Shows the dialog in the window's overlay, modal; a click outside or the close icon closes it.
    static TextImportResultDialog* open(const QString& importedText, const QString& notImportedText);

    // Lines of a text: line feeds plus one, 0 for an empty text.
    static int lineCount(const QString& text);

    // "复制未导入部分": the lines left over go to the clipboard.
    void copyText();
    void close();

    const QString& importedText() const { return m_imported; }
    const QString& notImportedText() const { return m_notImported; }
    // The two headings as rich text ("已导入N首", "未导入M首").
    QString importedHeading() const;
    QString notImportedHeading() const;

    // Where the dialog's toasts go (the window's overlay by default).
    std::function<void(const QString&)> toast;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_imported;
    QString m_notImported;
    int m_overlayId = 0;
};
