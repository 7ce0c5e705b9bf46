#pragma once
// The community pages that are pushed with an object as argument. Each page fills its slot when it
// exists; an empty slot opens nothing.
#include <QVariant>
#include <array>
#include <functional>

class CommunityNav {
public:
    enum class Target { postDetail, likes, userPosts, topicPosts, count };
    // Pushes the page with the argument; onResult receives what the page returns.
    using Factory =
        std::function<void(const QVariant& argument, std::function<void(const QVariant&)> onResult)>;

    static CommunityNav& instance() {
        static CommunityNav nav;
        return nav;
    }
    void setFactory(Target t, Factory f) { m_factories[static_cast<std::size_t>(t)] = std::move(f); }
    bool has(Target t) const { return static_cast<bool>(m_factories[static_cast<std::size_t>(t)]); }
    // false when no page fills the slot.
    bool open(Target t, const QVariant& argument, std::function<void(const QVariant&)> onResult = {}) const {
        const Factory& f = m_factories[static_cast<std::size_t>(t)];
        if (!f)
            return false;
        f(argument, std::move(onResult));
        return true;
    }

private:
    std::array<Factory, static_cast<std::size_t>(Target::count)> m_factories;
};
