#pragma once
// The topic square ("/momentTagListPage"): the hot platforms and topics, or the topics matching
// the keyword once its first page has arrived.
#include "common/base/page.h"
#include "page/tabbar/tabbar_community/moment_tag_list/moment_tag_list_logic.h"

#include <QPointer>

class QLineEdit;

class MomentTagListPage : public Page {
    Q_OBJECT
public:
    static inline const QString kPanelId = QStringLiteral("tagPanel");

    explicit MomentTagListPage(QWidget* parent = nullptr);

    MomentTagListLogic* tagLogic() const { return m_logic; }
    QLineEdit* searchField() const;
    // True while the panel shows the search results, false while it shows the hot lists.
    bool showsResults() const { return m_showsResults; }
    void tapBack();

protected:
    void build() override;
    void onUpdated(const QStringList& ids) override;
    void paintEvent(QPaintEvent*) override;

private:
    void buildPanel(QWidget* host);

    QPointer<MomentTagListLogic> m_logic;
    QPointer<QLineEdit> m_search;
    bool m_showsResults = false;
    std::function<void()> m_back;
};
