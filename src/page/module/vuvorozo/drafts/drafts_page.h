#pragma once
// "草稿箱": placeholder tiles in a staggered two-column grid, a selection mode and the delete bar.
#include "common/base/page.h"

#include <QPointer>

class DraftsLogic;
class QAbstractButton;

class DraftsPage : public Page {
    Q_OBJECT
public:
    explicit DraftsPage(QWidget* parent = nullptr);

    QAbstractButton* leftButton() const { return m_left; }
    QAbstractButton* rightButton() const { return m_right; }
    QWidget* deleteBar() const { return m_deleteBar; }

protected:
    void build() override;

private:
    QWidget* buildAppBar();
    QWidget* builderBottomDeleteWidget();
    QWidget* buildTile(int index);
    void onLeft();

    QPointer<DraftsLogic> m_logic;
    QPointer<QAbstractButton> m_left;
    QPointer<QAbstractButton> m_right;
    QPointer<QWidget> m_deleteBar;
};
