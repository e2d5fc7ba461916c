// A callable with no arguments that keeps small closures in place. The waits and callbacks of
// play capture a few handles and numbers (a Ref is 24 bytes), more than the 16 bytes a
// std::function keeps inline, so each made with std::function was an allocation. An Action
// holds up to kInline bytes itself and puts only larger closures on the heap. Move-only; made
// from an empty std::function or a null pointer it is empty.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace sk {

class Action {
public:
    static constexpr std::size_t kInline = 48;

    Action() = default;
    Action(std::nullptr_t) {}  // NOLINT: implicit, as std::function's
    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, Action> && std::is_invocable_v<D&>>>
    Action(F&& f) {  // NOLINT: implicit, as std::function's
        if constexpr (std::is_constructible_v<bool, const D&>)  // function pointers, std::function
            if (!static_cast<bool>(f)) return;
        if constexpr (kFitsInline<D>) {
            ::new (static_cast<void*>(buf_)) D(std::forward<F>(f));
            ops_ = &kInlineOps<D>;
        } else {
            *reinterpret_cast<D**>(buf_) = new D(std::forward<F>(f));
            ops_ = &kHeapOps<D>;
        }
    }
    Action(Action&& other) noexcept { Take(other); }
    Action& operator=(Action&& other) noexcept {
        if (this != &other) {
            Reset();
            Take(other);
        }
        return *this;
    }
    Action& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;
    ~Action() { Reset(); }

    explicit operator bool() const { return ops_ != nullptr; }
    // Calls the closure (as std::function does, a const Action calls it as it is kept).
    void operator()() const { ops_->call(buf_); }
    // Whether a closure of type F is kept in place (no allocation).
    template <class F>
    static constexpr bool kFitsInline = sizeof(F) <= kInline && alignof(F) <= alignof(std::max_align_t) &&
                                        std::is_nothrow_move_constructible_v<F>;

private:
    struct Ops {
        void (*call)(void*);
        void (*move)(void* to, void* from);  // leaves `from` destroyed
        void (*destroy)(void*);
    };
    template <class D>
    static constexpr Ops kInlineOps{
        [](void* p) { (*static_cast<D*>(p))(); },
        [](void* to, void* from) {
            ::new (to) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
        },
        [](void* p) { static_cast<D*>(p)->~D(); }};
    template <class D>
    static constexpr Ops kHeapOps{[](void* p) { (**static_cast<D**>(p))(); },
                                  [](void* to, void* from) { *static_cast<D**>(to) = *static_cast<D**>(from); },
                                  [](void* p) { delete *static_cast<D**>(p); }};

    void Take(Action& other) noexcept {
        ops_ = other.ops_;
        if (!ops_) return;
        ops_->move(buf_, other.buf_);
        other.ops_ = nullptr;
    }
    void Reset() noexcept {
        if (!ops_) return;
        const Ops* ops = ops_;
        ops_ = nullptr;
        ops->destroy(buf_);
    }

    alignas(std::max_align_t) mutable unsigned char buf_[kInline];
    const Ops* ops_ = nullptr;
};

}  // namespace sk
