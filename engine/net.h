// HTTP(S) requests for the online features. Transfers run on one worker thread (libcurl's
// multi interface); every completion is delivered on the event thread, through the loop,
// and a cancelled request never calls back. Nothing here waits: a request returns at once.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/picture_check.h"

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
  // only when the whole answer arrived with a success status (and, for a picture, decodes
  // whole within its bounds); until then it is written under another name, so a broken
  // download never leaves a partial file nor replaces a good one.
  std::string download_name;
  // Set for a download that must be a picture of these bounds to be kept.
  std::optional<PictureBounds> picture;
  std::size_t max_bytes = kNetDefaultMaxBytes;  // a larger answer is a failure
  std::int64_t timeout_ms = kNetDefaultTimeoutMs;
};

// Why a request failed. An answer whose status is not 2xx is a failure like any other:
// an error page or a captive portal's redirect is no answer to what was asked.
enum class NetFailure {
  none,
  not_started,  // no address, a bad header or a bad file name
  dns,
  connect,
  tls,
  timeout,
  status,
  too_large,
  broken,       // the connection ended before the whole answer
  not_picture,  // a picture download that is not a whole picture within its bounds
  file,         // a file could not be read or written
};

struct NetResponse {
  bool is_error = false;  // failure is not none
  NetFailure failure = NetFailure::none;
  // The reason in a few words (the library's generic text, or ours), never the address,
  // which may carry an access key.
  std::string error;
  long status = 0;   // the HTTP status when an answer came
  std::string body;  // empty for a download into a file, and for every failure
};

// The log's words for a failure ("тайм-аут", "статус 500"): every failed request is
// logged once, as it is delivered, with these words and the address's host only.
std::string net_failure_text(const NetResponse& response);
// The host of an address: no scheme, user, port, path or query.
std::string url_host(std::string_view url);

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

// Removes what downloads cut short by a killed process left in the data directory (their
// temporary files); start-up calls it before any request.
void net_remove_partial_downloads();

// For tests of slow and silent servers: no request waits longer than `ms` (0: no cap).
void net_cap_timeouts_for_test(std::int64_t ms);

}  // namespace kavra::engine
