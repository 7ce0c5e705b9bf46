#pragma once
// Pieces the asset space's desktop dialogs share: the title row with its close icon, an icon
// label, a group row and the white rounded box they all paint.
#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class UiButton;

namespace SpaceDialogParts {
// The title on the left, the close icon on the right.
QWidget* header(const QString& title, QWidget* parent, std::function<void()> onClose);
QLabel* icon(const QString& path, double side, QWidget* parent);
// A plain-text label on one line, elided at its width.
QLabel* elidedTitle(const QString& text, QWidget* parent, bool chosen);
UiButton* outlinedButton(const QString& text, QWidget* parent);
UiButton* themeButton(const QString& text, QWidget* parent);
// A light grey rounded row 44 high; chosen rows are light blue with a border.
class GroupRow : public QWidget {
public:
    GroupRow(bool chosen, QWidget* parent);
    // The phone page marks its chosen row on light blue (#EDF3FD) instead.
    void setChosenFill(const QColor& fill) { m_chosenFill = fill; }
    std::function<void()> onTap;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool m_chosen;
    QColor m_chosenFill;
};
} // namespace SpaceDialogParts

// The white rounded box of the desktop dialogs.
class SpaceDialogBox : public QWidget {
public:
    using QWidget::QWidget;
    // A tap that no control took.
    std::function<void()> onBlankTap;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};
