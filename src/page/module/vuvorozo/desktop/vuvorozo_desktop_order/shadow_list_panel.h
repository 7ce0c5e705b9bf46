#pragma once
// The common part of the two shadow sub-pages (text and image): a header with the back arrow,
// the title "阴影" and the add button, then one entry per shadow with its colour, opacity, blur
// and offsets. Sliders write every change of their rounded value and take one undo step when the
// gesture ends; the other controls take one step each. The subclass says which list is shown and
// how a change reaches the card.
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_panel.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/panel_column.h"

#include <optional>
#include <type_traits>
#include <vector>

// One shadow as both sub-pages show it; an image shadow may have no colour.
struct ShadowFields {
    std::optional<QString> color;
    double opacity = 1;
    double offsetX = 0;
    double offsetY = 0;
    double blurRadius = 0;
};

class ShadowListPanel : public EditOrderPanel {
    Q_OBJECT
public:
    inline static const QString kDefaultColor = QStringLiteral("#ffffff");

    // "阴影" and the entry's number from one (阴影一, 阴影十, 阴影十二).
    static QString titleOf(int index);

    // A text or image shadow record as the list's fields and back; a text shadow needs a colour.
    template <class Shadow> static ShadowFields fieldsOf(const Shadow& s) {
        return {s.color, s.opacity, s.offsetX, s.offsetY, s.blurRadius};
    }
    template <class Shadow> static Shadow shadowOf(const ShadowFields& f) {
        Shadow s;
        if constexpr (std::is_same_v<decltype(s.color), QString>)
            s.color = f.color.value_or(kDefaultColor);
        else
            s.color = f.color;
        s.opacity = f.opacity;
        s.offsetX = f.offsetX;
        s.offsetY = f.offsetY;
        s.blurRadius = f.blurRadius;
        return s;
    }

    // The shadows shown now; nullopt when there is no element to show.
    virtual std::optional<std::vector<ShadowFields>> shadows() const = 0;

    // The controls' actions.
    void add();
    void remove(int index);
    void changeOpacity(int index, double sliderValue);
    void changeBlur(int index, double sliderValue);
    void commitOffset(int index, bool isX, double value);
    // The end of a change: takes the undo step and rebuilds.
    void saveData();

protected:
    ShadowListPanel(DynamicBoxLogic& logic, std::function<void()> onBack, EditOrderPanelActions deps,
                    QWidget* parent);
    void build() override;
    // The same number of shadows shows in the rows there are; another number builds the list again.
    bool refreshInPlace() override;
    // Runs fn on the shown list (created empty when absent) and redraws what changed.
    virtual void write(const std::function<void(std::vector<ShadowFields>&)>& fn) = 0;
    virtual void openColor(int index, QWidget* anchor) = 0;
    // Before anything is shown at a build.
    virtual void prepare() {}

private:
    // Writes fn only when the shown list has an entry at index.
    bool writeAt(int index, const std::function<void(ShadowFields&)>& fn);
    QWidget* buildHeader();
    void showSliderValue(const QString& key, int index, double shown);
    void buildEntry(QWidget* content, class QVBoxLayout* col, int index);
    // Sets the values of the entry's row at index.
    void showEntry(int index, const ShadowFields& s);

    std::function<void()> m_onBack;
    PanelColumn m_column;
    // The number of entries the last build made (none: no element); their colour swatches.
    std::optional<std::size_t> m_builtCount;
    std::vector<QPointer<class ColorSwatchWidget>> m_swatches;
};
