// The desktop portal's file chooser against a stand-in portal on a private session bus: the
// picker's title and filter go out, the chosen file's address comes back as a path, and a
// cancelled pick closes the request.
#include "engine/sdl/portal.h"

#include <dbus/dbus.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/photo_picker.h"
#include "engine/runtime.h"
#include "tests/support/headless.h"

namespace kavra::engine::sdl {
namespace {

// Tests the desktop file chooser from address parsing up to a full exchange over D-Bus. The suite
// starts its own bus daemon and points the environment at it; each test then runs a FakePortal,
// whose thread owns the portal's name and answers calls while the test thread advances the engine.
// The two threads share only the atomic flags and the title under its mutex. The bus address must
// be set before the bus library first connects.
TEST(FileUri, LocalPathsOnly) {
  EXPECT_EQ(path_of_file_uri("file:///home/a/My%20Photo.png"),
            std::filesystem::path("/home/a/My Photo.png"));
  // The characters after the percent sign are not hex digits, so the text is kept as it stands.
  EXPECT_EQ(path_of_file_uri("file:///x%zz"), std::filesystem::path("/x%zz"));
  EXPECT_FALSE(path_of_file_uri("file://otherhost/x.png"));
  EXPECT_FALSE(path_of_file_uri("https://example.org/x.png"));
}

// A portal that answers OpenFile with the request path and, unless told to stay silent,
// the Response signal choosing one file.
struct FakePortal {
  DBusConnection* bus = nullptr;
  std::thread thread;
  // Atomic because the test thread sets stop and silent while serve() is already running, and
  // reads closed while serve() may be setting it.
  std::atomic<bool> stop{false}, silent{false}, closed{false};
  std::mutex m;
  std::string title;

  // Returns false if there is no bus or if the name already has an owner. The thread starts last,
  // so it finds the connection ready and the name claimed.
  bool start() {
    DBusError err;
    dbus_error_init(&err);
    bus = dbus_bus_get_private(DBUS_BUS_SESSION, &err);
    if (!bus) return false;
    // By default libdbus ends the whole process when a bus connection drops; this keeps the tests
    // alive if the daemon goes away.
    dbus_connection_set_exit_on_disconnect(bus, FALSE);
    if (dbus_bus_request_name(bus, "org.freedesktop.portal.Desktop", 0, &err) !=
        DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER)
      return false;
    thread = std::thread([this] { serve(); });
    return true;
  }
  // The thread is joined before the connection is closed, because serve() uses it until then. It
  // also copes with a start() that failed early, when there may be no thread or no bus.
  void end() {
    stop = true;
    if (thread.joinable()) thread.join();
    if (bus) {
      // A private connection must be closed explicitly before its last reference is dropped.
      dbus_connection_close(bus);
      dbus_connection_unref(bus);
    }
  }
  void serve() {
    while (!stop) {
      // Waits at most 20 ms for traffic, so a change of stop is noticed soon.
      dbus_connection_read_write(bus, 20);
      while (DBusMessage* msg = dbus_connection_pop_message(bus)) {
        if (dbus_message_is_method_call(msg, "org.freedesktop.portal.FileChooser", "OpenFile"))
          open_file(msg);
        else if (dbus_message_is_method_call(msg, "org.freedesktop.portal.Request", "Close"))
          closed = true;
        dbus_message_unref(msg);
      }
    }
  }
  // Reads the arguments in the order of the call: parent window, title, then a dictionary of
  // options, of which only handle_token is used. The strings point into the message, so the title
  // and token are copied.
  void open_file(DBusMessage* call) {
    DBusMessageIter args, dict;
    const char* parent = nullptr;
    const char* t = nullptr;
    std::string token;
    dbus_message_iter_init(call, &args);
    dbus_message_iter_get_basic(&args, &parent);
    dbus_message_iter_next(&args);
    dbus_message_iter_get_basic(&args, &t);
    {
      std::lock_guard lock(m);
      title = t ? t : "";
    }
    dbus_message_iter_next(&args);
    for (dbus_message_iter_recurse(&args, &dict);
         dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY;
         dbus_message_iter_next(&dict)) {
      DBusMessageIter entry, variant;
      dbus_message_iter_recurse(&dict, &entry);
      const char* key = nullptr;
      dbus_message_iter_get_basic(&entry, &key);
      dbus_message_iter_next(&entry);
      dbus_message_iter_recurse(&entry, &variant);
      if (std::string(key) == "handle_token") {
        const char* v = nullptr;
        dbus_message_iter_get_basic(&variant, &v);
        token = v;
      }
    }
    // The request path is built from the caller's bus name and token. A sender of :1.42 loses its
    // colon and becomes 1_42, so token t7 gives a path ending in /1_42/t7.
    std::string sender = dbus_message_get_sender(call) + 1;
    for (char& c : sender)
      if (c == '.') c = '_';
    std::string path = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
    DBusMessage* reply = dbus_message_new_method_return(call);
    const char* p = path.c_str();
    dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &p, DBUS_TYPE_INVALID);
    dbus_connection_send(bus, reply, nullptr);
    dbus_message_unref(reply);
    // The reply is queued before the signal, so the caller gets the request path first. When
    // silent, the request stays open and can still be closed.
    if (!silent) respond(path);
    dbus_connection_flush(bus);
  }
  // Sends a response code of 0, which means success, and a dictionary whose uris entry is an array
  // with one address. Containers are closed innermost first, as libdbus requires.
  void respond(const std::string& path) {
    DBusMessage* sig =
        dbus_message_new_signal(path.c_str(), "org.freedesktop.portal.Request", "Response");
    DBusMessageIter args, dict, entry, variant, uris;
    dbus_uint32_t ok = 0;
    const char* key = "uris";
    const char* uri = "file:///tmp/Holiday%20photo.jpg";
    dbus_message_iter_init_append(sig, &args);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &ok);
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &dict);
    dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "as", &variant);
    dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "s", &uris);
    dbus_message_iter_append_basic(&uris, DBUS_TYPE_STRING, &uri);
    dbus_message_iter_close_container(&variant, &uris);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(&dict, &entry);
    dbus_message_iter_close_container(&args, &dict);
    dbus_connection_send(bus, sig, nullptr);
    dbus_message_unref(sig);
  }
};

class PortalTest : public kavra::testing::HeadlessTest {
 protected:
  // A session bus of our own for the suite, so no desktop's portal answers (the bus library
  // keeps the first session address it reads).
  static void SetUpTestSuite() {
    // With --fork the daemon goes to the background, so pclose() returns while the bus lives on.
    // The address is read first and the process id second.
    FILE* out =
        popen("dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1", "r");
    if (!out) return;
    char address[512] = {}, pid[32] = {};
    bool read = fgets(address, sizeof address, out) && fgets(pid, sizeof pid, out);
    pclose(out);
    if (!read) return;
    address[strcspn(address, "\n")] = 0;
    daemon_ = static_cast<pid_t>(std::atoi(pid));
    if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) old_address_ = old;
    setenv("DBUS_SESSION_BUS_ADDRESS", address, 1);
  }
  static void TearDownTestSuite() {
    if (daemon_ > 0) kill(daemon_, SIGTERM);
    if (old_address_.empty())
      unsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
      setenv("DBUS_SESSION_BUS_ADDRESS", old_address_.c_str(), 1);
    dbus_shutdown();
  }
  // If the daemon did not start, daemon_ is still -1 and each test fails here instead of reaching
  // some other bus.
  void SetUp() override {
    HeadlessTest::SetUp();
    ASSERT_GT(daemon_, 0);
    ASSERT_TRUE(portal_.start());
  }
  // GoogleTest runs this even after a failed SetUp(). The pick and the chooser are withdrawn while
  // the fake portal is still there to receive messages.
  void TearDown() override {
    cancel_photo_pick();
    withdraw_portal_chooser();
    portal_.end();
    set_chooser(Chooser::in_engine);
    HeadlessTest::TearDown();
  }
  // Gives up quietly after 300 rounds, about three seconds of real time, so callers must check the
  // result themselves. The sleep gives the portal's thread time to work, and advance() lets the
  // engine run.
  void wait_until(const std::function<bool()>& done) {
    for (int i = 0; i < 300 && !done(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      advance(100);
    }
  }

  FakePortal portal_;
  static inline pid_t daemon_ = -1;
  static inline std::string old_address_;
};

TEST_F(PortalTest, ThePortalsChoiceComesBackAsAPath) {
  ASSERT_TRUE(offer_portal_chooser());
  set_chooser(Chooser::desktop);
  std::optional<std::filesystem::path> got;
  int answers = 0;
  pick_photo({"Choose a picture", "Cancel", ""}, [&](std::optional<std::filesystem::path> p) {
    got = p;
    ++answers;
  });
  EXPECT_FALSE(photo_list_object());
  wait_until([&] { return answers > 0; });
  // Counting the calls shows that the answer arrives once, which the path alone would not.
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(got, std::filesystem::path("/tmp/Holiday photo.jpg"));
  std::lock_guard lock(portal_.m);
  EXPECT_EQ(portal_.title, "Choose a picture");
}

TEST_F(PortalTest, ACancelledPickClosesTheRequest) {
  // Set before the pick, so that no choice can arrive before the cancel.
  portal_.silent = true;
  ASSERT_TRUE(offer_portal_chooser());
  set_chooser(Chooser::desktop);
  int answers = 0;
  pick_photo({}, [&](std::optional<std::filesystem::path>) { ++answers; });
  for (int i = 0; i < 20; ++i) {  // a while: the portal stays silent
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    advance(100);
  }
  cancel_photo_pick();
  wait_until([&] { return portal_.closed.load(); });
  EXPECT_TRUE(portal_.closed);
  // Cancelling must not call the callback, not even with an empty path.
  EXPECT_EQ(answers, 0);
}

}  // namespace
}  // namespace kavra::engine::sdl
