// The shared drawing code gives freed memory back to the system after a burst (glibc's
// malloc_trim). The page's memory is one WebAssembly heap that never shrinks: there is
// nothing to give back, and this stands in. Included into every source of that build only.
#pragma once

#include <cstddef>

inline int malloc_trim(std::size_t) {
  return 0;
}
