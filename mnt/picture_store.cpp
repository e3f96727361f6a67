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

// A store that fails this many pictures in a row is down or is no picture store: the
// rest waits for a later start, instead of as many failed requests as URL_KKA allows.
constexpr int kFailuresInARowToStop = 10;

struct Job {
  int count = 0;  // URL_KKA
  int errors = 0;
  int failures_in_a_row = 0;
  std::uintmax_t room = 0;  // what the store's budget still allows
};

std::weak_ptr<Job> g_running;

bool stored(int n) {
  std::error_code ec;
  return std::filesystem::exists(engine::data_dir() / dll::picture_file_name(n), ec);
}

std::uintmax_t stored_size(int n) {
  std::error_code ec;
  auto size = std::filesystem::file_size(engine::data_dir() / dll::picture_file_name(n), ec);
  return ec ? 0 : size;
}

// Handles pictures from n on: present ones at once, the first missing one by a download
// whose end (with or without error) goes on with the next.
void zaka4at_foto(const std::shared_ptr<Job>& job, int n) {
  for (; n <= job->count; ++n) {
    if (!stored(n)) {
      if (job->room < dll::kSeatPictureMaxBytes) {
        llog("Аватары: место для картинок исчерпано");
        return;
      }
      auto request = dll::skachat_kartinku(n, job->room, [job, n](bool ok) {
        if (ok) {
          job->room -= std::min(job->room, stored_size(n));
          job->failures_in_a_row = 0;
        } else {
          ++job->errors;
          if (++job->failures_in_a_row >= kFailuresInARowToStop) {
            llog("Аватары: ", kFailuresInARowToStop, " ошибок подряд, остальные в другой раз");
            return;
          }
        }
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
  job->room = dll::picture_store_room();
  g_running = job;
  zaka4at_foto(job, 1);
}

}  // namespace kavra::mnt
