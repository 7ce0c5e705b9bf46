#pragma once
// The flat buttons of the property column: a menu or position cell (a 16 × 16 icon above a small
// label) and a text button of the popovers (filled light grey while its state is on).
#include <QAbstractButton>
#include <QColor>
#include <optional>

class OrderCellButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind { cell, text };
    OrderCellButton(Kind kind, QString icon, QString label, QWidget* parent = nullptr);

    void setTint(std::optional<QColor> tint);
    std::optional<QColor> tint() const { return m_tint; }
    void setFilled(bool on);
    bool isFilled() const { return m_filled; }
    QString iconPath() const { return m_icon; }
    // A disabled button ignores the pointer and draws its label at 10 % strength.
    void setDisabledLook(bool disabled);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Kind m_kind;
    QString m_icon;
    std::optional<QColor> m_tint;
    bool m_filled = false;
};
