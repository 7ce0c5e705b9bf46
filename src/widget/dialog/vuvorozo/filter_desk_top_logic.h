#pragma once
// The tag filter dialog of the authoring page: a working copy of one tag group, changed by the
// choices and written back into the page's group only by "完成".
#include "common/base/logic.h"
#include "model/catalogue/filter_entity.h"

#include <QPointer>

class DynamicBoxLogic;

class FilterDeskTopLogic : public Logic {
public:
    static inline const QString kReset = QStringLiteral("重置");
    static inline const QString kDone = QStringLiteral("完成");

    // group is the page's group at index of the controller's filterList.
    FilterDeskTopLogic(DynamicBoxLogic* box, const FilterEntity& group, int index, QObject* parent = nullptr);

    const FilterEntity& filter() const { return m_filter; }
    int index() const { return m_index; }

    // Adds the id (absent counts as 0) to selectIds, or removes it when there; an absent list
    // counts as [0] and becomes present first.
    static void toggle(FilterEntity& group, std::optional<qint64> id);
    bool isChosen(const TagEntity& tag) const;

    // A tap on a choice: the format group keeps one choice (a second tap clears it), the others
    // toggle. Changes the copy only.
    void tapTag(const TagEntity& tag);
    // Clears the copy's choices (the format's too).
    void reset();
    // Writes the copy back into the page's group; false when the page's group is gone.
    bool done();

    // The format buttons: the first three tags of the page's format group (fewer when it has fewer).
    QList<TagEntity> formatTags() const;

private:
    QPointer<DynamicBoxLogic> m_box;
    FilterEntity m_filter;
    int m_index;
};
