#pragma once
// The body "space_preview": the searched user's statistics row, the kind tabs and a five-column
// waterfall of that user's saved works.
#include "common/base/page.h"
#include "page/tabbar/tabbar_home/desktop/user_space_preview_desktop/user_space_preview_desktop_logic.h"

#include <QPointer>

class UserSpacePreviewDesktopPage : public Page {
    Q_OBJECT
public:
    // Resolves the controller of the scope it is built in (made there on first use).
    explicit UserSpacePreviewDesktopPage(QWidget* parent = nullptr);
    explicit UserSpacePreviewDesktopPage(UserSpacePreviewDesktopLogic* logic, QWidget* parent = nullptr);

    UserSpacePreviewDesktopLogic* previewLogic() const { return m_logic; }
    QWidget* grid() const { return m_grid; }
    // The tab buttons in order, for tests.
    QList<QWidget*> tabButtons() const;

protected:
    void build() override;

private:
    void buildStats(QWidget* host);
    void buildTabs(QWidget* host);

    QPointer<UserSpacePreviewDesktopLogic> m_logic;
    QPointer<QWidget> m_grid;
    QList<QPointer<QWidget>> m_tabs;
};
