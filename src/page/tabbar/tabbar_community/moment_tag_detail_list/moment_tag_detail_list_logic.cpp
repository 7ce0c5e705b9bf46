/*
 * Sets up the two-tab state of a topic page and turns the page argument into a topic and its
 * title. The static helpers use no controller state, so the page can parse its topic before it has
 * a controller.
 */
#include "page/tabbar/tabbar_community/moment_tag_detail_list/moment_tag_detail_list_logic.h"

void MomentTagDetailListLogic::onInit() {
    Logic::onInit();
    m_tabController.length = static_cast<int>(m_state.tabs.size());
    m_tabController.animationMs = kTabAnimationMs;
    m_tabController.index = 0;
}

MomentTags MomentTagDetailListLogic::topicFromArgument(const QVariant& argument) {
    if (argument.metaType() == QMetaType::fromType<MomentTags>())
        return argument.value<MomentTags>();
    if (argument.metaType() != QMetaType::fromType<QString>())
        return {};
    // Exceptions are switched off, so malformed text yields a discarded value and then an empty
    // topic.
    const Json j = Json::parse(argument.toString().toStdString(), nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return {};
    return MomentTags::fromJson(j);
}

QString MomentTagDetailListLogic::title(const MomentTags& topic) {
    const QString name = topic.name.value_or(QString());
    return QStringLiteral("# ") + (name.isEmpty() ? QStringLiteral("话题详情列表") : name);
}
