// Requests against the local services: what arrives, what comes back, and the failures
// that must come back as failures, on the event thread and never after a cancellation.
#include "engine/net.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/scope.h"
#include "online/picture_download.h"
#include "tests/support/online_fixture.h"

namespace kavra::testing {
namespace {

using engine::NetRequest;
using engine::NetResponse;

// Runs requests through the engine to the local services; most tests use run(), while those about
// timing or cancellation call net_request themselves and decide when completions are delivered.
class NetTest : public OnlineTest {
 protected:
  // Runs one request to its end and gives its answer.
  NetResponse run(NetRequest request) {
    NetResponse got;
    bool called = false;
    // The callback writes to locals of this function by reference, so finish() has to deliver it
    // before run() returns.
    engine::net_request(std::move(request), [&](const NetResponse& r) {
      got = r;
      called = true;
    });
    finish();
    // A callback that never came would otherwise look like a default answer.
    EXPECT_TRUE(called);
    return got;
  }
  NetRequest get(const std::string& path) {
    NetRequest r;
    r.url = url(path);
    return r;
  }
};

TEST_F(NetTest, GetReturnsStatusAndBody) {
  NetResponse r = run(get("/resolve?name=picture-count"));
  EXPECT_FALSE(r.is_error);
  EXPECT_EQ(r.status, 200);
  // The count travels as a JSON string, hence the quotes around the 8.
  EXPECT_NE(r.body.find("\"data\":\"8\""), std::string::npos);
  // An answer with an error status is still an answer, not a transport failure.
  NetResponse missing = run(get("/resolve?name=nothing-here"));
  EXPECT_FALSE(missing.is_error);
  EXPECT_EQ(missing.status, 404);
}

TEST_F(NetTest, PostCarriesMethodHeadersAndBody) {
  NetRequest r = get("/mail");
  r.method = "POST";
  r.headers = {{setup_.mail_header, setup_.mail_key}, {"Content-Type", "application/json"}};
  r.body = R"({"hello":"Привет"})";
  EXPECT_EQ(run(r).status, 200);
  // Replacing the headers drops the right key. The single stored mail below shows that the refused
  // request left nothing behind.
  r.headers = {{setup_.mail_header, "wrong"}};
  EXPECT_EQ(run(r).status, 403);
  ASSERT_EQ(services_->mails().size(), 1u);
  EXPECT_EQ(services_->mails()[0], R"({"hello":"Привет"})");
}

TEST_F(NetTest, UploadsAFileOfTheDataDirectoryAsTheBody) {
  // The explicit length keeps the zero byte inside the data: without it the string would end after
  // four bytes. It counts the 15 bytes written out plus the literal's own closing zero.
  std::string bytes("\x89PNG\0\x01\x02 picture", 16);
  write_text(data_ / "avatar_1_2", bytes);
  NetRequest r = get("/mail");
  r.method = "POST";
  r.headers = {{setup_.mail_header, setup_.mail_key}};
  // The body is left unset, so the bytes that arrive can only come from the named file.
  r.upload_name = "avatar_1_2";
  EXPECT_EQ(run(r).status, 200);
  ASSERT_EQ(services_->mails().size(), 1u);
  EXPECT_EQ(services_->mails()[0], bytes);
}

TEST_F(NetTest, DownloadsIntoANamedFileOnlyOnSuccess) {
  NetRequest r = get("/pictures/p3.png");
  r.download_name = "p3.png";
  NetResponse ok = run(r);
  EXPECT_FALSE(ok.is_error);
  // The bytes went to the file, so the body in the answer stays empty.
  EXPECT_TRUE(ok.body.empty());
  EXPECT_EQ(read_text(data_ / "p3.png"), read_text(served_ / "pictures" / "p3.png"));

  NetRequest missing = get("/pictures/p99.png");
  missing.download_name = "p99.png";
  NetResponse failed = run(missing);
  // With a download name a 404 is an error, unlike the plain request in the first test, because
  // there is no file to hand over; the status is still reported.
  EXPECT_TRUE(failed.is_error);
  EXPECT_EQ(failed.status, 404);
  EXPECT_FALSE(fs::exists(data_ / "p99.png"));
  // No partial file is left behind either.
  for (const auto& entry : fs::directory_iterator(data_))
    EXPECT_EQ(entry.path().filename(), "p3.png");
}

TEST_F(NetTest, TheLocalServicesPlayModerationAndCompression) {
  write_text(data_ / "avatar_7_8", "picture bytes");
  // Each request made here uploads the same picture; only the path differs.
  auto post = [&](const std::string& path) {
    NetRequest r = get(path);
    r.method = "POST";
    r.upload_name = "avatar_7_8";
    r.headers = {{"Content-Type", "image/jpg"}};
    return r;
  };
  EXPECT_NE(run(post("/moderation/text")).body.find("ParsedText"), std::string::npos);
  EXPECT_NE(run(post("/moderation/adult")).body.find("\"Result\":false"), std::string::npos);
  std::string compressed = run(post("/moderation/compress")).body;
  // The compression answer names the address of the next step, and it must lead back to this same
  // local server.
  EXPECT_NE(compressed.find("\"url\":\"" + url("/moderation/scaled") + "\""), std::string::npos)
      << compressed;
  NetRequest scaled = post("/moderation/scaled");
  // The last step sends JSON instead of the picture, so the upload name set by post() is cleared
  // before the body is given.
  scaled.upload_name.clear();
  scaled.body = R"({"resize": {"method": "scale", "height": 350}})";
  scaled.download_name = "avatar_9_9";
  EXPECT_FALSE(run(scaled).is_error);
  // A PNG file starts with the byte 0x89, so the letters are at positions 1 to 3.
  EXPECT_EQ(read_text(data_ / "avatar_9_9").substr(1, 3), "PNG");
}

TEST_F(NetTest, TransportFailuresAreReportedAsSuch) {
  struct Case {
    const char* what;
    NetRequest request;
  };
  // The time-out of 200 ms keeps this case short, as the address is there to stall.
  NetRequest stall = get("/test/stall");
  stall.timeout_ms = 200;
  NetRequest big = get("/test/big?bytes=5000");
  big.max_bytes = 4096;
  // Copied after the limit was set, so it asks for the same 5000 bytes against a bound of 4096,
  // this time into a file.
  NetRequest big_file = big;
  big_file.download_name = "p1.png";
  NetRequest refused;  // nothing listens on port 1
  refused.url = "http://127.0.0.1:1/geo";
  // Left as constructed, so it has no URL at all.
  NetRequest no_address;
  NetRequest not_http = get("/geo");
  not_http.url = "file:///etc/hostname";
  NetRequest escaping = get("/pictures/p1.png");
  escaping.download_name = "../p1.png";
  NetRequest bad_header = get("/geo");
  // Sent as it stands, the line break would end this header and start a second one, X-Injected.
  bad_header.headers = {{"X-A", "1\r\nX-Injected: 2"}};
  for (auto& c : std::vector<Case>{{"time-out", stall},
                                   {"too large", big},
                                   {"too large into a file", big_file},
                                   {"connection refused", refused},
                                   {"no address", no_address},
                                   {"not http", not_http},
                                   {"file outside the data directory", escaping},
                                   {"line break in a header", bad_header}}) {
    NetResponse r = run(c.request);
    EXPECT_TRUE(r.is_error) << c.what;
    EXPECT_FALSE(r.error.empty()) << c.what;
  }
  // Two cases could have left a p1.png: the download that was too large, in the data directory,
  // and the name with "../", one level above it.
  EXPECT_FALSE(fs::exists(data_ / "p1.png"));
  EXPECT_FALSE(fs::exists(root_ / "p1.png"));
  // The limit is on the answer, not a guess: exactly the bound passes.
  NetRequest exact = get("/test/big?bytes=4096");
  exact.max_bytes = 4096;
  EXPECT_FALSE(run(exact).is_error);
}

TEST_F(NetTest, APeerWhoseCertificateCannotBeVerifiedIsRefused) {
  tools::LocalServices tls(served_, "", "");
  // TLS is chosen before start(), so the server never answers this test in plain HTTP.
  tls.use_self_signed_tls();
  ASSERT_NE(tls.start(), 0);
  NetRequest r;
  r.url = tls.base_url() + "/geo";
  NetResponse got = run(r);
  EXPECT_TRUE(got.is_error);
  // The error has to mention the certificate; a refused connection would also be an error, but
  // would prove nothing about verification.
  EXPECT_NE(got.error.find("certificate"), std::string::npos) << got.error;
  EXPECT_TRUE(got.body.empty());
}

TEST_F(NetTest, CompletionsRunOnTheEventThreadWhenTheLoopRuns) {
  std::thread::id ran_on;
  int calls = 0;
  engine::net_request(get("/geo"), [&](const NetResponse&) {
    ran_on = std::this_thread::get_id();
    ++calls;
  });
  // net_wait() lets the worker finish but runs no completion; advance() does that, on the thread
  // that calls it.
  ASSERT_TRUE(engine::net_wait());
  EXPECT_EQ(calls, 0);  // finished on the worker, not yet run
  engine::advance(0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ran_on, std::this_thread::get_id());
  EXPECT_EQ(engine::net_pending(), 0u);
}

TEST_F(NetTest, ACancelledRequestNeverCallsBack) {
  int calls = 0;
  // Cancelled while in flight.
  NetRequest stall = get("/test/stall");
  // The handle is kept so that the request can be cancelled later. All three cancelled requests
  // share one counter, which must stay at zero.
  auto stalled = engine::net_request(stall, [&](const NetResponse&) { ++calls; });
  EXPECT_TRUE(stalled.pending());
  stalled.cancel();
  EXPECT_FALSE(stalled.pending());
  // Cancelled after it finished but before its completion ran.
  NetRequest pic = get("/pictures/p2.png");
  pic.download_name = "p2.png";
  auto done = engine::net_request(pic, [&](const NetResponse&) { ++calls; });
  // The wait puts the request exactly between its two stages: the file has landed, but the
  // completion still waits for advance().
  ASSERT_TRUE(engine::net_wait());
  done.cancel();
  engine::advance(0);
  EXPECT_EQ(calls, 0);
  done.cancel();  // harmless twice
  // A cancelled download leaves no file (the finished one had already landed).
  NetRequest slow = get("/test/stall");
  slow.download_name = "p5.png";
  // Cancelled through the temporary handle at once, so this covers a request that has hardly
  // begun.
  engine::net_request(slow, [&](const NetResponse&) { ++calls; }).cancel();
  finish();
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(fs::exists(data_ / "p5.png"));
}

TEST_F(NetTest, AnOwnerClosedWhileItsRequestIsInFlightGetsNoCallback) {
  struct Screen {
    int answers = 0;
    engine::Scope scope;
  };
  // This counter lives outside the Screen because it is read after that Screen is destroyed.
  int closed_screen_answers = 0;
  auto open = std::make_unique<Screen>();
  auto closing = std::make_unique<Screen>();
  // The callback holds a raw pointer to the Screen. That works because the guard belongs to the
  // Screen's own scope and does not call it once the scope is gone.
  engine::net_request(get("/geo"),
                      open->scope.guard([s = open.get()](const NetResponse&) { ++s->answers; }));
  engine::net_request(get("/geo"),
                      closing->scope.guard([&](const NetResponse&) { ++closed_screen_answers; }));
  // Destroyed before finish(), thus before any completion could run on this thread.
  closing.reset();
  finish();
  EXPECT_EQ(open->answers, 1);
  EXPECT_EQ(closed_screen_answers, 0);
}

TEST_F(NetTest, ANewRuntimeDropsTheRequestsOfTheOldOne) {
  int calls = 0;
  engine::net_request(get("/geo"), [&](const NetResponse&) { ++calls; });
  engine::RuntimeOptions o;
  o.data_dir = data_;
  // The second start happens while the request is still undelivered; finish() then gives a stray
  // completion its chance to show up.
  engine::runtime_start(o);
  finish();
  EXPECT_EQ(calls, 0);
}

// Quitting the app stops the runtime while a request and a picture download are on the
// wire: both end at once with no callback and no file (not even a partial one), the worker
// is joined and libcurl cleaned up before any static destructor, and a new run starts the
// network again.
TEST_F(NetTest, QuittingMidRequestAndMidPictureDownloadEndsBothAndLeavesNoFile) {
  int calls = 0;
  engine::net_request(get("/test/stall"), [&](const NetResponse&) { ++calls; });
  // Pointing URL_BK at the stalling address makes the picture download hang too, so the stop
  // catches it halfway.
  engine::pref_set("URL_BK", url("/test/stall?picture="));
  dll::skachat_kartinku(5, [&](bool) { ++calls; });
  auto part_file_there = [&] {
    for (const auto& entry : fs::directory_iterator(data_))
      if (entry.path().extension() == ".part") return true;
    return false;
  };
  // Up to 2500 waits of 2 ms give the download at least five seconds to create its partial file.
  // Stopping earlier could pass without any file ever having existed.
  for (int i = 0; i < 2500 && !part_file_there(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_TRUE(part_file_there()) << "the download is on its way";
  ASSERT_TRUE(engine::net_worker_running());

  engine::runtime_stop();
  EXPECT_FALSE(engine::net_worker_running());
  EXPECT_EQ(engine::net_pending(), 0u);
  EXPECT_FALSE(part_file_there());
  EXPECT_FALSE(fs::exists(data_ / "p5.png"));

  engine::RuntimeOptions o = asset_runtime_options();
  o.virtual_clock = true;
  o.data_dir = data_;
  engine::runtime_start(o);
  EXPECT_EQ(run(get("/geo")).status, 200) << "a new run's request";
  // Checked last, after the new run has delivered its own completion, so a callback surviving from
  // the old run would have been counted.
  EXPECT_EQ(calls, 0);
}

#ifndef NDEBUG
TEST_F(NetTest, RequestsAndTheirCompletionsBelongToTheEventThread) {
  // The "threadsafe" style runs the death test in a freshly started process, which matters because
  // a network worker may be running in this one.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The thread is joined at once; the assertion is expected to end the process before the join
  // returns.
  auto elsewhere = [](auto fn) { std::thread(fn).join(); };
  EXPECT_DEATH(elsewhere([] { engine::net_deliver(); }), "on_event_thread");
  EXPECT_DEATH(elsewhere([this] { engine::net_request(get("/geo"), {}); }), "on_event_thread");
}
#endif

}  // namespace
}  // namespace kavra::testing
