/*
 * Runs an HTTP or HTTPS server on the loopback address that answers from files in a data folder
 * and can swap or alter those answers to imitate a failing network. start() builds a fresh server,
 * registers the routes and listens on one thread; stop() raises a flag that waiting handlers poll,
 * then joins that thread. A request meets the pre-routing handler (CORS, answers that replace the
 * route's), then its route, then the post-routing handler that may change the status. The hostile
 * map and the mail count are shared with the caller's thread, under separate mutexes.
 */
#include "tools/local_services/services.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>

#include "tools/local_services/config.h"

namespace kavra::tools {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBigAnswerLimit = 64u << 20;
constexpr auto kStallFor = std::chrono::seconds(5);

// Hostile mode's sizes and paces.
constexpr std::size_t kDeepNesting = 100000;
constexpr int kHugeSide = 4096;
constexpr auto kHostileWaitLimit = std::chrono::seconds(60);
constexpr auto kTricklePause = std::chrono::milliseconds(100);
constexpr const char* kElsewhere = "http://127.0.0.1:1/portal";
constexpr const char* kPortalPage =
    "<!DOCTYPE html><html><head><title>Sign in to the network</title></head><body>"
    "<form action=\"/login\" method=\"post\"><input name=\"room\"><button>Connect</button>"
    "</form></body></html>";

// The size is written out: a tenth entry needs it raised to compile, and a size above the entry
// count leaves null names for hostile_from_name() to compare.
constexpr std::array<std::pair<const char*, Hostile>, 9> kHostileNames{{
    {"deep-json", Hostile::deep_json},
    {"html", Hostile::html},
    {"truncated-png", Hostile::truncated_png},
    {"huge-png", Hostile::huge_png},
    {"500", Hostile::status_500},
    {"302", Hostile::redirect_302},
    {"trickle", Hostile::trickle},
    {"close", Hostile::close_mid_transfer},
    {"silent", Hostile::never_answer},
}};

// The static outlives the handler, which the close_mid_transfer provider needs: it reads this
// string after its handler has returned.
const std::string& whole_png() {
  static const std::string png = sample_png(200, 60, 60);
  return png;
}

// Made once: a 4096 x 4096 picture takes a moment to compress.
const std::string& huge_png() {
  static const std::string png = sample_png(60, 60, 200, kHugeSide);
  return png;
}

std::optional<std::string> read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Names taken from a request: letters, digits, '.', '-' and '_', not starting with '.',
// so no request can reach outside the data folder.
bool safe_name(const std::string& name) {
  if (name.empty() || name.size() > 200 || name[0] == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
  });
}

// An origin of a page served on this machine: http://127.0.0.1, localhost or [::1], any port.
bool loopback_origin(const std::string& origin) {
  for (const char* host : {"http://127.0.0.1", "http://localhost", "http://[::1]"}) {
    std::string h = host;
    if (origin == h) return true;
    if (origin.rfind(h + ":", 0) != 0) continue;
    std::string port = origin.substr(h.size() + 1);
    return !port.empty() && port.size() <= 5 &&
           port.find_first_not_of("0123456789") == std::string::npos;
  }
  return false;
}

}  // namespace

std::optional<Hostile> hostile_from_name(std::string_view name) {
  for (const auto& [text, how] : kHostileNames)
    if (name == text) return how;
  return std::nullopt;
}

std::vector<std::string> hostile_names() {
  std::vector<std::string> out;
  for (const auto& entry : kHostileNames) out.emplace_back(entry.first);
  return out;
}

struct LocalServices::Impl {
  fs::path dir;
  std::string mail_header, mail_key;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread;
  // Stays 0 until a bind succeeds and survives stop(), so base_url() and a later start(0) keep the
  // same address.
  int port = 0;
  std::atomic<bool> stopping{false};
  mutable std::mutex mail_mutex;
  int mail_count = 0;
  mutable std::mutex hostile_mutex;
  std::map<std::string, Hostile> hostile;

  Hostile hostile_for(const std::string& path) const {
    std::lock_guard lock(hostile_mutex);
    Hostile how = Hostile::none;
    std::size_t longest = 0;
    for (const auto& [prefix, h] : hostile) {
      // With "/" set to html and "/pictures/" to 500, "/pictures/a.png" matches both and takes
      // 500, as 10 characters beat 1. The >= lets an empty prefix, length 0, count as a match.
      if (path.rfind(prefix, 0) == 0 && prefix.size() >= longest) {
        longest = prefix.size();
        how = h;
      }
    }
    return how;
  }

  // Waits a pause; false once the server stops or the wait limit has passed.
  bool pause(std::chrono::steady_clock::time_point until,
             std::chrono::milliseconds step = std::chrono::milliseconds(20)) const {
    // Sleeps before it checks, so a stop is noticed up to one step late: about 20 ms by default,
    // 100 ms in a trickle.
    std::this_thread::sleep_for(step);
    return !stopping && std::chrono::steady_clock::now() < until;
  }

  // Answers that take the place of the endpoint's own; the rest leave it to the route.
  httplib::Server::HandlerResponse answer_hostile(const httplib::Request& req,
                                                  httplib::Response& res) {
    using Handled = httplib::Server::HandlerResponse;
    auto until = std::chrono::steady_clock::now() + kHostileWaitLimit;
    switch (hostile_for(req.path)) {
      case Hostile::none:
      case Hostile::status_500:
      case Hostile::redirect_302:
        return Handled::Unhandled;
      case Hostile::deep_json:
        res.set_content(std::string(kDeepNesting, '[') + std::string(kDeepNesting, ']'),
                        "application/json");
        break;
      case Hostile::html:
        res.set_content(kPortalPage, "text/html");
        break;
      case Hostile::truncated_png:
        // The announced length is that of the cut body, so the transfer succeeds and the damage
        // shows when the picture is decoded.
        res.set_content(whole_png().substr(0, whole_png().size() / 2), "image/png");
        break;
      case Hostile::huge_png:
        res.set_content(huge_png(), "image/png");
        break;
      case Hostile::trickle:
        // httplib calls the provider after this function has returned, hence the copy of the
        // deadline. Each call waits 100 ms and sends one byte, so about 600 bytes go out before
        // done() ends the answer at the 60 s limit.
        res.set_chunked_content_provider("image/png",
                                         [this, until](std::size_t, httplib::DataSink& sink) {
                                           if (!pause(until, kTricklePause)) {
                                             sink.done();
                                             return true;
                                           }
                                           return sink.write("x", 1);
                                         });
        break;
      case Hostile::close_mid_transfer:
        // The full length is announced but the first call writes half. With 1000 bytes, httplib
        // asks again at offset 500, and the false returned there makes it drop the connection.
        res.set_content_provider(whole_png().size(), "image/png",
                                 [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                   return offset == 0 &&
                                          sink.write(whole_png().data(), whole_png().size() / 2);
                                 });
        break;
      case Hostile::never_answer:
        // Holds a worker thread of the server, so the loop has to end for stop() to finish its
        // join.
        while (pause(until)) {
        }
        res.status = 503;
        break;
    }
    return Handled::Handled;
  }

  // Statuses put on the endpoint's own answer, body and all.
  void restatus_hostile(const httplib::Request& req, httplib::Response& res) const {
    Hostile how = hostile_for(req.path);
    if (how == Hostile::status_500) {
      res.status = 500;
    } else if (how == Hostile::redirect_302) {
      res.status = 302;
      res.set_header("Location", kElsewhere);
    }
  }

  void serve_file(httplib::Response& res, const fs::path& p, const char* type) {
    if (auto body = read_file(p)) {
      res.set_content(*body, type);
    } else {
      res.status = 404;
    }
  }

  bool tls = false;

  void make_server() {
    if (!tls) {
      server_ = std::make_unique<httplib::Server>();
      return;
    }
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer equal to subject, signed with its own key, makes it self-signed. Signing comes last
    // because the signature covers the fields set above.
    X509_set_issuer_name(cert, name);
    X509_sign(cert, key, EVP_sha256());
    server_ = std::make_unique<httplib::SSLServer>(cert, key);  // takes its own references
    X509_free(cert);
    EVP_PKEY_free(key);
  }

  // A JSON answer whose "{base}" stands for this server's address, so answers that name
  // the server stay true whatever port it listens on.
  void serve_with_base(httplib::Response& res, const fs::path& p) {
    auto body = read_file(p);
    if (!body) {
      res.status = 404;
      return;
    }
    std::string base = (tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port);
    for (auto at = body->find("{base}"); at != std::string::npos; at = body->find("{base}", at))
      body->replace(at, 6, base);
    res.set_content(*body, "application/json");
  }

  void routes() {
    make_server();
    httplib::Server& server = *server_;
    // One request per connection: a stop then never waits out a client's idle connection.
    server.set_keep_alive_max_count(1);
    // The browser build asks from its own page's origin: a page served on this machine
    // may read the answers (CORS), and its pre-flight questions are answered here; then a
    // hostile mode may answer in place of the route.
    server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
      std::string origin = req.get_header_value("Origin");
      if (loopback_origin(origin)) {
        // Set before a hostile answer is chosen, so a page can read the broken answers too. Vary
        // keeps a cache from reusing the answer for another origin.
        res.set_header("Access-Control-Allow-Origin", origin);
        res.set_header("Vary", "Origin");
        // Answered before answer_hostile() is asked, so a mode that replaces the answer meets the
        // real request, not the pre-flight.
        if (req.method == "OPTIONS") {
          res.set_header("Access-Control-Allow-Methods", "GET, POST");
          std::string asked = req.get_header_value("Access-Control-Request-Headers");
          if (asked.size() < 1024 && asked.find_first_of("\r\n") == std::string::npos)
            res.set_header("Access-Control-Allow-Headers", asked);
          res.set_header("Access-Control-Max-Age", "600");
          res.status = 204;
          return httplib::Server::HandlerResponse::Handled;
        }
      }
      return answer_hostile(req, res);
    });
    server.set_post_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
      restatus_hostile(req, res);
    });
    server.Get("/resolve", [this](const httplib::Request& req, httplib::Response& res) {
      std::string name = req.get_param_value("name");
      if (!safe_name(name)) {
        res.status = 400;
        return;
      }
      fs::path p = dir / "resolver" / (name + ".json");
      if (!fs::exists(p) && name.rfind("msg-", 0) == 0) p = dir / "resolver" / "msg.json";
      if (!fs::exists(p)) {
        res.status = 404;
        res.set_content(R"({"Status":3})", "application/json");
        return;
      }
      serve_with_base(res, p);
    });
    server.Get("/geo", [this](const httplib::Request&, httplib::Response& res) {
      serve_file(res, dir / "geo.txt", "application/json");
    });
    server.Get(R"(/pictures/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
      std::string name = req.matches[1];
      if (!safe_name(name)) {
        res.status = 400;
        return;
      }
      serve_file(res, dir / "pictures" / name, "image/png");
    });
    server.Post("/mail", [this](const httplib::Request& req, httplib::Response& res) {
      // Without the empty-key test, a request lacking the header would compare equal to an empty
      // key and be accepted.
      if (req.get_header_value(mail_header.c_str()) != mail_key || mail_key.empty()) {
        res.status = 403;
        return;
      }
      // Held over both numbering and writing: two reports at once get different numbers, and
      // mails() cannot read a file half written.
      std::lock_guard lock(mail_mutex);
      fs::create_directories(dir / "mail");
      char name[32];
      // The count is raised first, so the first report is 000001.json; mails() rebuilds the names
      // from the same format, so change both together.
      std::snprintf(name, sizeof name, "%06d.json", ++mail_count);
      std::ofstream(dir / "mail" / name, std::ios::binary) << req.body;
      res.set_content(R"({"ok":true})", "application/json");
    });
    for (const char* service : {"text", "adult"}) {
      server.Post(std::string("/moderation/") + service, [this, service](const httplib::Request&,
                                                                         httplib::Response& res) {
        serve_file(res, dir / "moderation" / (std::string(service) + ".json"), "application/json");
      });
    }
    server.Post("/moderation/compress", [this](const httplib::Request&, httplib::Response& res) {
      serve_with_base(res, dir / "moderation" / "compress.json");
    });
    server.Post("/moderation/scaled", [this](const httplib::Request&, httplib::Response& res) {
      serve_file(res, dir / "moderation" / "scaled.png", "image/png");
    });
    server.Get("/test/stall", [this](const httplib::Request&, httplib::Response& res) {
      auto until = std::chrono::steady_clock::now() + kStallFor;
      // Short sleeps rather than one of 5 seconds, so that stop() need not wait out the stall.
      while (!stopping && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      res.set_content("late", "text/plain");
    });
    server.Get("/test/big", [](const httplib::Request& req, httplib::Response& res) {
      std::string text = req.get_param_value("bytes");
      std::size_t n = 0;
      // from_chars leaves n at 0 when the text does not start with a digit or the number
      // overflows: "10x" gives 10 bytes, "abc" or "-5" an empty answer.
      std::from_chars(text.data(), text.data() + text.size(), n);
      res.set_content(std::string(std::min(n, kBigAnswerLimit), 'x'), "application/octet-stream");
    });
  }
};

LocalServices::LocalServices(fs::path data_dir, std::string mail_header, std::string mail_key)
    : impl_(std::make_unique<Impl>()) {
  impl_->dir = std::move(data_dir);
  impl_->mail_header = std::move(mail_header);
  impl_->mail_key = std::move(mail_key);
}

LocalServices::~LocalServices() {
  // A std::thread destroyed while joinable ends the program, and the handlers use Impl, so the
  // thread is joined before impl_ goes.
  stop();
}

int LocalServices::start(int port) {
  if (impl_->thread.joinable()) return impl_->port;
  // Started again after a stop, it comes back on its old port, where the game looks.
  if (port == 0) port = impl_->port;
  impl_->routes();
  impl_->stopping = false;
  httplib::Server& server = *impl_->server_;
  int bound = port == 0 ? server.bind_to_any_port("127.0.0.1")
                        : (server.bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound <= 0) return 0;
  impl_->port = bound;
  impl_->thread = std::thread([&server] { server.listen_after_bind(); });
  // Waits up to about 5 seconds for the server to run: httplib's stop() acts on a running server,
  // so a stop() right after an early return could leave the join waiting.
  for (int i = 0; i < 5000 && !server.is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return bound;
}

void LocalServices::stop() {
  if (!impl_->thread.joinable()) return;
  // The flag goes up first so that waiting handlers return; the listening thread ends after its
  // workers do, and the join needs that.
  impl_->stopping = true;
  impl_->server_->stop();
  impl_->thread.join();
}

void LocalServices::use_self_signed_tls() {
  impl_->tls = true;
}

std::string LocalServices::base_url() const {
  return (impl_->tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(impl_->port);
}

void LocalServices::set_hostile(const std::string& path_prefix, Hostile how) {
  // Done outside the lock, since requests need that lock in hostile_for() and would wait for the
  // compression.
  if (how == Hostile::huge_png) huge_png();  // made now, so that no answer waits for it
  std::lock_guard lock(impl_->hostile_mutex);
  // Erasing hands the path back to a shorter prefix: with "/" set to html, clearing "/geo" leaves
  // it answering html.
  if (how == Hostile::none)
    impl_->hostile.erase(path_prefix);
  else
    impl_->hostile[path_prefix] = how;
}

std::vector<std::string> LocalServices::mails() const {
  std::lock_guard lock(impl_->mail_mutex);
  std::vector<std::string> out;
  for (int i = 1; i <= impl_->mail_count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%06d.json", i);
    // An unreadable file gives an empty string, so entry i - 1 still belongs to report i.
    out.push_back(read_file(impl_->dir / "mail" / name).value_or(""));
  }
  return out;
}

}  // namespace kavra::tools
