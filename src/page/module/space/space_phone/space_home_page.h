#pragma once
// The phone homes of the cloud space. The asset space ("/spacePage"): the app bar with the quota,
// the kind tabs (34 high, hidden in edit mode) and the kind pages, swipeable outside edit mode.
// The template space ("/spaceTemplateHomePage"): the same app bar over the works' tab.
#include "common/base/page.h"

#include <QPointer>

class QAbstractButton;
class SpaceGroupTabPage;
class SpaceHomeLogic;
class SpaceSwipePager;
class SpaceTemplateHomeLogic;

// What both homes share: the white page, its controls by name, and the loading overlay taken
// away when the page goes.
class SpacePhoneHome : public Page {
public:
    // An app bar or kind tab control by its name ("leading", "selectAll", "more", "图片", …).
    QAbstractButton* control(const QString& name) const;

protected:
    SpacePhoneHome(const QString& objectName, QWidget* parent);
    ~SpacePhoneHome() override;

    // The route's home controller, bound to the page, the app bar following its select-all mark
    // and its quota text; null without one.
    template <class L> L* bindHome() {
        L* logic = logicAs<L>();
        if (!logic)
            return nullptr;
        setLogic(logic);
        logic->state.isAllSelect.listen(this, [this] { refreshAppBar(); });
        logic->state.spaceText.listen(this, [this] { refreshAppBar(); });
        return logic;
    }
    void refreshAppBar();
};

class SpaceHomePage : public SpacePhoneHome {
    Q_OBJECT
public:
    explicit SpaceHomePage(QWidget* parent = nullptr);

    SpaceHomeLogic* homeLogic() const;
    SpaceSwipePager* kindPager() const;
    SpaceGroupTabPage* tabPage(int index) const;

protected:
    void build() override;

private:
    void buildAppBar(QWidget* host);
    void buildKinds(QWidget* host);

    QPointer<SpaceHomeLogic> m_logic;
    QPointer<SpaceSwipePager> m_pager;
};

class SpaceTemplateHomePage : public SpacePhoneHome {
    Q_OBJECT
public:
    explicit SpaceTemplateHomePage(QWidget* parent = nullptr);

    SpaceTemplateHomeLogic* homeLogic() const;
    SpaceGroupTabPage* templatePage() const;

protected:
    void build() override;

private:
    void buildAppBar(QWidget* host);

    QPointer<SpaceTemplateHomeLogic> m_logic;
    QPointer<SpaceGroupTabPage> m_tab;
};
