#pragma once
// The controllers a view uses, each looked up once in the scope the view was made in (its route's
// or dialog's) and kept as a QPointer. Handlers, callbacks and timers that run later reach the
// view's own controller, never one of a route opened since; once it is gone they get null. Page
// has one; a panel that is not a Page keeps one of its own, made while the page builds.
#include "common/base/get.h"
#include "common/base/logic.h"

#include <QPointer>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

class ScopedLogics {
public:
    // Remembers the scope current now.
    ScopedLogics();

    // The scope the view was made in: the app scope when none was entered, null once it is gone.
    Get::Scope* scope() const;

    template <class T> T* logicAs() const {
        static_assert(std::is_base_of_v<Logic, T>);
        auto it = m_found.find(typeid(T));
        if (it == m_found.end()) {
            Get::Scope* from = scope();
            if (!from)
                return nullptr;
            Get::Enter in(from);
            T* found = Get::findIn<T>(from);
            if (!found)
                return nullptr; // not registered yet: asked again next time
            it = m_found.emplace(typeid(T), QPointer<Logic>(found)).first;
        }
        return static_cast<T*>(it->second.data());
    }

private:
    std::weak_ptr<Get::Scope> m_scope;
    bool m_scoped = false;
    mutable std::unordered_map<std::type_index, QPointer<Logic>> m_found;
};
