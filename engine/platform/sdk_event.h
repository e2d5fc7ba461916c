// A multicast event of an SDK stand-in: handlers added with Add run in the order added.
// Handlers may add or clear handlers while an event runs; changes apply from the next Invoke.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace sk {

template <class... Args>
class SdkEvent {
public:
    using Handler = std::function<void(Args...)>;
    void Add(Handler h) { handlers_.push_back(std::move(h)); }
    void Clear() { handlers_.clear(); }
    bool empty() const { return handlers_.empty(); }
    void Invoke(const Args&... args) const {
        auto copy = handlers_;
        for (const auto& h : copy) h(args...);
    }

private:
    std::vector<Handler> handlers_;
};

}  // namespace sk
