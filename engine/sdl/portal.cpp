// The desktop portal's file chooser over the session bus, as the photo picker's system
// chooser: OpenFile with a filter for PNG and JPEG, then the Response signal of its request
// object, read by a timer on the event thread so nothing blocks.
#include "engine/sdl/portal.h"

#include <dbus/dbus.h>

#include <cstdint>
#include <optional>
#include <string>

#include "engine/log.h"
#include "engine/photo_picker.h"
#include "engine/timer.h"

namespace kavra::engine::sdl {

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr std::int64_t kReadEveryMs = 100;

// A null bus means the chooser is not on offer; an empty request means no answer is awaited. The
// reader runs from a sent OpenFile until its answer arrives or the chooser is closed.
struct Portal {
  DBusConnection* bus = nullptr;
  std::string request;  // the open request's object path
  Timer reader;
};
Portal g_portal;

// The request object's path the portal will use for our token.
std::string request_path(const std::string& token) {
  // A unique name of ":1.42" becomes "1_42", so the first token gives
  // /org/freedesktop/portal/desktop/request/1_42/kavra1.
  std::string sender = dbus_bus_get_unique_name(g_portal.bus);
  if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
  for (char& c : sender)
    if (c == '.') c = '_';
  return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

// Appends one key and variant to an open a{sv} array. The callback must write exactly what the
// signature declares, and each container is closed before the one around it, as libdbus requires.
void add_entry(DBusMessageIter* dict, const char* key, const char* signature,
               void (*value)(DBusMessageIter*, const void*), const void* arg) {
  DBusMessageIter entry, variant;
  dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant);
  value(&variant, arg);
  dbus_message_iter_close_container(&entry, &variant);
  dbus_message_iter_close_container(dict, &entry);
}

// Here s is the address of a char pointer, not the text itself, because libdbus takes basic values
// by address.
void append_string(DBusMessageIter* it, const void* s) {
  dbus_message_iter_append_basic(it, DBUS_TYPE_STRING, s);
}

// a(sa(us)): one filter "Pictures" of the two MIME types.
void append_filters(DBusMessageIter* it, const void*) {
  DBusMessageIter filters, filter, types, type;
  const char* name = "Pictures";
  // An array is opened with the signature of its elements; a struct takes none, since its fields
  // define it.
  dbus_message_iter_open_container(it, DBUS_TYPE_ARRAY, "(sa(us))", &filters);
  dbus_message_iter_open_container(&filters, DBUS_TYPE_STRUCT, nullptr, &filter);
  dbus_message_iter_append_basic(&filter, DBUS_TYPE_STRING, &name);
  dbus_message_iter_open_container(&filter, DBUS_TYPE_ARRAY, "(us)", &types);
  for (const char* mime : {"image/png", "image/jpeg"}) {
    dbus_uint32_t kind = 1;  // a MIME type, not a glob
    dbus_message_iter_open_container(&types, DBUS_TYPE_STRUCT, nullptr, &type);
    dbus_message_iter_append_basic(&type, DBUS_TYPE_UINT32, &kind);
    dbus_message_iter_append_basic(&type, DBUS_TYPE_STRING, &mime);
    dbus_message_iter_close_container(&types, &type);
  }
  dbus_message_iter_close_container(&filter, &types);
  dbus_message_iter_close_container(&filters, &filter);
  dbus_message_iter_close_container(it, &filters);
}

int from_hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::filesystem::path> path_of_file_uri(const std::string& uri) {
  const std::string prefix = "file://";
  if (uri.rfind(prefix, 0) != 0) return std::nullopt;
  std::string out;
  for (std::size_t i = prefix.size(); i < uri.size(); ++i) {
    // A percent sign without two hex digits after it is kept as an ordinary character.
    if (uri[i] == '%' && i + 2 < uri.size() && from_hex(uri[i + 1]) >= 0 &&
        from_hex(uri[i + 2]) >= 0) {
      // %D0 gives 13 * 16 + 0 = 208, one byte; a UTF-8 letter is put together from several such
      // escapes.
      out += static_cast<char>(from_hex(uri[i + 1]) * 16 + from_hex(uri[i + 2]));
      i += 2;
    } else {
      out += uri[i];
    }
  }
  if (out.empty() || out[0] != '/') return std::nullopt;  // another host's file
  return std::filesystem::path(out);
}

namespace {

// The first of the answer's "uris", when the user chose a file.
std::optional<std::filesystem::path> read_response(DBusMessage* m) {
  DBusMessageIter args, dict;
  dbus_uint32_t response = 2;
  if (!dbus_message_iter_init(m, &args) ||
      dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_UINT32)
    return std::nullopt;
  dbus_message_iter_get_basic(&args, &response);
  // Any response but 0, such as a cancelled dialog, carries no choice.
  if (response != 0 || !dbus_message_iter_next(&args) ||
      dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_ARRAY)
    return std::nullopt;
  for (dbus_message_iter_recurse(&args, &dict);
       dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY;
       dbus_message_iter_next(&dict)) {
    DBusMessageIter entry, variant, uris;
    dbus_message_iter_recurse(&dict, &entry);
    const char* key = nullptr;
    dbus_message_iter_get_basic(&entry, &key);
    // Moving on takes the entry from its key to its value; the test also skips an entry without
    // one.
    if (!key || std::string(key) != "uris" || !dbus_message_iter_next(&entry)) continue;
    dbus_message_iter_recurse(&entry, &variant);
    // libdbus does not convert types, so each is checked before it is read. An empty list of uris
    // fails the string check below and ends as no choice.
    if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_ARRAY) continue;
    dbus_message_iter_recurse(&variant, &uris);
    if (dbus_message_iter_get_arg_type(&uris) != DBUS_TYPE_STRING) continue;
    const char* uri = nullptr;
    dbus_message_iter_get_basic(&uris, &uri);
    // The uri's text belongs to the message, so the path is built while the caller still holds it.
    if (uri) return path_of_file_uri(uri);
  }
  return std::nullopt;
}

// The reader's tick: takes in what has arrived and drops messages until it meets the awaited
// Response. Messages behind that one stay queued for a later opening.
void read_bus() {
  if (!g_portal.bus) return;
  // A timeout of 0 makes this return at once when nothing has arrived.
  dbus_connection_read_write(g_portal.bus, 0);
  while (DBusMessage* m = dbus_connection_pop_message(g_portal.bus)) {
    const char* path = dbus_message_get_path(m);
    // Comparing the path tells this request's answer from a late one to an earlier request.
    bool ours = dbus_message_is_signal(m, "org.freedesktop.portal.Request", "Response") && path &&
                g_portal.request == path;
    std::optional<std::filesystem::path> picked;
    if (ours) picked = read_response(m);
    dbus_message_unref(m);
    if (ours) {
      // Cleared before the delivery, so that a chooser opened in the course of it keeps its own
      // request and timer. A cancelled dialog is delivered too, as an empty pick.
      g_portal.reader.cancel();
      g_portal.request.clear();
      deliver_pick(std::move(picked));
      return;
    }
  }
}

// Subscribes to the answer before sending the call, because a Response that came before the match
// rule would be lost. True means the call was queued on the connection, not that a dialog has
// appeared.
bool open_chooser(const PickTexts& texts) {
  if (!g_portal.bus) return false;
  // Each opening gets a new number, hence a request path of its own: kavra1, then kavra2.
  static int serial = 0;
  std::string token = "kavra" + std::to_string(++serial);
  std::string path = request_path(token);
  std::string rule =
      "type='signal',interface='org.freedesktop.portal.Request',member='Response',"
      "path='" +
      path + "'";
  // With no error to fill in, libdbus sends the rule without waiting for the bus to reply.
  dbus_bus_add_match(g_portal.bus, rule.c_str(), nullptr);
  DBusMessage* call = dbus_message_new_method_call(
      kPortal, kPortalPath, "org.freedesktop.portal.FileChooser", "OpenFile");
  if (!call) return false;
  DBusMessageIter args, dict;
  const char* parent = "";
  const char* title = texts.title.c_str();
  const char* token_text = token.c_str();
  dbus_message_iter_init_append(call, &args);
  dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &parent);
  dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &title);
  dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &dict);
  add_entry(&dict, "handle_token", "s", append_string, &token_text);
  add_entry(&dict, "filters", "a(sa(us))", append_filters, nullptr);
  dbus_message_iter_close_container(&args, &dict);
  bool sent = dbus_connection_send(g_portal.bus, call, nullptr);
  // The connection holds its own reference to a queued message, so ours is dropped whether or not
  // the send worked.
  dbus_message_unref(call);
  if (!sent) return false;
  // Writes the call out now rather than leaving it to the reader's first tick.
  dbus_connection_flush(g_portal.bus);
  // Set once the call is queued; the earlier failure returns leave the request and the timer as
  // they were.
  g_portal.request = path;
  g_portal.reader.cancel();
  g_portal.reader = timer_repeat(kReadEveryMs, 0, [] { read_bus(); });
  return true;
}

// Stops the reader first, so no answer is delivered after the closing. If the Response is already
// on its way, a later opening's reader drops it by its path.
void close_chooser() {
  g_portal.reader.cancel();
  if (!g_portal.bus || g_portal.request.empty()) return;
  if (DBusMessage* close = dbus_message_new_method_call(
          kPortal, g_portal.request.c_str(), "org.freedesktop.portal.Request", "Close")) {
    dbus_connection_send(g_portal.bus, close, nullptr);
    dbus_connection_flush(g_portal.bus);
    dbus_message_unref(close);
  }
  g_portal.request.clear();
}

}  // namespace

bool offer_portal_chooser() {
  if (g_portal.bus) return true;
  DBusError err;
  dbus_error_init(&err);
  // A private connection, because read_bus takes every message off it and withdraw_portal_chooser
  // closes it; a shared one would lose messages meant for others, and libdbus forbids closing it.
  DBusConnection* bus = dbus_bus_get_private(DBUS_BUS_SESSION, &err);
  if (!bus) {
    dbus_error_free(&err);
    return false;
  }
  // By default libdbus ends the process when a bus connection obtained this way drops.
  dbus_connection_set_exit_on_disconnect(bus, FALSE);
  // Asks about a current owner, so a portal that is not running at this moment counts as absent.
  bool there = dbus_bus_name_has_owner(bus, kPortal, &err);
  dbus_error_free(&err);
  if (!there) {
    // libdbus wants a private connection closed before its last reference goes.
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    return false;
  }
  g_portal.bus = bus;
  set_system_chooser({open_chooser, close_chooser});
  llog("Выбор файла через портал рабочего стола");
  return true;
}

void withdraw_portal_chooser() {
  if (!g_portal.bus) return;
  // Comes first, since telling the portal to close its dialog needs the connection. The picker
  // then loses its callbacks before the bus goes, and the null pointer lets offer_portal_chooser
  // start afresh.
  close_chooser();
  set_system_chooser({});
  dbus_connection_close(g_portal.bus);
  dbus_connection_unref(g_portal.bus);
  g_portal.bus = nullptr;
}

}  // namespace kavra::engine::sdl
