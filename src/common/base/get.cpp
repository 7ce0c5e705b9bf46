#include "common/base/get.h"

#include "common/base/logic.h"

#include <QDebug>

namespace {
struct Slot {
    void* obj = nullptr;
    std::function<void()> deleter;
    Logic* logic = nullptr;
    quint64 order = 0;
};
QHash<Get::Key, Slot>& registrySlots() {
    static QHash<Get::Key, Slot> s;
    return s;
}
quint64 g_order = 0;
Get::Scope* g_scope = nullptr;
} // namespace

Get::Scope::Scope()
    : m_outer(g_scope) {
    g_scope = this;
}
Get::Scope::~Scope() {
    g_scope = m_outer;
}

void Get::insert(const Key& key, void* obj, std::function<void()> deleter, Logic* logic) {
    removeKey(key);
    registrySlots().insert(key, Slot{obj, std::move(deleter), logic, ++g_order});
    if (g_scope)
        g_scope->m_keys.push_back(key);
    if (logic)
        logic->onInit();
}

void* Get::lookup(const Key& key) {
    auto it = registrySlots().constFind(key);
    return it == registrySlots().constEnd() ? nullptr : it->obj;
}

bool Get::removeKey(const Key& key) {
    auto it = registrySlots().find(key);
    if (it == registrySlots().end())
        return false;
    Slot slot = std::move(*it);
    registrySlots().erase(it);
    if (slot.logic)
        slot.logic->onClose();
    if (slot.deleter)
        slot.deleter();
    return true;
}

void Get::removeAll() {
    while (!registrySlots().isEmpty()) {
        auto newest = registrySlots().begin();
        for (auto it = registrySlots().begin(); it != registrySlots().end(); ++it)
            if (it->order > newest->order)
                newest = it;
        removeKey(newest.key());
    }
}
