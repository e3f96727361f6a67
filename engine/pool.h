// An allocator that keeps freed blocks of one size for the next allocation of that size.
// A hand creates and drops thousands of timers, transitions and display nodes of a few
// fixed sizes; reusing their blocks spares the general allocator's work. Blocks are never
// given back, so the pool holds at most what was alive at the busiest moment. For objects
// of the event thread only (debug builds check it).
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

#include "engine/event_thread.h"

namespace kavra::engine {

template <class T>
class PoolAllocator {
 public:
  using value_type = T;

  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) {}

  T* allocate(std::size_t n) {
    KAVRA_ASSERT_EVENT_THREAD();
    if (n != 1 || kChecked) return std::allocator<T>().allocate(n);
    if (void*& head = free_list(); head) {
      void* block = head;
      head = *static_cast<void**>(block);
      return static_cast<T*>(block);
    }
    return static_cast<T*>(::operator new(kBlock));
  }

  void deallocate(T* p, std::size_t n) {
    KAVRA_ASSERT_EVENT_THREAD();
    if (n != 1 || kChecked) {
      std::allocator<T>().deallocate(p, n);
      return;
    }
    void*& head = free_list();
    *reinterpret_cast<void**>(p) = head;
    head = p;
  }

  template <class U>
  bool operator==(const PoolAllocator<U>&) const {
    return true;
  }

 private:
  // Under the address sanitizer every block comes from the general allocator, so that a
  // use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)  // gcc
  static constexpr bool kChecked = true;
#elif defined(__has_feature)  // clang
#if __has_feature(address_sanitizer)
  static constexpr bool kChecked = true;
#else
  static constexpr bool kChecked = false;
#endif
#else
  static constexpr bool kChecked = false;
#endif
  static constexpr std::size_t kBlock = sizeof(T) < sizeof(void*) ? sizeof(void*) : sizeof(T);
  static void*& free_list() {
    thread_local void* head = nullptr;
    return head;
  }
};

// make_shared with the control block and the object in one pooled block.
template <class T, class... Args>
std::shared_ptr<T> make_pooled(Args&&... args) {
  return std::allocate_shared<T>(PoolAllocator<T>(), std::forward<Args>(args)...);
}

}  // namespace kavra::engine
