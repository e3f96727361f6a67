// A callable like std::function whose target is kept inside the object when it fits in
// `Size` bytes, as the lambdas of timers and loop events do: starting one costs no heap
// allocation. A larger target goes to the heap, as std::function's would.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace kavra::engine {

template <class Signature, std::size_t Size = 64>
class InlineFunction;

template <class R, class... Args, std::size_t Size>
class InlineFunction<R(Args...), Size> {
 public:
  // User-provided, so that an empty one leaves its buffer unwritten even where it is
  // value-initialised (inside a pooled timer or a tween): zeroing the buffer every time
  // showed as a tenth of the cost of starting a timer.
  InlineFunction() noexcept {}
  InlineFunction(std::nullptr_t) noexcept {}
  // Copyable targets only: a timer's or a tween's callable is copied with it, and a copy
  // of a move-only target could only end the program.
  template <class F>
  requires(!std::is_same_v<std::decay_t<F>, InlineFunction> &&
           std::is_copy_constructible_v<std::decay_t<F>> &&
           std::is_invocable_r_v<R, std::decay_t<F>&, Args...>) InlineFunction(F&& f) {
    using T = std::decay_t<F>;
    if constexpr (std::is_pointer_v<T> || std::is_member_pointer_v<T> ||
                  requires(const T& t) { t == nullptr; }) {
      if (f == nullptr) return;
    }
    if constexpr (sizeof(T) <= Size && alignof(T) <= alignof(std::max_align_t) &&
                  std::is_nothrow_move_constructible_v<T>) {
      new (buf_) T(std::forward<F>(f));
      ops_ = &kInline<T>;
    } else {
      *reinterpret_cast<T**>(buf_) = new T(std::forward<F>(f));
      ops_ = &kHeap<T>;
    }
  }
  InlineFunction(const InlineFunction& o) : ops_(o.ops_) {
    if (ops_) ops_->copy(buf_, o.buf_);
  }
  InlineFunction(InlineFunction&& o) noexcept : ops_(o.ops_) {
    if (ops_) ops_->move(buf_, o.buf_);
    o.ops_ = nullptr;
  }
  InlineFunction& operator=(const InlineFunction& o) {
    if (this != &o) {
      InlineFunction copy(o);
      *this = std::move(copy);
    }
    return *this;
  }
  InlineFunction& operator=(InlineFunction&& o) noexcept {
    if (this != &o) {
      reset();
      ops_ = o.ops_;
      if (ops_) ops_->move(buf_, o.buf_);
      o.ops_ = nullptr;
    }
    return *this;
  }
  InlineFunction& operator=(std::nullptr_t) {
    reset();
    return *this;
  }
  ~InlineFunction() { reset(); }

  explicit operator bool() const { return ops_ != nullptr; }
  bool operator==(std::nullptr_t) const { return ops_ == nullptr; }
  // Calling an empty one does nothing (and returns a value-initialised result).
  R operator()(Args... args) const {
    if (!ops_) {
      if constexpr (std::is_void_v<R>)
        return;
      else
        return R{};
    }
    return ops_->invoke(const_cast<unsigned char*>(buf_), std::forward<Args>(args)...);
  }

 private:
  struct Ops {
    R (*invoke)(void*, Args&&...);
    void (*move)(void* dst, void* src);  // leaves src empty of ownership
    void (*copy)(void* dst, const void* src);
    void (*destroy)(void*);
  };
  template <class T>
  static constexpr Ops kInline{[](void* p, Args&&... a) -> R {
                                 return std::invoke(*static_cast<T*>(p), std::forward<Args>(a)...);
                               },
                               [](void* d, void* s) {
                                 new (d) T(std::move(*static_cast<T*>(s)));
                                 static_cast<T*>(s)->~T();
                               },
                               [](void* d, const void* s) { new (d) T(*static_cast<const T*>(s)); },
                               [](void* p) { static_cast<T*>(p)->~T(); }};
  template <class T>
  static constexpr Ops kHeap{
      [](void* p, Args&&... a) -> R {
        return std::invoke(**static_cast<T**>(p), std::forward<Args>(a)...);
      },
      [](void* d, void* s) { *static_cast<T**>(d) = *static_cast<T**>(s); },
      [](void* d, const void* s) { *static_cast<T**>(d) = new T(**static_cast<T* const*>(s)); },
      [](void* p) { delete *static_cast<T**>(p); }};

  void reset() {
    if (ops_) ops_->destroy(buf_);
    ops_ = nullptr;
  }

  alignas(std::max_align_t) unsigned char buf_[Size];
  const Ops* ops_ = nullptr;
};

}  // namespace kavra::engine
