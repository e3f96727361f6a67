/*
 * Runs a chain of network requests over one picture and turns the answers into a status that
 * callers poll. A Job carries the chain: four settings lookups fill its values, a repeating timer
 * waits for them, and then the text check, the adult check, the compression and the scaled
 * download each start from the callback of the step before. Callbacks are guarded by the Job's
 * scope, so cancelling that scope ends the chain. The status, the compression key and the handle
 * of the latest chained request live outside the Job and are shared by all the steps.
 */
#include "mnt/moderation.h"

#include <array>
#include <filesystem>
#include <memory>

#include "dll/rand.h"
#include "engine/atlas.h"
#include "engine/codec.h"
#include "engine/image_file.h"
#include "engine/log.h"
#include "engine/loop.h"
#include "engine/net.h"
#include "engine/prefs.h"
#include "engine/scope.h"
#include "engine/system.h"
#include "engine/widgets/widgets.h"
#include "online/cipher.h"
#include "online/data_files.h"
#include "online/online_config.h"
#include "online/resolver.h"

namespace kavra::mnt {

using engine::llog;
namespace st = dll::setting;

namespace {

// The settings lookups get this long: 50 checks, 100 ms apart.
constexpr std::int64_t kCheckPeriodMs = 100;
// 50 x 100 ms is the 5 s named in the timeout message of proverit_otvety, so a change to either
// number must reach that text too.
constexpr int kChecks = 50;
// A resolver value shorter than this is no setting.
constexpr std::size_t kShortestSetting = 15;
// A zero-based position: a marker that starts at index 5 is refused, one at index 6 is accepted.
constexpr std::size_t kMarkerFrom = 6;
constexpr int kScaledSide = 350;

// Module state that outlives a moderation.
std::optional<int> status_moder;
// Kept from one job to the next, so a later scaling can skip the key lookup. Empty until a long
// enough key has arrived.
std::optional<std::string> tp_key;
// Holds one request at a time, and each step of the chain overwrites it with its own. The four
// settings lookups are not stored here, so only their job's scope can stop them.
engine::NetHandle req_id;

// One moderation (or a scaling started on its own): what it learnt and what it started.
struct Job {
  std::string file;
  // Moderation key, Host value, text-check and adult-check addresses, in lookup order.
  std::array<std::optional<std::string>, 4> values;
  // Polls `values`; stopped once all four are in, or as soon as one lookup reports a transport
  // error.
  engine::Timer check;
  engine::Scope scope;  // last: ends first
};
// Held in storage that is never torn down: a Scope must not end after the loop at exit.
std::shared_ptr<Job>& g_job_slot() {
  static auto* slot = new std::shared_ptr<Job>();
  return *slot;
}

// A job may be replaced from inside one of its own callbacks: the old one is cancelled at
// once and freed when the loop next runs.
Job& new_job() {
  auto& job = g_job_slot();
  if (job) {
    // The cancel comes before the move because the move empties the slot. The posted lambda then
    // owns the old job, so a callback still running with a Job& to it keeps a valid object.
    job->scope.cancel();
    engine::loop().post([old = std::move(job)] {});
  }
  job = std::make_shared<Job>();
  return *job;
}

// The scaling that follows a pass finds its own moderation's job here and goes on in it; a scaling
// started alone, with an empty slot, gets a fresh one.
Job& current_job() {
  auto& job = g_job_slot();
  return job ? *job : new_job();
}

// Gives the index just past the marker: a nine-character marker found at 10 gives 19. Only the
// first occurrence is looked at, so one that comes too early gives nothing even if another
// follows.
std::optional<std::size_t> marker_at(std::string_view answer, std::string_view marker,
                                     std::size_t from = 0) {
  auto at = answer.find(marker, from);
  if (at == std::string_view::npos || at < kMarkerFrom) return std::nullopt;
  return at + marker.size();
}

// GET to the resolver address of a setting; `use` gets the accepted answer, `failed` a
// transport error.
engine::NetHandle lookup(Job& job, const char* setting,
                         std::function<void(const dll::ResolverAnswer&)> use,
                         std::function<void()> failed) {
  engine::NetRequest request;
  request.url = dll::online_value(setting).value_or("");
  return engine::net_request(std::move(request),
                             job.scope.guard([use = std::move(use), failed = std::move(failed)](
                                                 const engine::NetResponse& response) {
                               if (response.is_error) {
                                 if (failed) failed();
                                 return;
                               }
                               // A refused answer calls neither `use` nor `failed`; the moderation
                               // then notices it only when its checks run out.
                               if (auto answer = dll::prinyat_otvet_resolvera(response))
                                 use(*answer);
                             }));
}

// The compression key: one `data` of the answer chosen by rand, kept when long enough.
engine::NetHandle polu4it_klyu4_tpng(Job& job, std::function<void()> then) {
  return lookup(job, st::compression_key_address,
                [then = std::move(then)](const dll::ResolverAnswer& answer) {
                  auto all = dll::vse_data(answer.text);
                  if (all.empty()) return;
                  // The pick is 1-based: with three entries it is 1 to 3, read from index 0 to 2.
                  // Without a random number the first entry is taken.
                  int pick = dll::rand(1, static_cast<int>(all.size())).value_or(1);
                  const std::string& key = all[static_cast<std::size_t>(pick - 1)];
                  // A key of exactly 15 characters is refused as well; 16 is the shortest kept.
                  // After a refusal `then` does not run, so nothing waiting for the key starts.
                  if (key.size() <= kShortestSetting) return;
                  tp_key = key;
                  if (then) then();
                },
                {});
}

engine::NetRequest upload(const std::string& url, const std::string& file) {
  engine::NetRequest r;
  r.method = "POST";
  r.url = url;
  r.upload_name = file;
  return r;
}

// The compression service's headers; `content_type` differs between the two requests.
std::optional<std::vector<std::pair<std::string, std::string>>> compression_headers(
    const std::string& content_type) {
  auto fixed_name = dll::online_value(st::compression_fixed_header_name);
  auto fixed_value = dll::online_value(st::compression_fixed_header_value);
  auto auth = dll::online_value(st::compression_auth_header);
  auto prefix = dll::online_value(st::compression_auth_prefix);
  auto user = dll::online_value(st::compression_auth_user);
  // One missing part means no headers at all, and both callers then stop without sending. The key
  // must therefore be in tp_key before either of them runs.
  if (!fixed_name || !fixed_value || !auth || !prefix || !user || !tp_key) return std::nullopt;
  return std::vector<std::pair<std::string, std::string>>{
      {"Content-Type", content_type},
      {*fixed_name, *fixed_value},
      {*auth, *prefix + engine::base64_encode(*user + *tp_key)}};
}

// Scheme, host and port of an address: the key goes only where it was first sent.
std::string origin(const std::string& url) {
  auto scheme = url.find("://");
  if (scheme == std::string::npos) return {};
  // The +3 skips "://", so the slash found is the one that opens the path. Without a path `find`
  // gives npos and substr returns the whole address.
  auto path = url.find('/', scheme + 3);
  return url.substr(0, path);
}

void obrezat_avatar(Job& job, const std::string& address) {
  auto avatar = engine::pref_get("AVATAR");
  auto headers = compression_headers("application/json");
  if (!avatar || !headers) return;
  auto path = engine::data_file(*avatar, engine::kMaxPictureFileBytes);
  auto size = path ? engine::image_file_size(*path, engine::kMaxPictureFileBytes) : std::nullopt;
  // The size is needed before the request, because the body has to name the shorter side.
  if (!size) {
    llog("Не смогли измерить аватар ", *avatar);
    return;
  }
  // The download goes under a new name, so AVATAR keeps pointing at the present picture until the
  // scaled one is there.
  std::string name = "avatar_" + std::to_string(dll::rand(0, 65535).value_or(0)) + "_" +
                     std::to_string(dll::rand(0, 65535).value_or(0));
  engine::NetRequest r;
  r.method = "POST";
  r.url = address;
  r.headers = std::move(*headers);
  r.body = telo_razmera(size->w, size->h);
  r.download_name = name;
  r.max_bytes = engine::kNetPictureMaxBytes;
  req_id = engine::net_request(std::move(r), job.scope.guard([name](const engine::NetResponse& a) {
    std::error_code ec;
    if (a.is_error || !std::filesystem::exists(engine::data_dir() / name, ec)) return;
    // The digest is taken before either preference is written, so AVATAR and HAPP change together
    // or not at all.
    auto digest = dll::hash_md5_fila(name);
    if (!digest) return;
    engine::pref_set("AVATAR", name);
    engine::pref_set("HAPP", *digest);
    llog("Оптимизация аватара завершена.");
  }));
}

void szhat_avatar(Job& job) {
  auto avatar = engine::pref_get("AVATAR");
  auto headers = compression_headers("image/jpeg");
  auto address = dll::online_value(st::compression_address);
  if (!avatar || !headers || !address) return;
  engine::NetRequest r = upload(*address, *avatar);
  r.headers = std::move(*headers);
  req_id = engine::net_request(
      std::move(r), job.scope.guard([&job, from = origin(*address)](const engine::NetResponse& a) {
        if (a.is_error) return;
        auto url = adres_szhatogo(a.body);
        if (!url) return;
        llog("Получили ссылку на сжатый файл: ", *url);
        // Two addresses without a scheme would both give an empty origin and compare equal, hence
        // the separate test for empty.
        if (from.empty() || origin(*url) != from) {
          llog("Ссылка на сжатый файл не от сервиса сжатия");
          return;
        }
        obrezat_avatar(job, *url);
      }));
}

// The two checks send the picture with the same two headers.
engine::NetRequest check_request(const Job& job, const std::string& url) {
  // The values are dereferenced unchecked here and in the two callers: no check may start before
  // proverit_otvety has seen all four.
  engine::NetRequest r = upload(url, job.file);
  r.headers = {{"Content-Type", "image/jpg"},
               {dll::online_value(st::moderation_key_header).value_or(""), *job.values[0]},
               {"Host", *job.values[1]}};
  // A missing setting for the key's header name leaves a pair with an empty name, which is dropped
  // instead of sent.
  std::erase_if(r.headers, [](const auto& h) { return h.first.empty(); });
  return r;
}

void poisk_vzrosl(Job& job) {
  req_id = engine::net_request(check_request(job, *job.values[3]),
                               job.scope.guard([](const engine::NetResponse& a) {
                                 if (a.is_error) {
                                   status_moder = kModerFailed;
                                   llog("Сетевая ошибка в поиске взр_к");
                                   return;
                                 }
                                 // The verdict is compared as exact text. An answer without one,
                                 // or with any other text, leaves the status empty.
                                 auto verdict = rezultat_vzroslogo(a.body);
                                 if (verdict == "false") {
                                   status_moder = kModerPassed;
                                   llog("Модерация пройдена успешно!");
                                   // The status is already set, so a poller sees the pass without
                                   // waiting for the scaling. The call cancels req_id, which at
                                   // this point is the request just answered, and goes on in this
                                   // same job.
                                   sdelat_razmer_avatara_350_x_Y();
                                 } else if (verdict == "true") {
                                   status_moder = kModerAdult;
                                   llog("Найден взрослый контент!");
                                 }
                               }));
}

void poisk_teksta(Job& job) {
  req_id = engine::net_request(check_request(job, *job.values[2]),
                               job.scope.guard([&job](const engine::NetResponse& a) {
                                 if (a.is_error) {
                                   status_moder = kModerFailed;
                                   llog("Сетевая ошибка в поиске текста");
                                   return;
                                 }
                                 auto text = raspoznannyy_tekst(a.body);
                                 if (!text) return;
                                 // Counted in characters, not bytes: eight Cyrillic letters take
                                 // 16 bytes in UTF-8 and still count as 8, which goes on to the
                                 // adult check, while nine end the moderation here.
                                 std::size_t length = engine::utf8_length(*text);
                                 if (length > kLongestHarmlessText) {
                                   status_moder = kModerText;
                                   llog("Найден текст: [", *text, "]", "; длина = ", length);
                                   return;
                                 }
                                 llog("Текст не найден.");
                                 poisk_vzrosl(job);
                               }));
}

void proverit_otvety(Job& job, const engine::TimerTick& tick) {
  // The values are looked at before the tick count, so one that arrives just before the 50th check
  // still counts.
  bool all = true;
  for (const auto& v : job.values) all = all && v.has_value();
  if (all) {
    // Without this the next tick would find all four values again and send a second text check.
    job.check.cancel();
    llog("Получили переменные для модерации");
    poisk_teksta(job);
  } else if (tick.count >= kChecks) {
    status_moder = kModerFailed;
    llog("Не смогли получить переменные за 5 с");
  }
}

void polu4it_peremennye(Job& job) {
  // The index ties each lookup to its slot in Job::values, so this order must match the one
  // check_request and the two checks read: key, host, text address, adult address.
  static constexpr std::array<const char*, 4> kLookups = {
      st::moderation_key_address, st::moderation_host_address, st::moderation_text_address,
      st::moderation_adult_address};
  for (std::size_t i = 0; i < kLookups.size(); ++i) {
    lookup(
        job, kLookups[i],
        [&job, i](const dll::ResolverAnswer& answer) {
          // A value that is too short, or that dll::d gives nothing for, leaves its slot empty,
          // and the checks run on to their timeout.
          if (answer.data.size() <= kShortestSetting) return;
          if (auto value = dll::d(answer.data)) job.values[i] = std::move(*value);
        },
        [&job] {
          // One transport error ends the waiting at once, with an empty status and not
          // kModerFailed.
          status_moder.reset();
          job.check.cancel();
        });
  }
  // Fetched ahead for the scaling. It is not among the values polled, so its failure does not hold
  // up the checks.
  polu4it_klyu4_tpng(job, {});
  job.check = job.scope.every(kCheckPeriodMs, kChecks,
                              [&job](const engine::TimerTick& t) { proverit_otvety(job, t); });
}

}  // namespace

void moder_kartinki(const std::string& nazvanie_faila_v_doc_dir) {
  // The held request and the old status go first, so a poller cannot take an earlier picture's
  // verdict for this one's.
  req_id.cancel();
  status_moder.reset();
  Job& job = new_job();
  job.file = nazvanie_faila_v_doc_dir;
  polu4it_peremennye(job);
}

std::optional<int> get_status_moder() {
  return status_moder;
}

void net_cancel() {
  // With nothing pending, a verdict already reached stays readable.
  if (!req_id.pending()) return;
  req_id.cancel();
  status_moder.reset();
}

void sdelat_razmer_avatara_350_x_Y() {
  req_id.cancel();
  Job& job = current_job();
  if (tp_key) {
    szhat_avatar(job);
    return;
  }
  // The lookup is held in req_id until the key arrives; szhat_avatar then puts its upload there,
  // so net_cancel can reach either one.
  req_id = polu4it_klyu4_tpng(job, [&job] { szhat_avatar(job); });
}

void moderation_reset() {
  req_id.cancel();
  req_id = {};
  status_moder.reset();
  tp_key.reset();
  auto& job = g_job_slot();
  // Unlike new_job, this frees the job at once, so it must not be called from inside one of the
  // job's own callbacks.
  if (job) job->scope.cancel();
  job.reset();
}

// For {"id":12,"Text":"abc","x":1} the marker starts at index 8 and the result is abc. An empty
// text gives an empty string, which counts as harmless, while a missing marker or end gives
// nothing.
std::optional<std::string> raspoznannyy_tekst(std::string_view answer) {
  auto from = marker_at(answer, ",\"Text\":\"");
  if (!from) return std::nullopt;
  auto end = answer.find("\",\"", *from);
  if (end == std::string_view::npos) return std::nullopt;
  return std::string(answer.substr(*from, end - *from));
}

std::optional<std::string> rezultat_vzroslogo(std::string_view answer) {
  auto from = marker_at(answer, "\"Result\":");
  if (!from) return std::nullopt;
  auto end = answer.find(',', *from);
  // npos as the length takes the rest of the answer. Nothing is trimmed, so spaces or a closing
  // brace before the comma stay in the result.
  return std::string(answer.substr(*from, end == std::string_view::npos ? end : end - *from));
}

std::optional<std::string> adres_szhatogo(std::string_view answer) {
  if (answer.find("ratio") == std::string_view::npos) return std::nullopt;
  auto url = answer.find("url");
  if (url == std::string_view::npos || answer.substr(url + 3, 3) != "\":\"") return std::nullopt;
  std::size_t from = url + 6;
  // Keeps the subtraction below from wrapping round: the sizes are unsigned. The +6 above skips
  // url":" and the last three characters are the answer's closing, as "}} would be.
  if (answer.size() < from + 3) return std::nullopt;
  return std::string(answer.substr(from, answer.size() - 3 - from));
}

std::string telo_razmera(int w, int h) {
  // 800 x 600 gives "height": 350 and 600 x 800 gives "width": 350; a square counts as wide. The
  // test of h comes first so that a zero height is never divided by.
  bool wide = h > 0 && static_cast<double>(w) / h >= 1;
  return std::string(R"({"resize": {"method": "scale", ")") + (wide ? "height" : "width") +
         "\": " + std::to_string(kScaledSide) + "}}";
}

}  // namespace kavra::mnt
