/*
 * Remembers the scope current at construction through a weak handle, so a view does not keep its
 * scope alive.
 */
#include "common/base/scoped_logics.h"

ScopedLogics::ScopedLogics() {
    if (Get::Scope* current = Get::currentScope(); current != &Get::appScope()) {
        m_scope = Get::currentScopeHandle();
        m_scoped = true;
    }
}

Get::Scope* ScopedLogics::scope() const {
    if (!m_scoped)
        return &Get::appScope();
    return m_scope.lock().get();
}
