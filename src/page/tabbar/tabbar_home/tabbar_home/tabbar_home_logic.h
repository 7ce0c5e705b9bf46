#pragma once
// The phone home: card templates in a staggered grid with the filter strip, a label row and the
// tool entries. Its template query is the desktop card catalogue's with 20 a page and no keyword.
#include "page/tabbar/tabbar_home/tabbar_home/tabbar_home_state.h"

class TabbarHomeLogic : public PhoneCatalogueLogic {
public:
    static constexpr int kPageSize = 20;
    static inline const QString kLabelResource = QStringLiteral("template_card_label");

    explicit TabbarHomeLogic(PhoneCatalogueActions deps = {}, QObject* parent = nullptr);

    TabbarHomeState& state() override { return m_state; }
    TemplateType sheetType() const override { return TemplateType::card; }
    TabBarLogic* tabBarLogic() const override { return m_state.tabBarLogic; }

    void onInit() override;
    void onReady() override;

    // Loads the label row.
    QCoro::Task<void> initData();
    // The emptied list shows the loading view until page 1 is back.
    void searchData() override;
    // A label: the chosen one again (or a tag without id) goes back to all labels.
    void selectKeyWord(const TagEntity& tag);
    void toCardSearchPage();
    // Logged out: the login page and nothing else.
    void toToolPage(const TagEntity& tool);

    Json homeQuery(PagingParams params);

protected:
    QCoro::Task<std::optional<PagingData<TemplateEntity>>> loadData(PagingParams params) override;

private:
    void toCollagePage();

    TabbarHomeState m_state;
};
