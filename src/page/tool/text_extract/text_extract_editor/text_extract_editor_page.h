#pragma once
// The phone song-list editor on "/textExtractEditorPage": the text in a white panel, the sort bar
// under it, the variant's commands at the bottom and, when asked, "确定" that hands the text back.
#include "common/base/page.h"

#include <QPointer>

class QAbstractButton;
class QPlainTextEdit;
class TextEditorPanel;
class TextExtractEditorLogic;
class UiButton;
class UiLabel;

class TextExtractEditorPage : public Page {
    Q_OBJECT
public:
    explicit TextExtractEditorPage(QWidget* parent = nullptr);

    TextExtractEditorLogic* editorLogic() const;
    QPlainTextEdit* textField() const;
    UiButton* confirmButton() const;
    UiLabel* counterLabel() const;
    QAbstractButton* sortOption(const QString& label) const;
    QAbstractButton* menuButton(const QString& name) const;
    TextEditorPanel* panel() const;

protected:
    void build() override;
    void onUpdated(const QStringList& ids) override;
    void onMetricsChanged() override;

private:
    QWidget* buildBody();
    QWidget* buildBottomBar();
    void applyCounter();
    void applyConfirm();
    void confirm();

    QPointer<TextExtractEditorLogic> m_logic;
    QPointer<TextEditorPanel> m_panel;
    QPointer<QPlainTextEdit> m_field;
    QPointer<UiLabel> m_counter;
    QPointer<UiButton> m_confirm;
    int m_bottomInset = 0; // read once: the desktop has none
};
