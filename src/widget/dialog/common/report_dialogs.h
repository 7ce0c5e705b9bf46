/*
 * Declares a shared base, ReportSheet, that does the building, styling and showing, and two thin
 * subclasses that differ only in what they pass to its constructor. The overlay decides when a
 * sheet goes away, so a pointer from show() should be watched, not owned.
 */
#pragma once
// The two report sheets: ReportContentDialog (community content or a user: eight reasons, or block
// the author) and ReportTemplateDialog (a catalogue template: eight reasons and a free text).
#include "common/base/page.h"
#include "widget/dialog/common/report_dialog_logic.h"

#include <QAbstractButton>
#include <QHash>
#include <QPointer>
#include <functional>

#include "widget/ui_button.h"

#include <QPlainTextEdit>

// Its constructor is protected, so sheets are made through a subclass, whose kind decides which
// parts build() creates.
class ReportSheet : public Page {
    Q_OBJECT
public:
    // Null when the reason has no cell in this sheet.
    UiButton* reasonButton(const QString& reason) const { return m_cells.value(reason); }
    UiButton* submitButton() const { return m_submit; }
    QAbstractButton* blockButton() const { return m_block; }
    QAbstractButton* closeButton() const { return m_closeButton; }
    QPlainTextEdit* detailField() const { return m_detail; }
    ReportDialogLogic* logic() const { return m_logic; }
    bool submitLooksEnabled() const;

    // Needed so that layouts ask heightForWidth() for the sheet's height.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;

protected:
    ReportSheet(ReportDialogLogic::Kind kind, qint64 targetId, std::function<void()> onBlock,
                QWidget* parent);
    ~ReportSheet() override;
    void build() override;
    void onUpdated(const QStringList& ids) override;
    void paintEvent(QPaintEvent*) override;
    // Shows the sheet at the bottom of the window; the overlay closes it.
    static void present(ReportSheet* sheet);

private:
    void restyle();

    // A child object of the sheet, so it needs no delete.
    ReportDialogLogic* m_logic;
    std::function<void()> m_onBlock;
    QHash<QString, UiButton*> m_cells;
    QPointer<UiButton> m_submit;
    QPointer<QAbstractButton> m_block;
    QPointer<QAbstractButton> m_closeButton;
    // Stays null in the content sheet, which has no detail field.
    QPointer<QPlainTextEdit> m_detail;
};

class ReportContentDialog : public ReportSheet {
    Q_OBJECT
public:
    ReportContentDialog(qint64 targetId, std::function<void()> onBlock, QWidget* parent = nullptr)
        : ReportSheet(ReportDialogLogic::Kind::content, targetId, std::move(onBlock), parent) {}
    static ReportContentDialog* show(qint64 targetId, std::function<void()> onBlock);
};

class ReportTemplateDialog : public ReportSheet {
    Q_OBJECT
public:
    // A template report carries no target and offers no blocking, hence the 0 and the empty
    // callback.
    explicit ReportTemplateDialog(QWidget* parent = nullptr)
        : ReportSheet(ReportDialogLogic::Kind::templ, 0, {}, parent) {}
    static ReportTemplateDialog* show();
};
