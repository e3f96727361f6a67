/*
 * Opens libcurl at run time and fills a table of function pointers from it. The first
 * curl_library() call runs load(), which binds each name in turn; callers then share that one
 * table, or get nullptr if a step failed.
 */
#include "engine/curl_library.h"

#include <dlfcn.h>

#include <optional>

#include "engine/library_function.h"
#include "engine/log.h"

namespace kavra::engine {

namespace {

template <typename F>
bool bind(void* library, const char* name, F* out) {
  if (library_function(library, name, out)) return true;
  llog("В libcurl нет функции ", name);
  return false;
}

std::optional<CurlLibrary> load() {
  // The name the development package links, as the runtime package installs it.
  void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    // dlerror() may return null, and it has to be read before another dl call replaces its
    // message.
    const char* why = dlerror();
    llog("libcurl не загрузилась: ", why ? why : "?");
    return std::nullopt;
  }
  CurlLibrary c{};
  // The chain stops at the first missing name, so the log shows that one and the partly filled
  // table is discarded.
  bool all = bind(library, "curl_global_init", &c.global_init) &&
             bind(library, "curl_global_cleanup", &c.global_cleanup) &&
             bind(library, "curl_easy_init", &c.easy_init) &&
             bind(library, "curl_easy_setopt", &c.easy_setopt) &&
             bind(library, "curl_easy_getinfo", &c.easy_getinfo) &&
             bind(library, "curl_easy_strerror", &c.easy_strerror) &&
             bind(library, "curl_easy_cleanup", &c.easy_cleanup) &&
             bind(library, "curl_multi_init", &c.multi_init) &&
             bind(library, "curl_multi_add_handle", &c.multi_add_handle) &&
             bind(library, "curl_multi_remove_handle", &c.multi_remove_handle) &&
             bind(library, "curl_multi_perform", &c.multi_perform) &&
             bind(library, "curl_multi_info_read", &c.multi_info_read) &&
             bind(library, "curl_multi_poll", &c.multi_poll) &&
             bind(library, "curl_multi_wakeup", &c.multi_wakeup) &&
             bind(library, "curl_multi_cleanup", &c.multi_cleanup) &&
             bind(library, "curl_slist_append", &c.slist_append) &&
             bind(library, "curl_slist_free_all", &c.slist_free_all);
  if (!all) {
    dlclose(library);
    return std::nullopt;
  }
  // Kept loaded to the end: its global state lives until exit.
  return c;
}

}  // namespace

const CurlLibrary* curl_library() {
  // The language runs this initialiser once even when threads race here, and the outcome stays: a
  // failed load is not tried again.
  static const std::optional<CurlLibrary> loaded = load();
  return loaded ? &*loaded : nullptr;
}

}  // namespace kavra::engine
