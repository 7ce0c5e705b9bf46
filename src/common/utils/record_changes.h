#pragma once
// The change set of a record's copyWith: any of its fields, named by member pointer, with the new
// value. A record declares `using Changes = RecordChanges<Self>;` once, so every field it has or
// gains can be replaced without touching copyWith; the value is checked against the field's type
// when the code compiles.
//
//   ImageWidget placed = img.copyWith({{&ImageWidget::dx, 3.0}, {&ImageWidget::width, 10.0}});
//
// Changes apply in the order given, after whatever copyWith itself resets.
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

template <class R> class RecordChange {
public:
    template <class F, class U>
    requires std::is_constructible_v<F, U&&> RecordChange(F R::*field, U&& value)
        : m_apply([field, v = F(std::forward<U>(value))](R& r) { r.*field = v; }) {}

    void applyTo(R& r) const { m_apply(r); }

private:
    std::function<void(R&)> m_apply;
};

template <class R> class RecordChanges {
public:
    RecordChanges() = default;
    RecordChanges(std::initializer_list<RecordChange<R>> changes)
        : m_changes(changes) {}

    // Adds a change; for change sets built step by step.
    template <class F, class U> RecordChanges& set(F R::*field, U&& value) {
        m_changes.emplace_back(field, std::forward<U>(value));
        return *this;
    }

    bool isEmpty() const { return m_changes.empty(); }
    void applyTo(R& r) const {
        for (const RecordChange<R>& c : m_changes)
            c.applyTo(r);
    }
    // A copy of r with the changes applied.
    R appliedTo(R r) const {
        applyTo(r);
        return r;
    }

private:
    std::vector<RecordChange<R>> m_changes;
};
