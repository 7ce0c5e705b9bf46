#include "common/base/get.h"

#include "common/base/log_categories.h"
#include "common/base/logic.h"

#include <QSet>
#include <algorithm>

namespace {
quint64 g_order = 0;
// Every live scope in order of creation (the app scope first).
std::vector<Get::Scope*>& liveScopes() {
    static std::vector<Get::Scope*> s;
    return s;
}
// Scopes opened for routes and dialogs that are not closed yet, the one in front last.
std::vector<std::weak_ptr<Get::Scope>>& openScopes() {
    static std::vector<std::weak_ptr<Get::Scope>> s;
    return s;
}
std::vector<Get::Scope*>& enteredScopes() {
    static std::vector<Get::Scope*> s;
    return s;
}
bool anyEntered() {
    for (Get::Scope* s : enteredScopes())
        if (s)
            return true;
    return false;
}
// The route or dialog scope a lookup with no scope entered started at (set by lookupStart, taken
// by the lookup that follows): what it finds there belongs to whichever was opened last.
const Get::Scope* g_unscopedStart = nullptr;
// Reports a controller found that way, once per type: a lookup fault, since the controller found
// may belong to another route than the caller's.
void reportUnscoped(const Get::Key& key) {
    static QSet<QString> reported;
    const QString name = QString::fromLatin1(key.type.name()) + QLatin1Char('#') + key.tag;
    if (reported.contains(name))
        return;
    reported.insert(name);
    qCWarning(lcRegistry).noquote() << "Get::find: controller" << key.type.name()
                                    << "looked up with no scope entered;"
                                    << "it belongs to whichever route or dialog was opened last";
}
} // namespace

Get::Scope::Scope(QString name, std::shared_ptr<Scope> parent)
    : m_name(std::move(name))
    , m_parent(std::move(parent)) {
    // the lists outlive every scope, the static app scope included
    openScopes();
    enteredScopes();
    liveScopes().push_back(this);
}

Get::Scope::~Scope() {
    clear();
    auto& live = liveScopes();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    auto& entered = enteredScopes();
    std::replace(entered.begin(), entered.end(), this, static_cast<Scope*>(nullptr));
}

bool Get::Scope::removeKey(const Key& key) {
    auto it = m_slots.find(key);
    if (it == m_slots.end())
        return false;
    Slot slot = std::move(*it);
    m_slots.erase(it);
    if (slot.logic) {
        Enter in(this);
        slot.logic->onClose();
    }
    if (slot.deleter)
        slot.deleter();
    return true;
}

void Get::Scope::clear() {
    while (!m_slots.isEmpty()) {
        auto newest = m_slots.begin();
        for (auto it = m_slots.begin(); it != m_slots.end(); ++it)
            if (it->order > newest->order)
                newest = it;
        removeKey(newest.key());
    }
}

void Get::Scope::close() {
    auto& open = openScopes();
    open.erase(std::remove_if(open.begin(), open.end(),
                              [this](const std::weak_ptr<Scope>& w) {
                                  auto s = w.lock();
                                  return !s || s.get() == this;
                              }),
               open.end());
    clear();
}

Get::Scope& Get::appScope() {
    return *appScopeHandle();
}

Get::ScopePtr Get::appScopeHandle() {
    // never destroyed: whatever is left at exit is not deleted after the application object
    static auto* app = new ScopePtr(std::make_shared<Scope>(QStringLiteral("app"), nullptr));
    return *app;
}

Get::ScopePtr Get::openScope(const QString& name, ScopePtr parent) {
    auto scope = std::make_shared<Scope>(name, parent ? std::move(parent) : appScopeHandle());
    openScopes().push_back(scope);
    return scope;
}

Get::Scope* Get::lookupStart() {
    g_unscopedStart = nullptr;
    for (auto it = enteredScopes().rbegin(); it != enteredScopes().rend(); ++it)
        if (*it)
            return *it;
    auto& open = openScopes();
    while (!open.empty()) {
        if (auto s = open.back().lock()) {
            g_unscopedStart = s.get();
            return s.get();
        }
        open.pop_back();
    }
    return &appScope();
}

Get::Scope* Get::putTarget() {
    for (auto it = enteredScopes().rbegin(); it != enteredScopes().rend(); ++it)
        if (*it)
            return *it;
    return &appScope();
}

Get::ScopePtr Get::currentScopeHandle() {
    Scope* current = lookupStart();
    if (current == &appScope())
        return appScopeHandle();
    for (const auto& w : openScopes())
        if (auto s = w.lock(); s && s.get() == current)
            return s;
    // an entered scope that was not opened through openScope(): no shared handle to give
    return appScopeHandle();
}

Get::Enter::Enter(Scope* scope) {
    g_unscopedStart = nullptr;
    if (!scope)
        return;
    enteredScopes().push_back(scope);
    m_active = true;
}

Get::Enter::~Enter() {
    if (m_active)
        enteredScopes().pop_back();
}

void Get::insert(Scope* into, const Key& key, void* obj, std::function<void()> deleter, Logic* logic) {
    into->removeKey(key);
    into->m_slots.insert(key, Scope::Slot{obj, std::move(deleter), logic, ++g_order});
    if (logic) {
        logic->setScope(into);
        Enter in(into);
        logic->onInit();
    }
}

void* Get::lookup(const Scope* from, const Key& key) {
    const bool unscoped = from && from == g_unscopedStart && !anyEntered();
    g_unscopedStart = nullptr;
    for (const Scope* s = from; s; s = s->parent()) {
        auto it = s->m_slots.constFind(key);
        if (it != s->m_slots.constEnd()) {
            if (unscoped && it->logic && s != &appScope())
                reportUnscoped(key);
            return it->obj;
        }
    }
    return nullptr;
}

bool Get::removeKey(const Key& key) {
    for (Scope* s = lookupStart(); s; s = s->parent())
        if (s->m_slots.contains(key))
            return s->removeKey(key);
    return false;
}

bool Get::removeInstance(const void* obj) {
    if (!obj)
        return false;
    for (Scope* s : liveScopes())
        for (auto it = s->m_slots.begin(); it != s->m_slots.end(); ++it)
            if (it->obj == obj)
                return s->removeKey(it.key());
    return false;
}

void Get::removeAll() {
    // newest scopes first: a route's controllers go before the services they use
    while (true) {
        const auto live = liveScopes();
        auto it = std::find_if(live.rbegin(), live.rend(), [](Scope* s) { return s->size() > 0; });
        if (it == live.rend())
            break;
        (*it)->clear();
    }
}
