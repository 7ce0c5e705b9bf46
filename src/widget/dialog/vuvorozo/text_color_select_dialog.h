#pragma once
// The phone colour sheet: preset colours and gradients in two tabs, the first cell of each opening
// the palette sheet. Every change is sent at once; the confirm icon sends the whole state.
#include "widget/dialog/vuvorozo/color_sheet_states.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QStackedWidget;
class QAbstractButton;

class TextColorSelectDialog : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(const ColorResult&)>;
    static constexpr int kColumns = 7;

    TextColorSelectDialog(std::optional<ColorStop> curColor, std::optional<std::vector<ColorStop>> curColors,
                          std::optional<double> angle, OnChanged onChanged, QWidget* parent = nullptr);
    static TextColorSelectDialog* show(std::optional<ColorStop> curColor,
                                       std::optional<std::vector<ColorStop>> curColors,
                                       std::optional<double> angle, OnChanged onChanged);

    const TextColorSelectState& state() const { return m_state; }
    void chooseTab(int tab);
    // Cell 0 of a page opens the palette sheet.
    void tapSolidCell(int cell);
    void tapGradientCell(int cell);
    void confirm();
    void close();
    QWidget* page(int tab) const;

private:
    void send(const ColorResult& r);

    TextColorSelectState m_state;
    OnChanged m_onChanged;
    QStackedWidget* m_pages = nullptr;
    QList<QAbstractButton*> m_tabButtons;
    int m_overlayId = 0;
};
