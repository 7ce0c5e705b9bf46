#pragma once
// The service registry: objects found by type and an optional tag. Objects put here are owned
// by the registry until removed; a Logic receives onInit() when put and onClose() when removed.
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

    // Registers obj under T (and tag). An existing object of the same key is removed first.
    template <class T> static T& put(std::unique_ptr<T> obj, const QString& tag = {}) {
        T* raw = obj.get();
        insert(
            Key{typeid(T), tag}, raw, [p = obj.release()]() mutable { delete p; }, asLogic(raw));
        return *raw;
    }
    template <class T, class... Args> static T& create(Args&&... args) {
        return put<T>(std::make_unique<T>(std::forward<Args>(args)...));
    }

    template <class T> static T* find(const QString& tag = {}) {
        return static_cast<T*>(lookup(Key{typeid(T), tag}));
    }
    // Like find() but the object must be there; a missing service is a programming error.
    template <class T> static T& require(const QString& tag = {}) {
        T* p = find<T>(tag);
        Q_ASSERT_X(p, "Get::require", typeid(T).name());
        return *p;
    }
    template <class T> static bool isRegistered(const QString& tag = {}) {
        return lookup(Key{typeid(T), tag}) != nullptr;
    }
    template <class T> static bool remove(const QString& tag = {}) { return removeKey(Key{typeid(T), tag}); }

    static bool removeKey(const Key& key);
    static void removeAll(); // for tests and shutdown, newest first

    // Records the keys put while a route's binding runs, so they can be removed with the route.
    class Scope {
    public:
        Scope();
        ~Scope();
        std::vector<Key> keys() const { return m_keys; }

    private:
        friend class Get;
        std::vector<Key> m_keys;
        Scope* m_outer;
    };

private:
    static void insert(const Key& key, void* obj, std::function<void()> deleter, Logic* logic);
    static void* lookup(const Key& key);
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
