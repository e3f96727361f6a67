#include "mnt/picture_store.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/system.h"
#include "online/picture_download.h"

namespace kavra::mnt {

using engine::llog;

namespace {

struct Job {
  int count = 0;  // URL_KKA
  int errors = 0;
};

std::weak_ptr<Job> g_running;

bool stored(int n) {
  std::error_code ec;
  return std::filesystem::exists(engine::data_dir() / dll::picture_file_name(n), ec);
}

// Handles pictures from n on: present ones at once, the first missing one by a download
// whose end (with or without error) goes on with the next.
void zaka4at_foto(const std::shared_ptr<Job>& job, int n) {
  for (; n <= job->count; ++n) {
    if (!stored(n)) {
      auto request = dll::skachat_kartinku(n, [job, n](bool ok) {
        if (!ok) ++job->errors;
        zaka4at_foto(job, n + 1);
      });
      if (request) return;
      ++job->errors;  // no address to ask: counted, and on to the next
    }
  }
  if (job->errors == 0) engine::pref_set("SVA", std::to_string(job->count));
}

}  // namespace

void ska4at_vse_avatary() {
  if (!g_running.expired() || engine::data_dir().empty()) return;
  long long sva = engine::pref_get_int("SVA").value_or(0);
  auto count = engine::pref_get_int("URL_KKA");
  auto base = engine::pref_get("URL_BK");
  if (!count || !base) {
    llog("Аватары: нет сети");
    return;
  }
  long long wanted = std::min<long long>(*count, kMaxPictures);
  if (wanted <= sva) {
    llog("Аватары не нужны");
    return;
  }
  if (base->size() < 5) {
    llog("Аватары: данные повреждены");
    return;
  }
  llog("Загружаем аватары");
  auto job = std::make_shared<Job>();
  job->count = static_cast<int>(wanted);
  g_running = job;
  zaka4at_foto(job, 1);
}

}  // namespace kavra::mnt
