#pragma once
// What the card editor and the template authoring page share: the app bar frame, the left rail,
// the drawer that slides over the canvas, the mode hint, the canvas and the right-hand column.
// The pages own no document data; they read the editor state and call the controller.
#include "common/base/page.h"
#include "model/vuvorozo/menu_entity.h"

#include <QPointer>
#include <QStringList>
#include <functional>

class DeskTopButton;
class DynamicBoxCanvas;
class QHBoxLayout;
class QPropertyAnimation;
class QVBoxLayout;
class VuvoRozoDesktopLogicMixin;
class VuvoRozoDesktopState;

// Registered with an editor route: lets the controller reach the page's canvas (pointer
// conversion, the canvas area's size) without holding the page.
class VuvoRozoDeskTopPageLink : public QObject {
public:
    QPointer<DynamicBoxCanvas> canvas;
    QPointer<QWidget> canvasArea;
};

class VuvoRozoDeskTopPageBase : public Page {
    Q_OBJECT
public:
    // Design sizes (1280 × 812 window).
    static constexpr double kAppBarHeight = 50;
    static constexpr double kRailWidth = 66;
    static constexpr double kCanvasWidth = 974;
    static constexpr double kDrawerWidth = 244;
    static constexpr double kDrawerPanelWidth = 230;
    static constexpr double kRightWidth = 240;
    static constexpr int kDrawerMs = 200;

    // The property panel the right column shows for this state (its widgets come with the
    // property panels; until then the column stays empty under that name).
    static QString rightPanelFor(const VuvoRozoDesktopState& s, bool hasVideoPanel);
    // Builds a right-column panel by name; null or unset leaves the column empty.
    static std::function<QWidget*(const QString& panel, VuvoRozoDesktopLogicMixin& logic)>& panelFactory();

    // Builds the popover panel of an element-menu entry, given the popover's close function; the
    // panels come with the property panels, until then no popover opens.
    using PopoverFactory = std::function<QWidget*(BottomMenu kind, VuvoRozoDesktopLogicMixin& logic,
                                                  std::function<void()> close)>;
    static PopoverFactory& popoverFactory();
    // Opens it attached to anchor (left of it, tops level) or, for the video trim, at the window
    // point (W(350), W(60)) to its right.
    static void openPopover(BottomMenu kind, VuvoRozoDesktopLogicMixin& logic, QObject* anchor);

    VuvoRozoDesktopLogicMixin* deskLogic() const;
    DynamicBoxCanvas* canvas() const;
    QWidget* drawer() const { return m_drawer; }
    QString rightPanelName() const;

protected:
    explicit VuvoRozoDeskTopPageBase(QWidget* parent = nullptr);
    void bindLogic(VuvoRozoDesktopLogicMixin* logic);

    void build() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void onUpdated(const QStringList& ids) override;
    void resizeEvent(QResizeEvent* e) override;

    // The app bar's row; the page adds its own items.
    virtual void builderAppBar(QWidget* bar, QHBoxLayout* row) = 0;
    // The drawer panel of a menu, or null.
    virtual QWidget* builderOrder(BottomMenu menu, QWidget* parent) = 0;
    virtual bool hasVideoPanel() const = 0;
    // Entries under the rail (the authoring page's template menu).
    virtual void builderRailFooter(QVBoxLayout*) {}

    // Shared app-bar parts.
    DeskTopButton* backButton(QWidget* parent);
    DeskTopButton* tutorialBanner(QWidget* parent);
    void addUndoRedo(QHBoxLayout* row, QWidget* parent, double gap);
    // The bar's start: the back button and, 16 on, the tutorial banner.
    void addBarLead(QHBoxLayout* row, QWidget* bar);
    // The bar's end before the page's own action: undo and redo, then 20 of space.
    void addBarTail(QHBoxLayout* row, QWidget* bar);
    // The drawers both editors share: pictures, videos and the cloud space; null for another menu.
    QWidget* sourceOrder(BottomMenu menu, QWidget* parent);
    DeskTopButton* railButton(const MenuEntity& entry, QWidget* parent, bool current);

private:
    void builderLeftContent(QWidget* host);
    void builderLeftOrder(QWidget* host);
    void builderModeHint(QWidget* host);
    void builderRightContent(QWidget* host);
    // The right column's panel of that name, made the first time.
    QWidget* keptPanel(QWidget* host, const QString& name);
    // Makes and parks the panel of the next element kind on the card that has none yet, then
    // queues the next; the first selection of a kind then shows rows already built.
    void warmNextPanel();
    void layoutCanvasArea();
    void slideDrawer();
    void pressRail(const MenuEntity& entry);
    void closeDrawerToCanvas();

    QPointer<VuvoRozoDesktopLogicMixin> m_logic;
    QPointer<DynamicBoxCanvas> m_canvas;
    QPointer<QWidget> m_area;
    QPointer<QWidget> m_drawer;
    QPointer<QWidget> m_hint;
    QPointer<QWidget> m_right;
    // The right column's panels made so far, by name (kept while the editor lives).
    QStringList m_panelsMade;
    // Whether the first paint of the canvas has set the warming going.
    bool m_warmed = false;
    QPointer<QPropertyAnimation> m_slide;
    bool m_drawerShown = false;
};
