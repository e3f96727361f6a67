// The random source on which every random decision rests: SHA-256 digests of a running
// counter and the loop clock's Unix seconds, read through overlapping hex windows.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace kavra::dll {

// A whole number from min to max inclusive, or nothing when no window fits within the
// bound of attempts (min > max, or min above 65535).
std::optional<int> rand(int min, int max);

// rand(0, 255), odd gives 1, even 0.
int rand_0_1();

// The counter shared by all draws; it lives as long as the application.
long long rand_counter();
void reset_rand_counter_for_test();

// While alive, rand() answers from the given values in order (each must lie in the range
// asked, else the draw is logged and answered by the digest source). Lets a test script a
// deal or a decision exactly. rand(a, a) and rand with min > max are not draws and take no
// value; a scripted value is taken whether it fits or not. The newest script answers; once
// it runs out the digests answer again. Scripted draws leave the counter alone.
class RandScript {
 public:
  explicit RandScript(std::vector<int> values);
  ~RandScript();
  RandScript(const RandScript&) = delete;
  RandScript& operator=(const RandScript&) = delete;
  bool exhausted() const;

 private:
  friend std::optional<int> rand(int, int);
  std::vector<int> values_;
  std::size_t next_ = 0;
  RandScript* outer_;
};

}  // namespace kavra::dll
