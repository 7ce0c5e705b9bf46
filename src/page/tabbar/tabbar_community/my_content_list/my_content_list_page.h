#pragma once
// A user's posts under a collapsing profile header: the header scrolls away under a pinned bar
// that turns white with a dark title once the page is scrolled past W(170).
#include "common/base/page.h"
#include "page/tabbar/tabbar_community/my_content_list/my_content_list_logic.h"

#include <QPointer>

class QScrollArea;
class UiLazyItemsView;
class UiRefreshFrame;

class MyContentListPage : public Page {
    Q_OBJECT
public:
    explicit MyContentListPage(QVariant argument, MyContentListActions deps = {}, QWidget* parent = nullptr);
    ~MyContentListPage() override;

    // The app's navigation, dialogs and overlays for the empty members.
    static MyContentListActions appDeps(MyContentListActions deps = {});

    const QString& tag() const { return m_tag; }
    MyContentListLogic* listLogic() const { return m_logic; }
    QScrollArea* scrollArea() const;
    UiLazyItemsView* itemsView() const;
    QWidget* bar() const { return m_bar; }
    UiRefreshFrame* refreshFrame() const;

protected:
    void build() override;
    void onUpdated(const QStringList& ids) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildBar();
    void buildHeader();
    void layoutHeader();
    void fillList();

    QString m_tag;
    QPointer<MyContentListLogic> m_logic;
    QPointer<UiRefreshFrame> m_frame;
    QPointer<QScrollArea> m_scroll;
    QPointer<QWidget> m_header;
    QPointer<UiLazyItemsView> m_items;
    QPointer<QWidget> m_bar;
};
