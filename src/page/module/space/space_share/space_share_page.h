#pragma once
// "分享" of the phone layout: the hint, the validity row with its popover, "生成分享码" and the
// item's codes with their expiry, delete, "复制" or "已失效".
#include "common/base/page.h"

#include <QPointer>

class QAbstractButton;
class SpaceShareLogic;

class SpaceSharePage : public Page {
    Q_OBJECT
public:
    explicit SpaceSharePage(QWidget* parent = nullptr);

    SpaceShareLogic* shareLogic() const;
    // "validRow", "生成分享码", "copy<i>", "delete<i>", "valid<i>" (popover rows).
    QAbstractButton* control(const QString& name) const;

protected:
    void build() override;

private:
    QWidget* buildValidRow(QWidget* parent);
    QWidget* buildShareHistory(QWidget* parent);
    void openValidDialog(QWidget* anchor);
    void showValidPopover(QWidget* anchor);

    QPointer<SpaceShareLogic> m_logic;
    QPointer<QWidget> m_arrow;
    int m_popover = 0;
    // a press on the row that just closed the popover: its click must not open it again
    bool m_closedByPress = false;
    bool m_swallowClick = false;
};
