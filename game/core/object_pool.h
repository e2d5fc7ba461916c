// Two small generic containers of the game's toolbox.
//   ObjectPool<T>: a stack of idle objects that refills itself `count` at a time from a factory.
//   ObjectPoolDictionary<K, V>: a map from key to stored object with a sweep of empty values.
// Neither owns more than its values: a pool of pointers keeps pointers, not the objects.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace sk::game {

template <class T>
class ObjectPool {
public:
    using Func = std::function<T()>;

    // `count` must be at least 1: a pool that refills by 0 cannot serve an empty pop.
    ObjectPool(int16_t count, Func fn) : count_(count), create_fn_(std::move(fn)) {
        objects_.reserve(count_ > 0 ? count_ : 0);
        Refill();
    }

    T pop() {
        if (objects_.empty()) Refill();
        T top = std::move(objects_.back());
        objects_.pop_back();
        return top;
    }

    // No upper bound and no check for an object pushed twice.
    void push(T object) { objects_.push_back(std::move(object)); }

    size_t size() const { return objects_.size(); }

private:
    void Refill() {
        for (int i = 0; i < count_; ++i) objects_.push_back(create_fn_());
    }

    int16_t count_;
    Func create_fn_;
    std::vector<T> objects_;
};

// V is a pointer-like type: an empty value (nullptr) is what RefineNull sweeps.
template <class K, class V>
class ObjectPoolDictionary {
public:
    int32_t Count() const { return static_cast<int32_t>(dictObject.size()); }
    std::vector<V> Values() const {
        std::vector<V> out;
        for (const auto& [k, v] : dictObject) out.push_back(v);
        return out;
    }
    void Add(const K& key, V object) { dictObject[key] = std::move(object); }
    void Remove(const K& key) { dictObject.erase(key); }
    V Find(const K& key) const {
        auto it = dictObject.find(key);
        return it == dictObject.end() ? V{} : it->second;
    }
    bool Contains(const K& key) const { return dictObject.count(key) > 0; }
    bool ContainsObject(const V& object) const {
        for (const auto& [k, v] : dictObject)
            if (v == object) return true;
        return false;
    }
    // Removes every entry whose value is empty: keys first, then removal, never both at once.
    void RefineNull() {
        std::vector<K> dead;
        for (const auto& [k, v] : dictObject)
            if (!v) dead.push_back(k);
        for (const K& k : dead) dictObject.erase(k);
    }

    std::map<K, V> dictObject;
};

}  // namespace sk::game
