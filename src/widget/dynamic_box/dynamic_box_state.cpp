/*
 * Sets up the editor state's view keys, menus and filter groups, and answers lookups on its
 * element list. The keys are fixed at construction, and elementOfKey reverses the per-element
 * ones, so a refresh announced by key can be traced to its element. Lookups report a missing
 * element as -1 or nullopt, which callers must test before indexing.
 */
#include "widget/dynamic_box/dynamic_box_state.h"

#include <atomic>

namespace {
// The counter is shared by all states in the process, so no two keys are equal, even for the same
// name. The first call with "selection" gives "dynamicBox.selection.1".
QString newKey(const char* what) {
    static std::atomic<qint64> counter{0};
    return QStringLiteral("dynamicBox.%1.%2").arg(QLatin1String(what)).arg(++counter);
}

MenuEntity menu(BottomMenu type, const char* name, const char* icon) {
    return MenuEntity(type, QString::fromUtf8(name),
                      QStringLiteral("assets/images/svg/card/desktop/") + QLatin1String(icon));
}
} // namespace

DynamicBoxState::DynamicBoxState()
    : selectionKey(newKey("selection"))
    , documentKey(newKey("document"))
    , historyKey(newKey("history"))
    , canvasKey(newKey("canvas"))
    , cropEditorKey(newKey("cropEditor"))
    , videoCropEditorKey(newKey("videoCropEditor"))
    , canvasAreaKey(newKey("canvasArea"))
    , m_elementKeyPrefix(newKey("element") + QLatin1Char('.')) {
    editMenu = {
        menu(BottomMenu::copy, "复制", "icon_copy.svg"),
        menu(BottomMenu::delete_, "删除", "icon_delete.svg"),
        menu(BottomMenu::layer, "图层", "icon_layer2.svg"),
        menu(BottomMenu::lock, "锁定", "icon_lock.svg"),
        menu(BottomMenu::flip, "翻转", "icon_horizontal_flip.svg"),
        menu(BottomMenu::adjustment, "微调", "icon_adjustment.svg"),
    };
    // Picked by position: copy, delete and adjustment. Reordering editMenu above changes what a
    // group offers.
    groupEditMenu = {editMenu[0], editMenu[1], editMenu[5]};
    filterList = {
        FilterEntity{QStringLiteral("颜色"), FilterType::color, {}, {}, {}},
        FilterEntity{QStringLiteral("版式"), FilterType::format, {}, {}, {}},
        FilterEntity{QStringLiteral("风格"), FilterType::style, {}, {}, {}},
        FilterEntity{QStringLiteral("标签"), FilterType::tag, {}, {}, {}},
    };
}

void DynamicBoxState::refreshWidgetRefreshId(qint64 id) {
    if (widgetRefreshId.value() == id)
        widgetRefreshId.refresh();
    else
        widgetRefreshId.set(id);
}

void DynamicBoxState::refreshBoxRefreshId(qint64 id) {
    if (boxRefreshId.value() == id)
        boxRefreshId.refresh();
    else
        boxRefreshId.set(id);
}

std::optional<qint64> DynamicBoxState::elementOfKey(const QString& key) const {
    // The prefix ends with a dot, so the prefix numbered 1 does not match a key of the state whose
    // prefix is numbered 12.
    if (!key.startsWith(m_elementKeyPrefix))
        return std::nullopt;
    bool ok = false;
    const qint64 id = QStringView(key).mid(m_elementKeyPrefix.size()).toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// Scans from the bottom of the drawing order; if an id occurred twice, the lower element would be
// returned.
int DynamicBoxState::indexOfId(qint64 id) const {
    const auto& list = widgetList();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->id == id)
            return int(i);
    return -1;
}

int DynamicBoxState::validSelectIndex() const {
    // selectIndex is a plain number that does not follow the list, so it is checked against the
    // current size.
    return selectIndex >= 0 && selectIndex < int(widgetList().size()) ? selectIndex : -1;
}
