#pragma once
// The phone-layout list of accounts bound for one open platform.
#include "common/base/page.h"

#include <QPointer>

class PlatformBindingListLogic;
class PlatformRowButton;
class QAbstractButton;

class PlatformBindingListPage : public Page {
    Q_OBJECT
public:
    explicit PlatformBindingListPage(QWidget* parent = nullptr);
    PlatformBindingListLogic* listLogic() const;
    // the rows in order, the add row last
    QList<PlatformRowButton*> rows() const;
    // the delete icon of row index, null on the add row
    QAbstractButton* deleteButton(int index) const;
    // the "暂无数据" placeholder, shown before the first reply
    QWidget* emptyView() const;

protected:
    void build() override;

private:
    void buildRows(QWidget* host);

    QPointer<PlatformBindingListLogic> m_logic;
};

struct PlatformBindingListBinding {
    static void dependencies();
};
