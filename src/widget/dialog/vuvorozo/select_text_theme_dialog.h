#pragma once
// The text theme dialog: the styles of the canvas texts ("推荐") and the service's presets
// ("预设"); it closes with the picked style.
#include "common/base/page.h"
#include "widget/dialog/vuvorozo/select_text_theme_logic.h"

#include <QCoroTask>
#include <QPointer>
#include <functional>

class QStackedWidget;
class TextStylesWidget;
struct TextAssetPickerActions;

class SelectTextThemeDialog : public Page {
    Q_OBJECT
public:
    // onPicked receives the style the dialog closes with.
    SelectTextThemeDialog(SelectTextThemeLogic* logic, std::function<void(const TextWidget&)> onPicked,
                          QWidget* parent = nullptr);

    // Opens the dialog over the window for box; the picked style, or nothing when it was closed
    // without one.
    static QCoro::Task<std::optional<TextWidget>> ask(DynamicBoxLogic* box, int mode);

    SelectTextThemeLogic* themeLogic() const { return static_cast<SelectTextThemeLogic*>(logic()); }
    void clickTab(int index);
    // The "推荐" cells in order.
    QList<QWidget*> recommendedCells() const;
    // A tap on the "推荐" cell at index.
    void pickRecommended(int index);
    // A style handed back by the "预设" tab.
    void pickPreset(const TextWidget& style);
    TextStylesWidget* presets() const;

protected:
    void build() override;

private:
    void finish(const TextWidget& style);

    std::function<void(const TextWidget&)> m_onPicked;
    QPointer<QStackedWidget> m_stack;
    QPointer<QWidget> m_presets; // a TextStylesWidget
    QList<QPointer<QWidget>> m_cells;
};
