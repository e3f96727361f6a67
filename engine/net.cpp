// The worker owns every curl handle; the event thread owns every callback. They meet in
// three queues under one mutex: new jobs and cancellations going in, finished answers
// coming out. A callback is looked up only when its completion runs on the loop, so a
// request cancelled at any moment before that never calls back.
#include "engine/net.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/curl_library.h"
#include "engine/event_thread.h"
#include "engine/log.h"
#include "engine/loop.h"
#include "engine/net_requests.h"
#include "engine/runtime.h"
#include "engine/system.h"

namespace kavra::engine {

namespace fs = std::filesystem;

namespace {

// Only called once the requests found the library loaded.
const CurlLibrary& lib() {
  return *curl_library();
}

// A request on its way to the worker, its file names already resolved to paths by refusal. An
// empty path means no file on that side.
struct Job {
  std::uint64_t id = 0;
  NetRequest request;
  fs::path upload_path;
  fs::path download_path;
};

struct Done {
  std::uint64_t id = 0;
  NetResponse response;
};

// What one running request owns, used by the worker thread alone. libcurl keeps its raw address as
// the callbacks' user data, so it sits behind a unique_ptr and stays put when start moves that
// pointer into transfers_.
struct Transfer {
  std::uint64_t id = 0;
  NetRequest request;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;
  fs::path final_path, temp_path;
  std::FILE* out = nullptr;
  std::FILE* in = nullptr;
  std::size_t received = 0;
  bool too_large = false;
  bool write_failed = false;

  ~Transfer() {
    // The easy handle goes first because it still refers to the header list. Files are closed
    // before the partial one is removed; temp_path is empty when nothing was downloaded or when
    // complete has already renamed the file.
    if (easy) lib().easy_cleanup(easy);
    lib().slist_free_all(headers);
    if (in) std::fclose(in);
    if (out) std::fclose(out);
    if (!temp_path.empty()) {
      std::error_code ec;
      fs::remove(temp_path, ec);
    }
  }
};

std::size_t on_write(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::size_t n = size * count;
  // A server need not announce a size, so the bytes are counted here as well. With a bound of
  // 1048576 and 1040000 received, a chunk of 16384 would make 1056384, and nothing of it is
  // stored. Returning less than n makes libcurl end the transfer with a write error; the flag
  // tells complete the real cause.
  if (t->received + n > t->request.max_bytes) {
    t->too_large = true;
    return 0;
  }
  t->received += n;
  if (t->out) {
    if (std::fwrite(data, 1, n, t->out) != n) {
      t->write_failed = true;
      return 0;
    }
  } else {
    t->body.append(data, n);
  }
  return n;
}

std::size_t on_read(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  return std::fread(data, 1, size * count, t->in);
}

// Turns an answer into a failure. The status is left as it was, because net_failure_text prints it
// for NetFailure::status.
void fail(NetResponse& r, NetFailure failure, std::string error) {
  r.is_error = true;
  r.failure = failure;
  r.error = std::move(error);
  r.body.clear();
}

// A download is written as "<name>.<request number>.part" until it is whole.
std::string partial_suffix(std::uint64_t id) {
  // Request 7 writes "cat.png" as "cat.png.7.part". is_partial_download recognises this exact
  // shape, so the two must change together.
  return "." + std::to_string(id) + ".part";
}

// The event thread uses the public methods, which share state with the worker under m_; run and
// the private methods it calls belong to the worker thread. Until shutdown, an added job leaves
// through publish or drop, once, and in_worker_ counts those still inside.
class Worker {
 public:
  Worker() {
    multi_ = lib().multi_init();
    thread_ = std::thread([this] { run(); });
  }
  ~Worker() {
    {
      std::lock_guard lock(m_);
      stop_ = true;
    }
    // The wake-up cuts short a poll that could otherwise sleep for a second before stop_ is seen.
    // The multi handle is cleaned up after the join because run uses it until it returns.
    lib().multi_wakeup(multi_);
    thread_.join();
    lib().multi_cleanup(multi_);
  }

  void add(Job job) {
    {
      std::lock_guard lock(m_);
      incoming_.push_back(std::move(job));
      ++in_worker_;
    }
    // multi_wakeup may be called from another thread. Sent while the worker is not polling, it
    // makes the next multi_poll return at once, so a job queued just after run emptied the queue
    // does not wait out the second.
    lib().multi_wakeup(multi_);
  }

  void cancel(std::uint64_t id) {
    {
      std::lock_guard lock(m_);
      cancels_.push_back(id);
    }
    lib().multi_wakeup(multi_);
  }

  void finish_now(std::uint64_t id, std::string error) {
    // The job was never added, so in_worker_ is not lowered and the worker is not woken. The
    // answer stays in done_ until the next take_done.
    std::lock_guard lock(m_);
    NetResponse r;
    fail(r, NetFailure::not_started, std::move(error));
    done_.push_back(Done{id, std::move(r)});
  }

  std::deque<Done> take_done() {
    std::lock_guard lock(m_);
    return std::exchange(done_, {});
  }

  bool wait_idle(std::chrono::milliseconds limit) {
    std::unique_lock lock(m_);
    // Queued jobs count as well as running ones, since add raises in_worker_ before the worker has
    // seen the job.
    return idle_.wait_for(lock, limit, [this] { return in_worker_ == 0; });
  }

 private:
  void run() {
    while (true) {
      std::deque<Job> jobs;
      std::vector<std::uint64_t> cancels;
      {
        std::lock_guard lock(m_);
        if (stop_) break;
        jobs.swap(incoming_);
        cancels.swap(cancels_);
      }
      // Jobs start before cancellations are applied. A request added and cancelled between two
      // rounds is in both lists, and drop finds it only after start has put it in transfers_; the
      // other way round it would run to its end.
      for (auto& job : jobs) start(std::move(job));
      for (auto id : cancels) drop(id);
      int running = 0;
      lib().multi_perform(multi_, &running);
      int left = 0;
      while (CURLMsg* msg = lib().multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        std::uint64_t id = 0;
        // Ids begin at 1, so 0 can stand for no match. The scan is over before complete erases the
        // entry, and the result is passed by value because the message does not survive the
        // handle's removal.
        for (auto& [tid, t] : transfers_)
          if (t->easy == msg->easy_handle) id = tid;
        if (id) complete(id, msg->data.result);
      }
      lib().multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
    // A handle must leave the multi handle before ~Transfer cleans it up. Jobs still in incoming_
    // at this point are never started.
    for (auto& [id, t] : transfers_) lib().multi_remove_handle(multi_, t->easy);
    transfers_.clear();
  }

  void start(Job job) {
    auto t = std::make_unique<Transfer>();
    t->id = job.id;
    t->request = std::move(job.request);
    const NetRequest& rq = t->request;
    std::string failure;
    if (!job.upload_path.empty()) {
      t->in = std::fopen(job.upload_path.c_str(), "rb");
      if (!t->in) failure = "file to send cannot be opened";
    }
    if (failure.empty() && !job.download_path.empty()) {
      t->final_path = job.download_path;
      t->temp_path = job.download_path;
      t->temp_path += partial_suffix(job.id);
      t->out = std::fopen(t->temp_path.c_str(), "wb");
      if (!t->out) failure = "file cannot be written";
    }
    t->easy = lib().easy_init();
    if (failure.empty() && !t->easy) failure = "no transfer handle";
    // Nothing has reached the multi handle yet, so publishing the failure is enough: the local
    // Transfer closes what was opened and removes the partial file as it goes out of scope.
    if (!failure.empty()) {
      NetResponse r;
      fail(r, NetFailure::file, failure);
      publish(t->id, std::move(r));
      return;
    }
    CURL* e = t->easy;
    lib().easy_setopt(e, CURLOPT_URL, rq.url.c_str());
    // Without this libcurl may use signals for time-outs, and those act on the whole process
    // rather than on this thread.
    lib().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    lib().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // The default 20000 ms leaves 10000 for connecting; a request limited to 5000 has 5000 for
    // both.
    lib().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                      static_cast<long>(std::min(rq.timeout_ms, kNetConnectTimeoutMs)));
    lib().easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(rq.timeout_ms));
    lib().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(rq.max_bytes));
    lib().easy_setopt(e, CURLOPT_WRITEFUNCTION, on_write);
    lib().easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    for (const auto& [name, value] : rq.headers)
      t->headers = lib().slist_append(t->headers, (name + ": " + value).c_str());
    // A request with a body would otherwise wait for the server's "100 Continue".
    t->headers = lib().slist_append(t->headers, "Expect:");
    lib().easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    if (t->in) {
      std::error_code ec;
      auto size = fs::file_size(job.upload_path, ec);
      lib().easy_setopt(e, CURLOPT_POST, 1L);
      lib().easy_setopt(e, CURLOPT_READFUNCTION, on_read);
      lib().easy_setopt(e, CURLOPT_READDATA, t.get());
      lib().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(ec ? 0 : size));
    } else if (!rq.body.empty() || rq.method == "POST") {
      // The size has to be set before COPYPOSTFIELDS, which then copies that many bytes; otherwise
      // the body would end at its first NUL. Setting the fields also makes the request a POST,
      // even with an empty body.
      lib().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(rq.body.size()));
      lib().easy_setopt(e, CURLOPT_COPYPOSTFIELDS, rq.body.c_str());
    }
    // Giving libcurl a body made the request a POST, so the wanted method name is put back: a GET
    // with a body still goes out as GET. A bodiless GET and a POST need nothing here.
    if (rq.method != "GET" && rq.method != "POST")
      lib().easy_setopt(e, CURLOPT_CUSTOMREQUEST, rq.method.c_str());
    else if (rq.method == "GET" && (t->in || !rq.body.empty()))
      lib().easy_setopt(e, CURLOPT_CUSTOMREQUEST, "GET");
    lib().multi_add_handle(multi_, e);
    transfers_[t->id] = std::move(t);
  }

  void drop(std::uint64_t id) {
    auto it = transfers_.find(id);
    // The transfer may already have ended, or been refused without reaching the worker. In neither
    // case may in_worker_ be lowered again.
    if (it == transfers_.end()) return;
    lib().multi_remove_handle(multi_, it->second->easy);
    transfers_.erase(it);
    std::lock_guard lock(m_);
    --in_worker_;
    idle_.notify_all();
  }

  void complete(std::uint64_t id, CURLcode code) {
    auto it = transfers_.find(id);
    Transfer& t = *it->second;
    NetResponse r;
    // The status stays 0 when no answer came.
    lib().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
    if (code != CURLE_OK) {
      fail(r,
           t.too_large || code == CURLE_FILESIZE_EXCEEDED ? NetFailure::too_large
           : t.write_failed                               ? NetFailure::file
                                                          : failure_of(code),
           lib().easy_strerror(code));
    } else if (r.status < 200 || r.status > 299) {
      // Redirects are not followed, so a 302 is a failure like a 404.
      fail(r, NetFailure::status, "HTTP status " + std::to_string(r.status));
    }
    if (t.out) {
      // Closing writes out the last buffered bytes, so a full disk may show only now. It must also
      // precede the picture check, which reads the file back by its path. The null keeps ~Transfer
      // from closing it again.
      bool closed = std::fclose(t.out) == 0;
      t.out = nullptr;
      if (!r.is_error && !closed) fail(r, NetFailure::file, "file cannot be written");
      if (!r.is_error && t.request.picture) {
        if (auto fault = picture_fault_of_file(t.temp_path, *t.request.picture))
          fail(r, NetFailure::not_picture, *fault);
      }
      if (!r.is_error) {
        std::error_code ec;
        // Both names are in one directory, so the final name appears with the whole content behind
        // it. After a failure temp_path stays set and ~Transfer removes the file.
        fs::rename(t.temp_path, t.final_path, ec);
        if (ec)
          fail(r, NetFailure::file, "file cannot be written");
        else
          t.temp_path.clear();
      }
    } else if (!r.is_error) {
      r.body = std::move(t.body);
    }
    // The transfer and its partial file are gone before publish lowers in_worker_, so a caller
    // released by wait_idle finds neither.
    lib().multi_remove_handle(multi_, t.easy);
    transfers_.erase(it);
    publish(id, std::move(r));
  }

  // Used when neither flag of the transfer explains the error. A bad address or scheme counts as
  // not started; codes without a case of their own, such as a connection cut midway, become
  // broken.
  static NetFailure failure_of(CURLcode code) {
    switch (code) {
      case CURLE_COULDNT_RESOLVE_HOST:
      case CURLE_COULDNT_RESOLVE_PROXY:
        return NetFailure::dns;
      case CURLE_COULDNT_CONNECT:
        return NetFailure::connect;
      case CURLE_OPERATION_TIMEDOUT:
        return NetFailure::timeout;
      case CURLE_SSL_CONNECT_ERROR:
      case CURLE_PEER_FAILED_VERIFICATION:
      case CURLE_SSL_CERTPROBLEM:
      case CURLE_SSL_CIPHER:
      case CURLE_SSL_CACERT_BADFILE:
      case CURLE_USE_SSL_FAILED:
      case CURLE_SSL_ISSUER_ERROR:
      case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
      case CURLE_SSL_INVALIDCERTSTATUS:
        return NetFailure::tls;
      case CURLE_UNSUPPORTED_PROTOCOL:
      case CURLE_URL_MALFORMAT:
        return NetFailure::not_started;
      default:
        return NetFailure::broken;
    }
  }

  // The whole download, read back: it is at most the request's bound.
  static std::optional<std::string> picture_fault_of_file(const fs::path& path,
                                                          const PictureBounds& bounds) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return "файл не читается";
    std::string bytes;
    char chunk[65536];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) bytes.append(chunk, n);
    std::fclose(in);
    return picture_fault(bytes, bounds);
  }

  void publish(std::uint64_t id, NetResponse r) {
    // The answer is stored and the count lowered under one lock, so once wait_idle sees zero,
    // take_done finds every answer.
    std::lock_guard lock(m_);
    done_.push_back(Done{id, std::move(r)});
    --in_worker_;
    idle_.notify_all();
  }

  CURLM* multi_ = nullptr;
  std::thread thread_;
  std::mutex m_;
  std::condition_variable idle_;
  std::deque<Job> incoming_;
  std::vector<std::uint64_t> cancels_;
  std::deque<Done> done_;
  std::size_t in_worker_ = 0;
  bool stop_ = false;
  std::map<std::uint64_t, std::unique_ptr<Transfer>> transfers_;  // worker thread only
};

// Event thread only.
std::unique_ptr<Worker> g_worker;
bool g_curl_ready = false;  // libcurl's global state, set up by the first request
std::int64_t g_timeout_cap_ms = 0;

Worker& worker() {
  // The service is registered once per process, while the worker below may be ended by
  // net_shutdown and made again by a later request.
  static const bool driven = [] {
    runtime_add_service({net_deliver, net_shutdown});
    return true;
  }();
  (void)driven;
  // libcurl's global state has to exist before Worker's constructor makes the multi handle.
  if (!g_curl_ready) g_curl_ready = lib().global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!g_worker) g_worker = std::make_unique<Worker>();
  return *g_worker;
}

}  // namespace

NetHandle net_request(NetRequest request, NetCallback on_done) {
  KAVRA_ASSERT_EVENT_THREAD();
  // The id is registered before any check, so a refused request has a callback to answer too. The
  // host is taken now because the request is moved into the job below.
  std::uint64_t id = net_requests::add(std::move(on_done), url_host(request.url));
  if (g_timeout_cap_ms > 0) request.timeout_ms = std::min(request.timeout_ms, g_timeout_cap_ms);
  Job job;
  job.id = id;
  net_requests::Files files;
  std::string failure = net_requests::refusal(request, &files);
  job.upload_path = std::move(files.upload);
  job.download_path = std::move(files.download);
  job.request = std::move(request);
  if (!curl_library()) {
    // Answered on the loop, as every request is, never from inside the call.
    loop().post([id] {
      NetResponse r;
      fail(r, NetFailure::not_started, "libcurl is missing");
      net_requests::deliver(id, std::move(r));
    });
  } else if (!failure.empty())
    worker().finish_now(id, failure);
  else
    worker().add(std::move(job));
  return NetHandle(id);
}

void NetHandle::cancel() const {
  KAVRA_ASSERT_EVENT_THREAD();
  // The worker is told only if the request was still wanted, so cancelling twice or after delivery
  // does nothing.
  if (net_requests::forget(id_) && g_worker) g_worker->cancel(id_);
}

void net_cancel_all() {
  KAVRA_ASSERT_EVENT_THREAD();
  for (auto id : net_requests::forget_all())
    if (g_worker) g_worker->cancel(id);
}

void net_deliver() {
  KAVRA_ASSERT_EVENT_THREAD();
  if (!g_worker) return;
  // The answers are taken out under the lock and handed on without it. Those of forgotten requests
  // are dropped by deliver.
  for (auto& done : g_worker->take_done()) net_requests::deliver(done.id, std::move(done.response));
}

bool net_wait(std::chrono::milliseconds limit) {
  KAVRA_ASSERT_EVENT_THREAD();
  if (!g_worker) return true;
  bool idle = g_worker->wait_idle(limit);
  // Runs after a time-out as well, so whatever did finish is passed to the loop. The callbacks
  // still need the loop to run.
  net_deliver();
  return idle;
}

void net_shutdown() {
  KAVRA_ASSERT_EVENT_THREAD();
  net_cancel_all();
  g_worker.reset();  // its transfers end (a partial download is removed) and it is joined
  // Global clean-up comes last, when the worker's handles are gone, and only if the set-up
  // succeeded.
  if (g_curl_ready) lib().global_cleanup();
  g_curl_ready = false;
}

bool net_worker_running() {
  return g_worker != nullptr;
}

void net_cap_timeouts_for_test(std::int64_t ms) {
  g_timeout_cap_ms = ms;
}

}  // namespace kavra::engine
