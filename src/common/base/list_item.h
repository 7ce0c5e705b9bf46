#pragma once
// Finds and changes one item of a shown list while a job on it (a download) runs: a reload may
// have moved or dropped the item in the meantime.
#include "common/base/rx.h"

#include <QList>

// Where `item` sits now: `index` when it still holds that item, else found by id (by file
// address for an item without one); -1 when the list no longer has it.
template <class T> int locateListItem(const QList<T>& items, const T& item, int index) {
    auto same = [&item](const T& other) {
        return item.id ? other.id == item.id : other.fileUrl == item.fileUrl;
    };
    if (index >= 0 && index < items.size() && same(items.at(index)))
        return index;
    for (int i = 0; i < items.size(); ++i)
        if (same(items.at(i)))
            return i;
    return -1;
}

// Applies fn to that item and sets the changed list; nothing when the list dropped it.
template <class T, class Fn> void editListItem(Rx<QList<T>>& list, const T& item, int index, Fn&& fn) {
    const int at = locateListItem(list.value(), item, index);
    if (at < 0)
        return;
    QList<T> items = list.value();
    fn(items[at]);
    list = std::move(items);
}
