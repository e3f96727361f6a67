// The network layer in the browser: each request is one emscripten_fetch (the page's
// XMLHttpRequest), started at once and answered by the browser's event loop on the one
// thread there is. The bounds are the desktop's: an answer past max_bytes is cut off and
// fails, a request past its time fails, a download becomes its file only whole and with a
// success status. Completions reach their callbacks through the loop, so a request
// cancelled at any moment before that never calls back.
//
// Emscripten's fetch frees its record on close but leaves the browser's request running,
// whose events would then write into freed memory: a request in flight is aborted in the
// page first, and only a finished one is closed.
#include "engine/net.h"

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <unordered_map>

#include "engine/loop.h"
#include "engine/net_requests.h"
#include "engine/picture_check.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "engine/system.h"

namespace kavra::engine {

namespace fs = std::filesystem;

namespace {

struct Transfer {
  std::uint64_t id = 0;
  NetRequest request;
  fs::path download_path;
  std::string upload;  // the bytes of upload_name, read when the request starts
  std::vector<std::string> header_text;
  std::vector<const char*> header_ptrs;
  emscripten_fetch_t* fetch = nullptr;
  double started_ms = 0;  // page time when the request went out
  bool too_large = false;
};

struct Done {
  std::uint64_t id = 0;
  NetResponse response;
};

// Event thread only (the browser has no other).
std::unordered_map<std::uint64_t, std::unique_ptr<Transfer>> g_transfers;
std::deque<Done> g_done;

NetResponse error_response(NetFailure failure, std::string error, long status = 0) {
  NetResponse r;
  r.is_error = true;
  r.failure = failure;
  r.error = std::move(error);
  r.status = status;
  return r;
}

void abort_in_page(emscripten_fetch_t* fetch) {
  // clang-format off
  EM_ASM({
    var xhr = Fetch.xhrs[$0 - 1];
    if (xhr) xhr.abort();
  }, fetch->id);
  // clang-format on
}

// Ends a transfer: its record is closed (after the page's request is stopped) and its
// answer queued for the loop, which is woken for it.
void finish(std::uint64_t id, NetResponse response) {
  auto it = g_transfers.find(id);
  if (it == g_transfers.end()) return;
  std::unique_ptr<Transfer> t = std::move(it->second);
  g_transfers.erase(it);
  if (t->fetch) {
    if (t->fetch->readyState != 4) abort_in_page(t->fetch);
    t->fetch->userData = nullptr;
    emscripten_fetch_close(t->fetch);
  }
  g_done.push_back(Done{id, std::move(response)});
  // A page resting between turns takes the answer now (pre.js).
  EM_ASM({
    if (Module.kavraWake) Module.kavraWake();
  });
}

Transfer* transfer_of(emscripten_fetch_t* fetch) {
  if (!fetch || !fetch->userData) return nullptr;
  auto id = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(fetch->userData));
  auto it = g_transfers.find(id);
  return it == g_transfers.end() ? nullptr : it->second.get();
}

// An answer came, with any status: the browser hands over the whole body.
void answered(emscripten_fetch_t* fetch) {
  Transfer* t = transfer_of(fetch);
  if (!t) return;
  NetResponse r;
  r.status = fetch->status;
  std::size_t size = static_cast<std::size_t>(fetch->numBytes);
  if (size > t->request.max_bytes) {
    finish(t->id, error_response(NetFailure::too_large, "answer too large", r.status));
    return;
  }
  // An answer without a success status is a failed request for every caller, as on the
  // desktop: an error page is neither a value to store nor a picture to keep.
  if (r.status < 200 || r.status > 299) {
    finish(t->id,
           error_response(NetFailure::status, "HTTP status " + std::to_string(r.status), r.status));
    return;
  }
  std::string body(fetch->data ? fetch->data : "", fetch->data ? size : 0);
  if (!t->download_path.empty()) {
    if (t->request.picture) {
      if (auto fault = picture_fault(body, *t->request.picture)) {
        finish(t->id, error_response(NetFailure::not_picture, *fault, r.status));
        return;
      }
    }
    if (!write_file_atomic(t->download_path, body).empty()) {
      finish(t->id, error_response(NetFailure::file, "file cannot be written", r.status));
      return;
    }
  } else {
    r.body = std::move(body);
  }
  finish(t->id, std::move(r));
}

void on_success(emscripten_fetch_t* fetch) {
  answered(fetch);
}

void on_error(emscripten_fetch_t* fetch) {
  Transfer* t = transfer_of(fetch);
  if (!t) return;
  // A status means the server answered (404, 500...): the answer's own checks say it failed.
  if (fetch->status > 0 && fetch->readyState == 4) {
    answered(fetch);
    return;
  }
  // The page does not say why a request failed; one that failed at its time limit is the
  // browser's time-out, as the desktop tells it.
  bool timed_out =
      emscripten_get_now() - t->started_ms + 1 >= static_cast<double>(t->request.timeout_ms);
  if (t->too_large)
    finish(t->id, error_response(NetFailure::too_large, "answer too large"));
  else if (timed_out)
    finish(t->id, error_response(NetFailure::timeout, "no answer within the time limit"));
  else
    finish(t->id, error_response(NetFailure::broken, "no answer (connection closed)"));
}

void on_progress(emscripten_fetch_t* fetch) {
  Transfer* t = transfer_of(fetch);
  if (!t) return;
  std::uint64_t limit = t->request.max_bytes;
  if (fetch->dataOffset + fetch->numBytes > limit || fetch->totalBytes > limit) {
    t->too_large = true;
    finish(t->id, error_response(NetFailure::too_large, "answer too large", fetch->status));
  }
}

bool start(Transfer& t) {
  const NetRequest& rq = t.request;
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::string method = rq.method.empty() ? "GET" : rq.method;
  if (method.size() >= sizeof attr.requestMethod) return false;
  std::strcpy(attr.requestMethod, method.c_str());
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(std::max<std::int64_t>(rq.timeout_ms, 1));
  attr.onsuccess = on_success;
  attr.onerror = on_error;
  attr.onprogress = on_progress;
  attr.userData = reinterpret_cast<void*>(static_cast<std::uintptr_t>(t.id));
  for (const auto& [name, value] : rq.headers) {
    t.header_text.push_back(name);
    t.header_text.push_back(value);
  }
  for (const auto& h : t.header_text) t.header_ptrs.push_back(h.c_str());
  t.header_ptrs.push_back(nullptr);
  attr.requestHeaders = t.header_ptrs.data();
  const std::string& body = t.upload.empty() ? rq.body : t.upload;
  if (!body.empty()) {
    attr.requestData = body.data();
    attr.requestDataSize = body.size();
  }
  t.started_ms = emscripten_get_now();
  t.fetch = emscripten_fetch(&attr, rq.url.c_str());
  return t.fetch != nullptr;
}

}  // namespace

NetHandle net_request(NetRequest request, NetCallback on_done) {
  // The runtime hands the answers to the loop from the first request on.
  static const bool driven = [] {
    runtime_add_service({net_deliver, net_shutdown});
    return true;
  }();
  (void)driven;
  std::uint64_t id = net_requests::add(std::move(on_done), url_host(request.url));
  auto t = std::make_unique<Transfer>();
  t->id = id;
  net_requests::Files files;
  std::string failure = net_requests::refusal(request, &files);
  if (failure.empty() && request.url.rfind("http://", 0) != 0 &&
      request.url.rfind("https://", 0) != 0)
    failure = "not an http address";
  t->download_path = std::move(files.download);
  if (failure.empty() && !files.upload.empty()) {
    std::ifstream in(files.upload, std::ios::binary);
    if (!in)
      failure = "file to send cannot be opened";
    else
      t->upload.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  t->request = std::move(request);
  Transfer& ref = *t;
  g_transfers[id] = std::move(t);
  if (failure.empty() && !start(ref)) failure = "no transfer handle";
  if (!failure.empty()) finish(id, error_response(NetFailure::not_started, failure));
  return NetHandle(id);
}

void NetHandle::cancel() const {
  if (!net_requests::forget(id_)) return;
  if (g_transfers.count(id_)) finish(id_, error_response(NetFailure::not_started, "cancelled"));
}

void net_cancel_all() {
  net_requests::forget_all();
  std::vector<std::uint64_t> ids;
  for (const auto& [id, t] : g_transfers) ids.push_back(id);
  for (auto id : ids) finish(id, error_response(NetFailure::not_started, "cancelled"));
  g_done.clear();
}

void net_deliver() {
  while (!g_done.empty()) {
    Done done = std::move(g_done.front());
    g_done.pop_front();
    net_requests::deliver(done.id, std::move(done.response));
  }
}

// The page cannot block: whatever has finished is delivered, and the answer tells whether
// anything is still out.
bool net_wait(std::chrono::milliseconds) {
  net_deliver();
  return g_transfers.empty();
}

void net_shutdown() {
  net_cancel_all();
}

bool net_worker_running() {
  return !g_transfers.empty();
}

}  // namespace kavra::engine
