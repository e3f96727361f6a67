/*
 * Keeps the table of callbacks by request id and decides whether a request may start. An id enters
 * the table through add and leaves it either when it is forgotten or when its answer runs on the
 * loop; being in the table is what makes a request pending. deliver therefore looks an id up both
 * when an answer arrives and when the loop runs it. The rest turns file names into paths in the
 * data directory, words failures for the log and clears away unfinished downloads. The table has
 * no lock and belongs to the event thread.
 */
#include "engine/net_requests.h"

#include <string_view>
#include <unordered_map>

#include "engine/event_thread.h"
#include "engine/log.h"
#include "engine/loop.h"
#include "engine/system.h"

namespace kavra::engine {

namespace fs = std::filesystem;

namespace {

// Event thread only. The host is kept for the log line of a failure.
struct Waiting {
  NetCallback fn;
  std::string host;
};
std::unordered_map<std::uint64_t, Waiting> g_callbacks;
// Starts at 1 because 0 is the id of a default NetHandle, which names no request. Ids are not
// reused, so a late answer cannot reach a newer request.
std::uint64_t g_next_id = 1;

bool has_line_break(const std::string& s) {
  return s.find_first_of("\r\n") != std::string::npos;
}

// Names of files the network may read or write: one plain name in the data directory,
// so that no address or answer can point a transfer anywhere else.
bool plain_file_name(const std::string& name) {
  // The length 3 is given explicitly because the set ends in a NUL, which would otherwise end the
  // string and be left out.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

bool is_partial_download(const std::string& name) {
  constexpr std::string_view kPart = ".part";
  // "cat.png.12.part" has the stem "cat.png.12", whose last dot is followed by digits only, so it
  // matches. "notes.part" has no second dot, ".12.part" has no name before it and "a.b.part" has
  // no number, so these are kept.
  if (name.size() <= kPart.size() || !name.ends_with(kPart)) return false;
  std::string_view stem(name.data(), name.size() - kPart.size());
  auto dot = stem.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == stem.size()) return false;
  return stem.find_first_not_of("0123456789", dot + 1) == std::string_view::npos;
}

}  // namespace

namespace net_requests {

std::uint64_t add(NetCallback on_done, std::string host) {
  KAVRA_ASSERT_EVENT_THREAD();
  std::uint64_t id = g_next_id++;
  g_callbacks[id] = Waiting{std::move(on_done), std::move(host)};
  return id;
}

bool forget(std::uint64_t id) {
  return g_callbacks.erase(id) > 0;
}

bool wanted(std::uint64_t id) {
  return id != 0 && g_callbacks.count(id) > 0;
}

std::vector<std::uint64_t> forget_all() {
  std::vector<std::uint64_t> ids;
  // The ids are returned so that the caller can stop their transfers as well.
  for (const auto& [id, fn] : g_callbacks) ids.push_back(id);
  g_callbacks.clear();
  return ids;
}

void deliver(std::uint64_t id, NetResponse response) {
  if (!wanted(id)) return;
  loop().post([id, response = std::move(response)] {
    KAVRA_ASSERT_EVENT_THREAD();
    // Looked up again because the request may have been cancelled between the post and this run.
    // The entry is moved out and erased before the callback, which may itself add requests to the
    // table and sees its own as no longer pending.
    auto it = g_callbacks.find(id);
    if (it == g_callbacks.end()) return;
    Waiting waiting = std::move(it->second);
    g_callbacks.erase(it);
    if (response.is_error)
      llog("Запрос не удался (", net_failure_text(response), "): ", waiting.host);
    if (waiting.fn) waiting.fn(response);
  });
}

std::string refusal(const NetRequest& request, Files* files) {
  std::string failure;
  if (request.url.empty()) failure = "no address";
  // A line break would end the header early and turn the rest of the value into another header.
  for (const auto& [name, value] : request.headers)
    if (name.empty() || has_line_break(name) || has_line_break(value)) failure = "bad header";
  auto in_data_dir = [&](const std::string& name, std::filesystem::path& out) {
    // An empty name means the request uses no file, which is not a failure.
    if (name.empty()) return;
    if (!plain_file_name(name) || data_dir().empty())
      failure = "bad file name";
    else
      out = data_dir() / name;
  };
  in_data_dir(request.upload_name, files->upload);
  in_data_dir(request.download_name, files->download);
  return failure;
}

}  // namespace net_requests

std::string net_failure_text(const NetResponse& r) {
  switch (r.failure) {
    case NetFailure::none:
      return "нет ошибки";
    case NetFailure::not_started:
      return "не начат: " + r.error;
    case NetFailure::dns:
      return "DNS";
    case NetFailure::connect:
      return "нет соединения";
    case NetFailure::tls:
      return "TLS";
    case NetFailure::timeout:
      return "тайм-аут";
    case NetFailure::status:
      return "статус " + std::to_string(r.status);
    case NetFailure::too_large:
      return "слишком большой ответ";
    case NetFailure::broken:
      return "обрыв";
    case NetFailure::not_picture:
      return "не картинка: " + r.error;
    case NetFailure::file:
      return "файл: " + r.error;
  }
  return "?";
}

std::string url_host(std::string_view url) {
  auto scheme = url.find("://");
  std::string_view rest = scheme == std::string_view::npos ? url : url.substr(scheme + 3);
  // From "u:p@host:8080/a?k=1" this leaves "u:p@host:8080", then "host:8080", then "host". The
  // path and query go first, since an '@' in them would be mistaken for the end of the user part.
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (auto user = rest.rfind('@'); user != std::string_view::npos) rest = rest.substr(user + 1);
  // An IPv6 host contains colons, so it is cut after its bracket: "[::1]:80" gives "[::1]".
  if (!rest.empty() && rest.front() == '[') return std::string(rest.substr(0, rest.find(']') + 1));
  return std::string(rest.substr(0, rest.find(':')));
}

bool NetHandle::pending() const {
  return net_requests::wanted(id_);
}

std::size_t net_pending() {
  // Includes requests that have finished but whose callback has not run yet.
  return g_callbacks.size();
}

void net_remove_partial_downloads() {
  if (data_dir().empty()) return;
  std::error_code ec;
  int removed = 0;
  for (fs::directory_iterator it(data_dir(), ec), end; !ec && it != end; it.increment(ec)) {
    if (!is_partial_download(it->path().filename().string())) continue;
    // A separate error code, so that one file that cannot be removed does not end the walk, which
    // ec controls.
    std::error_code gone;
    if (it->is_regular_file(gone) && fs::remove(it->path(), gone)) ++removed;
  }
  if (removed > 0) llog("Удалены недокачанные файлы: ", removed);
}

}  // namespace kavra::engine
