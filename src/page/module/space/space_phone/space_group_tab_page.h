#pragma once
// A phone tab of the cloud space: 10 units, the 42-high group chips (not in edit mode), the
// group pager (swipeable outside edit mode, the highlighted chip following it) and at the bottom
// the move/delete bar in edit mode, else the upload button where the kind has one.
#include "common/base/page.h"
#include "model/space/space_collections_entity.h"

#include <QPointer>
#include <functional>

class SpaceGroupBar;
class SpaceGroupTabsLogic;
class SpaceSwipePager;
class WidgetBottomOrder;
class WidgetUploadButton;

class SpaceGroupTabPage : public Page {
    Q_OBJECT
public:
    struct Config {
        bool videoNotice = false;
        bool uploadButton = true;
        // One group's list; the pager owns it.
        std::function<QWidget*(const SpaceCollectionsEntity& group)> makeList;
    };

    SpaceGroupTabPage(SpaceGroupTabsLogic* tab, Config config, QWidget* parent = nullptr);

    SpaceGroupTabsLogic* tabLogic() const;
    SpaceGroupBar* groupBar() const;
    SpaceSwipePager* pager() const;
    WidgetBottomOrder* bottomOrder() const;
    WidgetUploadButton* uploadButton() const;
    QWidget* notice() const;

protected:
    void build() override;
    void onUpdated(const QStringList& ids) override;

private:
    void buildBar(QWidget* host);
    void buildBottom(QWidget* host);
    void syncPager();

    QPointer<SpaceGroupTabsLogic> m_tab;
    Config m_config;
    QPointer<SpaceGroupBar> m_bar;
    QPointer<SpaceSwipePager> m_pager;
    QPointer<WidgetBottomOrder> m_bottom;
    QPointer<WidgetUploadButton> m_upload;
    QPointer<QWidget> m_notice;
};
