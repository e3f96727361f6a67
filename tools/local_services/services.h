// The local services: one HTTP server on 127.0.0.1 that plays every remote endpoint of the
// game from a data folder, so the online features can be tried and tested on one machine
// with no outside address. Layout of the folder:
//   resolver/<record>.json   resolver answers (GET /resolve?name=...), "{base}" standing
//                            for the server's address; a record "msg-..." without its own
//                            file falls back to msg.json
//   geo.txt                  the geographic lookup's answer (GET /geo)
//   pictures/<file>          the picture store (GET /pictures/<file>)
//   mail/                    reports received (POST /mail), one file each, in order
//   moderation/text.json, adult.json, compress.json, scaled.png
//                            text recognition, adult-content check, compression (with
//                            "{base}" as in the resolver's answers) and the scaled
//                            picture (POST /moderation/text, /adult, /compress, /scaled)
// Two test endpoints help the failure tests: /test/stall answers after a long wait, and
// /test/big?bytes=N answers N bytes.
//
// Hostile mode: any endpoint (a path prefix, "/" for all) can be made to answer as a broken
// network or a hostile server does. Every wait it makes ends when the server stops, and
// after a minute at most, so a test's server always stops by itself.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kavra::tools {

enum class Hostile {
  none,
  deep_json,           // 200 with [[[[...]]]] nested 100,000 deep
  html,                // 200 with a captive portal's page
  truncated_png,       // 200 with the first half of a real PNG
  huge_png,            // 200 with a real PNG of 4096 x 4096
  status_500,          // the usual answer, with status 500
  redirect_302,        // the usual answer, with status 302 and a Location elsewhere
  trickle,             // a byte every 100 ms, never done
  close_mid_transfer,  // half the announced length, then the connection closes
  never_answer,        // reads the request and says nothing
};

// The scenario names of the command line, as "deep-json", "html", "truncated-png",
// "huge-png", "500", "302", "trickle", "close", "silent"; nothing for another name.
std::optional<Hostile> hostile_from_name(std::string_view name);
std::vector<std::string> hostile_names();

class LocalServices {
 public:
  // Reports must carry the header `mail_header` with the value `mail_key`; others are
  // refused (403) and not stored.
  LocalServices(std::filesystem::path data_dir, std::string mail_header, std::string mail_key);
  ~LocalServices();
  LocalServices(const LocalServices&) = delete;
  LocalServices& operator=(const LocalServices&) = delete;

  // Serves HTTPS with a fresh self-signed certificate (no client can verify it), from the
  // next start() on; the tests show that the game refuses such a peer.
  void use_self_signed_tls();

  // Binds 127.0.0.1 on `port` (0: a free port) and serves on a thread of its own; the
  // port, or 0 when it could not bind.
  int start(int port = 0);
  void stop();
  std::string base_url() const;  // "http://127.0.0.1:<port>" (https with TLS)

  // The reports stored so far, oldest first.
  std::vector<std::string> mails() const;

  // Answers requests whose path starts with `path_prefix` the hostile way (the longest
  // prefix set wins); Hostile::none makes that prefix answer normally again.
  void set_hostile(const std::string& path_prefix, Hostile how);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kavra::tools
