// The live states of one owner — a Scope's timers, or its transitions — linked through the
// states themselves: a state joins when it is started on the owner and leaves by itself
// when it ends, so the list never holds an ended one and keeping it costs two pointers a
// state. `State` has a member `link` of type OwnedList<State>::Link.
#pragma once

#include <cstddef>

namespace kavra::engine {

template <class State>
class OwnedList {
 public:
  struct Link {
    OwnedList* list = nullptr;
    State* prev = nullptr;
    State* next = nullptr;
  };

  OwnedList() = default;
  OwnedList(const OwnedList&) = delete;
  OwnedList& operator=(const OwnedList&) = delete;

  void join(State& s) {
    s.link = {this, nullptr, first_};
    if (first_) first_->link.prev = &s;
    first_ = &s;
    ++size_;
  }
  static void leave(State& s) {
    OwnedList* list = s.link.list;
    if (!list) return;
    (s.link.prev ? s.link.prev->link.next : list->first_) = s.link.next;
    if (s.link.next) s.link.next->link.prev = s.link.prev;
    --list->size_;
    s.link = {};
  }
  State* first() const { return first_; }
  std::size_t size() const { return size_; }

 private:
  State* first_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace kavra::engine
