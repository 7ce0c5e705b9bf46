#pragma once
// Base of the property column's panels, sub-pages and popovers. A panel holds the editor's
// controller and builds itself from the controller's state whenever the selection or the card is
// announced; it reads the selected element afresh at every build and keeps no copy.
// It never writes the card itself: each edit is one DynamicBoxLogic call (editSelected,
// editElement, editDocument or a command), which keeps the selection frame's copy in step.
// Input fields are kept across builds (Page::keep), so a rebuild does not disturb typing.
#include "common/base/page.h"
#include "widget/dynamic_box/dynamic_box_logic.h"

#include <QPointer>
#include <memory>

class StepTimer;
class QVBoxLayout;
struct ColorResult;
struct ColorSelectOptions;

// What the panels need from the app; every empty member does nothing.
struct EditOrderPanelActions {
    // The slider rows' 50 ms end delay; null for a Qt timer.
    std::shared_ptr<StepTimer> sliderEndTimer;
    // The colour popover for the card's background, attached to anchor. It reports each result
    // as a writer of the card's fields and whether the result is final (a drag's last change).
    using BackgroundResult =
        std::function<void(std::function<void(CardTemplateEntity&)> write, bool isFinal)>;
    std::function<void(QWidget* anchor, const CardTemplateEntity& card, BackgroundResult onResult)>
        openBackgroundColor;
    // The library picker for a background picture (type 0); it hands over the asset's remote
    // URL and its downloaded local file, and the caller closes it.
    using GalleryPick = std::function<void(const QString& fileUrl, const QString& localFile)>;
    std::function<void(GalleryPick onPick)> openBackgroundGallery;
    // The system's dialog for one picture; completes with its path, empty when nothing was picked.
    std::function<QCoro::Task<QString>()> selectSingleImage;
    // The template tag dialog for the editor's tag group at index; onClosed runs when it closes.
    std::function<void(DynamicBoxLogic* box, int index, std::function<void()> onClosed)> selectFilter;
    // The colour popover of an element's property, attached left of anchor and centred on it. It
    // reports every change; box serves its texture tab.
    using ColorChanged = std::function<void(const ColorResult& result)>;
    std::function<void(QWidget* anchor, DynamicBoxLogic* box, const ColorSelectOptions& options,
                       ColorChanged onChanged)>
        openColor;

    EditOrderPanelActions withDefaults() const;
};

class EditOrderPanel : public Page {
    Q_OBJECT
public:
    EditOrderPanel(DynamicBoxLogic& logic, EditOrderPanelActions deps, QWidget* parent = nullptr);

    DynamicBoxLogic* boxLogic() const { return m_logic; }
    // Registers the editor's icons (once).
    static void ensureAssets();
    // The selected element as it is now, null when none.
    const Widgets* selected() const;

protected:
    void onUpdated(const QStringList& ids) override;
    // Whether an announcement with these keys rebuilds the panel.
    virtual bool rebuildsOn(const QStringList& ids) const;
    // Shows the values of the element as it is now in the widgets the last build made; false when
    // the widgets themselves have to change (another element kind, another set of rows), so the
    // caller builds again. A selection between two texts only changes values.
    virtual bool refreshInPlace() { return false; }
    // refreshInPlace(), or a rebuild when that cannot show the element.
    void renew();
    // rebuild(), or once the panel shows again when the column has parked it.
    void rebuildWhenShown();
    // The column parked the panel: what a fresh panel would not show (an open sub-page, a
    // scrolled column) goes back to the start.
    virtual void onParked();
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    const EditOrderPanelActions& deps() const { return m_deps; }
    // A new column layout on the panel with the panel's margins.
    QVBoxLayout* column(QWidget* host, double margin = 16);

    QPointer<DynamicBoxLogic> m_logic;

private:
    EditOrderPanelActions m_deps;
    // What a parked panel missed: nothing, new values, or new rows.
    enum class CatchUp { none, renew, rebuild };
    CatchUp m_catchUp = CatchUp::none;
    // The announcement during which the panel last caught up on showing, and how.
    quint64 m_caughtUpAt = 0;
    CatchUp m_caughtUpWith = CatchUp::none;
};
