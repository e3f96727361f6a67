// The callable of timers, loop events and tweens: copies and moves keep one target, and a
// target that cannot be copied is refused when the program is built, not when it runs.
#include "engine/inline_function.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <type_traits>
#include <vector>

namespace kavra::engine {
namespace {

using Small = InlineFunction<void(), 64>;

struct MoveOnlyTarget {
  std::unique_ptr<int> state;
  void operator()() const {}
};
static_assert(!std::is_constructible_v<Small, MoveOnlyTarget>,
              "a move-only target would end the program when the function is copied");
static_assert(std::is_constructible_v<Small, void (*)()>);

TEST(InlineFunctionTest, CopiesAndMovesCallTheSameTargetInsideAndOnTheHeap) {
  std::vector<int> calls;
  auto small = [&calls] { calls.push_back(1); };
  std::array<char, 200> big_state{};
  auto big = [&calls, big_state] { calls.push_back(2 + big_state[0]); };
  for (Small f : {Small(small), Small(big)}) {
    Small copy = f;
    Small moved = std::move(f);
    EXPECT_FALSE(f) << "a moved-from function is empty";
    copy();
    moved();
    Small assigned;
    assigned = copy;
    assigned();
  }
  EXPECT_EQ(calls, (std::vector<int>{1, 1, 1, 2, 2, 2}));
}

}  // namespace
}  // namespace kavra::engine
