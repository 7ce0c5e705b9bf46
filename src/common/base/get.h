#pragma once
// The service registry: objects found by type and an optional tag. Objects put here are owned
// by their scope until removed; a Logic receives onInit() when put and onClose() when removed.
//
// Scopes: app services live in the app scope. Each route instance and each dialog route owns a
// scope of its own (its parent is the app scope for a route, the scope it was opened from for a
// dialog), so the same route opened twice has two controllers and closing one removes only its
// own. A lookup walks from the current scope up to the app scope.
//
// The current scope is the one entered last (the router enters a route's scope while its
// binding and page factory run; pages and controllers enter their own while the kit calls
// them). Outside of that, lookups start at the scope opened last (the route or dialog in front)
// and objects are put into the app scope.
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

class Logic;

class Get {
public:
    struct Key {
        std::type_index type;
        QString tag;
        bool operator==(const Key& o) const { return type == o.type && tag == o.tag; }
    };

    class Scope;

    // Registers obj under T (and tag) in the current scope (or in `into`). An existing object of
    // the same key in that scope is removed first; other scopes are never touched.
    template <class T> static T& put(std::unique_ptr<T> obj, const QString& tag = {}, Scope* into = nullptr) {
        T* raw = obj.get();
        insert(
            into ? into : putTarget(), Key{typeid(T), tag}, raw, [p = obj.release()]() mutable { delete p; },
            asLogic(raw));
        return *raw;
    }
    template <class T, class... Args> static T& create(Args&&... args) {
        return put<T>(std::make_unique<T>(std::forward<Args>(args)...));
    }

    template <class T> static T* find(const QString& tag = {}) {
        return static_cast<T*>(lookup(lookupStart(), Key{typeid(T), tag}));
    }
    // A lookup that starts at `from` (a page's or controller's own scope).
    template <class T> static T* findIn(const Scope* from, const QString& tag = {}) {
        return static_cast<T*>(lookup(from ? from : lookupStart(), Key{typeid(T), tag}));
    }
    // Like find() but the object must be there; a missing service is a programming error.
    template <class T> static T& require(const QString& tag = {}) {
        T* p = find<T>(tag);
        Q_ASSERT_X(p, "Get::require", typeid(T).name());
        return *p;
    }
    template <class T> static bool isRegistered(const QString& tag = {}) {
        return lookup(lookupStart(), Key{typeid(T), tag}) != nullptr;
    }
    // Removes the object a lookup from the current scope would find.
    template <class T> static bool remove(const QString& tag = {}) { return removeKey(Key{typeid(T), tag}); }

    static bool removeKey(const Key& key);
    // Removes this very object from whichever scope holds it.
    static bool removeInstance(const void* obj);
    static void removeAll(); // for tests and shutdown: every scope, newest objects first

    // A table of objects; see the notes at the top.
    class Scope {
    public:
        Scope(QString name, std::shared_ptr<Scope> parent);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

        const QString& name() const { return m_name; }
        Scope* parent() const { return m_parent.get(); }
        int size() const { return static_cast<int>(m_slots.size()); }
        // Removes every object, newest first; the scope stays usable.
        void clear();
        // Clears the scope and takes it off the list of open scopes.
        void close();

    private:
        friend class Get;
        struct Slot {
            void* obj = nullptr;
            std::function<void()> deleter;
            Logic* logic = nullptr;
            quint64 order = 0;
        };
        bool removeKey(const Key& key);

        QString m_name;
        std::shared_ptr<Scope> m_parent;
        QHash<Key, Slot> m_slots;
    };
    using ScopePtr = std::shared_ptr<Scope>;

    static Scope& appScope();
    static ScopePtr appScopeHandle();
    // A new scope in front of the others (a route instance or a dialog); close() it when done.
    static ScopePtr openScope(const QString& name, ScopePtr parent);
    // The scope lookups start at now: the entered one, else the one in front, else the app scope.
    static Scope* currentScope() { return lookupStart(); }
    static ScopePtr currentScopeHandle();

    // Makes a scope current for the lifetime of the guard (nested guards stack).
    class Enter {
    public:
        explicit Enter(Scope* scope);
        ~Enter();
        Enter(const Enter&) = delete;
        Enter& operator=(const Enter&) = delete;

    private:
        bool m_active = false;
    };

private:
    static void insert(Scope* into, const Key& key, void* obj, std::function<void()> deleter, Logic* logic);
    static void* lookup(const Scope* from, const Key& key);
    static Scope* lookupStart();
    static Scope* putTarget();
    template <class T> static Logic* asLogic(T* p) {
        if constexpr (std::is_base_of_v<Logic, T>)
            return static_cast<Logic*>(p);
        else
            return nullptr;
    }
};

inline size_t qHash(const Get::Key& k, size_t seed = 0) {
    return qHashMulti(seed, k.type.hash_code(), k.tag);
}
