/*
 * Asks the page's Module.kavraStorage object how saving goes, and passes failures to the log and
 * to prefs_tell_problem. storage_check reads its state, while storage_sync_if_written calls its
 * sync and then watches a counter of results, so the outcome of one sync may be heard only on a
 * later call.
 */
#include "engine/web/storage.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/log.h"
#include "engine/prefs.h"

namespace kavra::engine::sdl {

namespace {

char* as_text(int address) {
  return reinterpret_cast<char*>(static_cast<std::intptr_t>(address));
}

// A text the page allocated (or none), freed here.
std::string take_js_string(char* text) {
  // The page returns 0 for no text, which arrives as null and gives an empty string; free accepts
  // null as well.
  std::string out = text ? text : "";
  free(text);
  return out;
}

int g_results_seen = 0;
bool g_failing = false;  // told once, until a write back succeeds

}  // namespace

void storage_check() {
  std::string reason = take_js_string(as_text(EM_ASM_INT({
    var s = Module.kavraStorage;
    return s && !s.ok ? allocateUTF8('IndexedDB: ' + s.reason) : 0;
  })));
  if (reason.empty()) return;
  llog("Хранилище браузера недоступно: ", reason);
  g_failing = true;
  prefs_tell_problem(PrefsProblem::cannot_save, reason);
}

void storage_sync_if_written() {
  EM_ASM({
    if (Module.kavraStorage) Module.kavraStorage.sync();
  });
  int results =
      EM_ASM_INT({ return Module.kavraStorage ? (Module.kavraStorage.results || 0) : 0; });
  // An unchanged counter means lastError was already dealt with.
  if (results == g_results_seen) return;
  g_results_seen = results;
  std::string error = take_js_string(as_text(EM_ASM_INT({
    var s = Module.kavraStorage;
    return s && s.lastError ? allocateUTF8(s.lastError) : 0;
  })));
  // A success ends the run of failures, so the next failure is told afresh.
  if (error.empty()) {
    g_failing = false;
    return;
  }
  llog("Хранилище браузера: не записали: ", error);
  // Every failed result seen is logged, but the player hears only the first of a run, and one
  // found by storage_check counts as that first.
  if (g_failing) return;
  g_failing = true;
  prefs_tell_problem(PrefsProblem::cannot_save, "IndexedDB: " + error);
}

}  // namespace kavra::engine::sdl
