// A function of a library loaded at run time (dlopen), found by its name, for the libraries
// the game loads only when it first needs them.
#pragma once

#include <dlfcn.h>

namespace kavra::engine {

// Sets `out` to the library's function `name`; false (and `out` null) when it has none.
template <typename F>
bool library_function(void* library, const char* name, F* out) {
  *out = reinterpret_cast<F>(dlsym(library, name));
  return *out != nullptr;
}

}  // namespace kavra::engine
