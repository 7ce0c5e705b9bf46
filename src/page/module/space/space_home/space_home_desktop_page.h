#pragma once
// The asset space in the main window's content area: a 67-high header (kind tabs and the toolbar,
// or the batch-edit actions), the three kind tabs (each built when first shown, then kept alive)
// and the quota pill over the bottom-right corner.
#include "common/base/page.h"
#include "page/module/space/space_home/space_deps.h"

#include <QPointer>

class QAbstractButton;
class QStackedWidget;
class SpaceHomeLogic;
class SpaceAssetTabDesktopPage;
class UiLazyItemsView;

class SpaceHomeDesktopPage : public Page {
    Q_OBJECT
public:
    explicit SpaceHomeDesktopPage(SpaceHomeLogic* logic, QWidget* parent = nullptr);

    SpaceHomeLogic* homeLogic() const;
    // The header's controls by their text ("分享导入", "全选", …); null when not shown.
    QAbstractButton* headerButton(const QString& text) const;
    QWidget* quotaPill() const { return m_pill; }
    QString quotaText() const; // what the quota pill shows
    SpaceAssetTabDesktopPage* tabPage(int index) const;

    // The window's dialogs for the asset space's controllers.
    static SpaceActions desktopDeps();

protected:
    void build() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildHeader(QWidget* host);
    void buildTabHeader(QWidget* host);
    void buildEditHeader(QWidget* host);
    // The pill floats over the current list's items where there are any (so a scroll can shift
    // the drawn cards), else over the page.
    void placePill();
    void schedulePill();
    UiLazyItemsView* pillList() const;
    bool eventFilter(QObject* watched, QEvent* e) override;

    QPointer<SpaceHomeLogic> m_logic;
    QPointer<QStackedWidget> m_tabs;
    QPointer<QWidget> m_pill;
    QPointer<QWidget> m_pillHost;
    bool m_pillPending = false;
    QPointer<SpaceAssetTabDesktopPage> m_pages[3];
};
