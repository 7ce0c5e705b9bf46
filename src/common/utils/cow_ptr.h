#pragma once
// A value shared by every copy of the handle until one copy writes: copying a handle copies a
// pointer, reading goes through `->` and `*` (const only), and edit() gives write access after
// copying the value when any other handle still points at it. So an undo snapshot that copies a
// list of handles costs one pointer per element, and an edit of the live list copies only the
// element it touches.
//
//   CowPtr<Widgets> a = Widgets(1, WidgetType::text);
//   CowPtr<Widgets> b = a;       // shares
//   double x = a->x;             // read, no copy
//   a.edit().x = 5;              // a gets its own copy; b still reads the old value
//   b = Widgets(2, WidgetType::image); // replaces b's value without copying the old one
//
// A handle always holds a value (except after being moved from: then only assign or destroy it).
// Handles may be copied, read and released on several threads at once; one handle object is
// written (edit(), assignment) by one thread at a time, like any value.
//
// revision() names the value a handle reads: copies of a handle carry its revision, and every
// edit() and every new value takes a new one. So a view that compares revisions sees an edit made
// in place, which an address comparison would miss (the address stays while nothing shares it).
#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>

template <class T> class CowPtr {
public:
    using element_type = T;

    CowPtr()
        : m_d(std::make_shared<T>())
        , m_revision(nextRevision()) {}
    // Implicit, so a value goes into a list of handles as it is (list.push_back(Widgets(...))).
    CowPtr(const T& value)
        : m_d(std::make_shared<T>(value))
        , m_revision(nextRevision()) {}
    CowPtr(T&& value)
        : m_d(std::make_shared<T>(std::move(value)))
        , m_revision(nextRevision()) {}

    const T& operator*() const { return *m_d; }
    const T* operator->() const { return m_d.get(); }
    const T& get() const { return *m_d; }

    // Write access to this handle's value; copies it first when it is shared. Don't keep the
    // reference across a copy of this handle: the copy would see later writes.
    T& edit() {
        if (m_d.use_count() > 1)
            m_d = std::make_shared<T>(std::as_const(*m_d));
        else // pairs with the release of the last other handle, whose reads must come first
            std::atomic_thread_fence(std::memory_order_acquire);
        m_revision = nextRevision();
        return *m_d;
    }

    // Equal for two handles only while they read the very same, unedited value.
    std::uint64_t revision() const { return m_revision; }

    bool isShared() const { return m_d.use_count() > 1; }
    // Both handles read the very same value object.
    bool sharesWith(const CowPtr& other) const { return m_d == other.m_d; }

private:
    static std::uint64_t nextRevision() {
        static std::atomic<std::uint64_t> counter{0};
        return counter.fetch_add(1, std::memory_order_relaxed) + 1;
    }

    std::shared_ptr<T> m_d;
    std::uint64_t m_revision;
};
