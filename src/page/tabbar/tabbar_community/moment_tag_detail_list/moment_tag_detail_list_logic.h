#pragma once
// The posts of one topic in two tabs, "最新" and "热门". Each open page has its own controller
// under its own tag, so the same topic may be open twice.
#include "common/base/logic.h"
#include "common/base/rx.h"
#include "page/tabbar/tabbar_community/enum/tab_type.h"
#include "page/tabbar/tabbar_community/model/moment_tags.h"

#include <QVariant>

struct MomentTagDetailListTab {
    QString title;
    TabType type;
};

struct MomentTagDetailListState {
    QList<MomentTagDetailListTab> tabs{{QStringLiteral("最新"), TabType::newest},
                                       {QStringLiteral("热门"), TabType::hots}};
};

// The selected tab and how long a switch animates.
struct MomentTagTabController {
    int length = 0;
    int animationMs = 0;
    Rx<int> index{0};
};

class MomentTagDetailListLogic : public Logic {
    Q_OBJECT
public:
    static constexpr int kTabAnimationMs = 50;

    explicit MomentTagDetailListLogic(QObject* parent = nullptr)
        : Logic(parent) {}

    MomentTagDetailListState& state() { return m_state; }
    MomentTagTabController& tabController() { return m_tabController; }
    void onInit() override;

    // The topic a page argument carries: the record or its JSON text; an empty record otherwise.
    static MomentTags topicFromArgument(const QVariant& argument);
    // "# " and the name, or "# 话题详情列表" for a topic without one.
    static QString title(const MomentTags& topic);

private:
    MomentTagDetailListState m_state;
    MomentTagTabController m_tabController;
};
