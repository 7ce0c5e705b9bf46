#pragma once
// The desktop song-list editor: over the song-list reading panel (type "0") and in the main
// window's "歌单排序" body (type "1"). Its controller is registered under the view's tag and
// found again by the next view of the same type, so the sorting page keeps its text for the run.
#include "common/base/page.h"

#include <QPointer>
#include <functional>
#include <optional>

class QAbstractButton;
class QPlainTextEdit;
class TextEditorPanel;
class TextExtractEditorLogic;
class UiLabel;

class TextExtractEditorDesktopView : public Page {
    Q_OBJECT
public:
    struct Deps {
        // Hides the result overlay of the tool panel registered under this tool name; the panel
        // that lays the view over itself sets it.
        std::function<void(const QString& tool)> hideToolResult;
    };

    TextExtractEditorDesktopView(std::optional<QString> data, QString type, QWidget* parent = nullptr,
                                 Deps deps = {});

    TextExtractEditorLogic* editorLogic() const;
    const QString& tag() const { return m_tag; }
    QPlainTextEdit* textField() const;
    QWidget* sortCard() const;
    QAbstractButton* quitButton() const;
    UiLabel* counterLabel() const;
    // The toolbar button with this label, or null.
    QAbstractButton* toolbarButton(const QString& label) const;
    // The sort option with this label, or null.
    QAbstractButton* sortOption(const QString& label) const;
    // "退出": hides the panel's overlay, then removes this view's controller.
    void quit();

protected:
    void build() override;
    void onUpdated(const QStringList& ids) override;
    void onMetricsChanged() override;
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildToolbar(QWidget* bar);
    void buildSortCard();
    void placeSortCard();
    void applyText();
    void applyCounter();
    void applySortBar();

    QString m_tag;
    Deps m_deps;
    QPointer<TextExtractEditorLogic> m_logic;
    QPointer<TextEditorPanel> m_panel;
    QPointer<QPlainTextEdit> m_field;
    QPointer<QWidget> m_sortCard;
    QPointer<QAbstractButton> m_quit;
    QPointer<UiLabel> m_counter;
    QPointer<QWidget> m_toolbar;
};
