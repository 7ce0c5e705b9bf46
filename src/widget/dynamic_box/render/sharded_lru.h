#pragma once
// A map from keys to values shared by threads: sixteen shards, each with its own lock and its own
// least-recently-used order, so threads that look up different keys seldom wait for each other.
// Each shard drops its least recently used entries beyond its share of the byte budget.
#include <QMutex>
#include <QtGlobal>

#include <algorithm>
#include <list>
#include <optional>
#include <unordered_map>

template <class Key, class Value, class Hash = std::hash<Key>> class ShardedLru {
public:
    explicit ShardedLru(qint64 budgetBytes)
        : m_shardBudget(std::max<qint64>(budgetBytes / kShards, 1)) {}

    std::optional<Value> find(const Key& key) {
        Shard& s = shardOf(key);
        QMutexLocker lock(&s.mutex);
        auto it = s.index.find(key);
        if (it == s.index.end())
            return std::nullopt;
        s.order.splice(s.order.begin(), s.order, it->second);
        return it->second->value;
    }
    // Keeps value unless the key is there already or value alone is larger than a shard's share.
    void insert(const Key& key, const Value& value, qint64 bytes) {
        Shard& s = shardOf(key);
        QMutexLocker lock(&s.mutex);
        if (bytes > m_shardBudget || s.index.find(key) != s.index.end())
            return;
        s.order.push_front({key, value, bytes});
        s.index.emplace(key, s.order.begin());
        s.bytes += bytes;
        while (s.bytes > m_shardBudget && !s.order.empty()) {
            const Entry& last = s.order.back();
            s.bytes -= last.bytes;
            s.index.erase(last.key);
            s.order.pop_back();
        }
    }
    int count() const {
        int n = 0;
        for (const Shard& s : m_shards) {
            QMutexLocker lock(&s.mutex);
            n += int(s.index.size());
        }
        return n;
    }
    qint64 bytes() const {
        qint64 n = 0;
        for (const Shard& s : m_shards) {
            QMutexLocker lock(&s.mutex);
            n += s.bytes;
        }
        return n;
    }
    void clear() {
        for (Shard& s : m_shards) {
            QMutexLocker lock(&s.mutex);
            s.order.clear();
            s.index.clear();
            s.bytes = 0;
        }
    }

private:
    static constexpr int kShards = 16;
    struct Entry {
        Key key;
        Value value;
        qint64 bytes;
    };
    struct Shard {
        mutable QMutex mutex;
        std::list<Entry> order; // most recently used first
        std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> index;
        qint64 bytes = 0;
    };
    Shard& shardOf(const Key& key) {
        // The hash's high bits pick the shard; the shard's own map uses all of them.
        const std::size_t h = Hash{}(key);
        return m_shards[(h ^ (h >> 29) ^ (h >> 47)) % kShards];
    }

    qint64 m_shardBudget;
    Shard m_shards[kShards];
};
