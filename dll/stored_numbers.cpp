#include "dll/stored_numbers.h"

#include "engine/prefs.h"

namespace kavra::dll {

void declare_stored_numbers() {
  engine::prefs_expect_number("S4_I1", 0, kMaxBalance);
  engine::prefs_expect_number("MIN_ST", 0, kMaxMinBet);
  engine::prefs_expect_number("KSI", 0, kMaxHandCount);
}

}  // namespace kavra::dll
