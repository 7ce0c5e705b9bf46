#pragma once
// The posts of one topic: "# " and its name, the tabs "最新" and "热门" over two post lists kept
// alive while the other shows. Each page has its own controllers under its instance tag.
#include "common/base/page.h"
#include "page/tabbar/tabbar_community/moment_tag_detail_list/moment_tag_detail_list_logic.h"

#include <QPointer>

class QStackedWidget;

class MomentTagDetailListPage : public Page {
    Q_OBJECT
public:
    explicit MomentTagDetailListPage(QVariant argument, QWidget* parent = nullptr);

    const QString& tag() const { return m_tag; }
    const MomentTags& topic() const { return m_topic; }
    MomentTagDetailListLogic* detailLogic() const { return m_logic; }
    QString title() const { return MomentTagDetailListLogic::title(m_topic); }
    // The tab view at index, null until first shown.
    QWidget* tabView(int index) const;
    void tapTab(int index);
    int currentTab() const;

protected:
    void build() override;

private:
    void showTab(int index);

    QString m_tag;
    MomentTags m_topic;
    QPointer<MomentTagDetailListLogic> m_logic;
    QPointer<QStackedWidget> m_views;
    QPointer<QWidget> m_tabBar;
    QList<QPointer<QWidget>> m_tabViews;
};
