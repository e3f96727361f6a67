// HTTP(S) requests for the online features. Transfers run on one worker thread (libcurl's
// multi interface); every completion is delivered on the event thread, through the loop,
// and a cancelled request never calls back. Nothing here waits: a request returns at once.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kavra::engine {

// Bounds that keep a stuck or hostile server from holding a request or filling the disk.
inline constexpr std::size_t kNetDefaultMaxBytes = 1 << 20;  // remote settings and texts
inline constexpr std::size_t kNetPictureMaxBytes = 8 << 20;  // one picture file
inline constexpr std::int64_t kNetDefaultTimeoutMs = 20000;
inline constexpr std::int64_t kNetConnectTimeoutMs = 10000;

struct NetRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // A plain file name in the data directory whose bytes are sent as the body.
  std::string upload_name;
  // A plain file name in the data directory that receives the answer. The file appears
  // only when the whole answer arrived with a success status; until then it is written
  // under another name, so a broken download never leaves a partial picture.
  std::string download_name;
  std::size_t max_bytes = kNetDefaultMaxBytes;  // a larger answer is a failure
  std::int64_t timeout_ms = kNetDefaultTimeoutMs;
};

struct NetResponse {
  // A transport failure: no complete answer (no connection, time-out, too large, a
  // download that did not succeed). The reason is the library's generic text, never the
  // address, which may carry an access key.
  bool is_error = false;
  std::string error;
  long status = 0;   // the HTTP status when an answer came
  std::string body;  // empty for a download into a file
};

using NetCallback = std::function<void(const NetResponse&)>;

// A request in flight. Copies name the same request; cancel() on one that has ended is
// harmless.
class NetHandle {
 public:
  NetHandle() = default;
  explicit NetHandle(std::uint64_t id) : id_(id) {}
  void cancel() const;
  bool pending() const;  // started, and neither delivered nor cancelled
  explicit operator bool() const { return pending(); }
  std::uint64_t id() const { return id_; }

 private:
  std::uint64_t id_ = 0;
};

// Starts a request. A request that cannot start (no address, a bad file name, no data
// directory for a file) still completes, with is_error set, on the event thread.
NetHandle net_request(NetRequest request, NetCallback on_done);

// Drops every request and its callback (a new runtime, or the app closing).
void net_cancel_all();
std::size_t net_pending();

// Hands finished requests to the loop; the runtime calls it as it pumps or advances.
void net_deliver();

// For tests and headless runs: waits (in real time, at most `limit`) until every pending
// request has finished on the worker, then delivers them to the loop. False on time-out.
bool net_wait(std::chrono::milliseconds limit = std::chrono::seconds(30));

// Drops every request, ends the transfers in flight (a partial download is removed), joins
// the worker and cleans libcurl up; the next request starts them again. The runtime's stop
// calls it, so that nothing of the network is left for the static destructors (OpenSSL's
// clean-up at exit included).
void net_shutdown();
bool net_worker_running();

}  // namespace kavra::engine
