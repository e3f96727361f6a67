/*
 * Turns the command line into an Options value and holds the help text. parse_options walks the
 * arguments once, fetching values through need and checking numbers with parse_number, and stops
 * at the first error. Only after the walk does mode_error judge the combination, so the order of
 * the options does not matter. Failure is reported through Options::error alone; fields set before
 * the error keep their values, so a caller has to look at error first.
 */
#include "main/tools/options.h"

#include <charconv>

namespace kavra::main {

namespace {

// Whole decimal numbers only: no sign other than "-", no spaces, no fraction, and a value
// that fits the type; then the range.
template <class T>
bool parse_number(const std::string& s, T min, T max, T* out) {
  T v{};
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars stops at the first character it cannot use, so "12x" and "6.5" parse a number but
  // leave p short of the end and are refused. A value too big for T comes back as an error code.
  // *out is written only on success.
  if (ec != std::errc() || p != s.data() + s.size() || s.empty() || v < min || v > max)
    return false;
  *out = v;
  return true;
}

// The options that only mean something in one mode, and that mode's name for the message.
std::string mode_error(const Options& o, const std::vector<std::string>& given) {
  auto has = [&](const char* flag) {
    for (auto& g : given)
      if (g == flag) return true;
    return false;
  };
  // An empty file name and a missing option both leave o.screenshot empty; only the list of given
  // flags tells them apart.
  if (has("--screenshot") && o.screenshot.empty()) return "--screenshot needs a file name";
  // simulate, players and at_ms are optionals, so these tests ask whether the option was given,
  // not whether it is nonzero: "--simulate 0" counts as a simulation, and "--at 0" without a
  // screenshot is still refused.
  if (o.simulate && !o.screenshot.empty()) return "--simulate and --screenshot do not go together";
  if (o.simulate && (o.gallery || !o.input_file.empty()))
    return std::string("--simulate plays by itself: ") + (o.gallery ? "--gallery" : "--input") +
           " does nothing there";
  if (!o.simulate && o.players) return "--players goes with --simulate";
  if (!o.simulate && o.blind) return "--blind goes with --simulate";
  if (o.screenshot.empty() && o.at_ms) return "--at goes with --screenshot";
  return {};
}

}  // namespace

Options parse_options(const std::vector<std::string>& args) {
  Options o;
  std::vector<std::string> given;
  // Takes the next argument as the value and moves the caller's index past it, so the loop does
  // not read it as an option. Whatever follows is taken, even with leading dashes: "--log --blind"
  // names the file "--blind". The pointer refers into args.
  auto need = [&](std::size_t& i, const std::string& flag) -> const std::string* {
    if (i + 1 >= args.size()) {
      o.error = flag + " needs a value";
      return nullptr;
    }
    return &args[++i];
  };
  // Since the walk ends at the first error, "--help --foo" sets both help and error, while "--foo
  // --help" never reaches help. A repeated option overwrites the earlier value.
  for (std::size_t i = 0; i < args.size() && o.error.empty(); ++i) {
    const std::string& a = args[i];
    // Values never get in here, as need has already stepped over them.
    given.push_back(a);
    const std::string* v = nullptr;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--gallery") {
      o.gallery = true;
    } else if (a == "--simulator") {
      o.simulator = true;
    } else if (a == "--blind") {
      o.blind = true;
    } else if (a == "--data-dir") {
      // A null v means need has set its own message; an empty value gets the message here.
      if ((v = need(i, a)) && v->empty()) o.error = "--data-dir needs a directory";
      if (v) o.data_dir = *v;
    } else if (a == "--log") {
      if ((v = need(i, a)) && v->empty()) o.error = "--log needs a file name";
      if (v) o.log_file = *v;
    } else if (a == "--input") {
      if ((v = need(i, a)) && v->empty()) o.error = "--input needs a file name";
      if (v) o.input_file = *v;
    } else if (a == "--screenshot") {
      // An empty name passes here and is caught by mode_error.
      if ((v = need(i, a))) o.screenshot = *v;
    } else if (a == "--seed") {
      std::int64_t s = 0;
      // The type is spelled out because 0 is an int and kMaxSeed is 64 bits wide, so deduction
      // would fail. With no value, v is null and both branches are skipped, which keeps need's
      // message. "-1" parses and then fails the range.
      if ((v = need(i, a)) && !parse_number<std::int64_t>(*v, 0, kMaxSeed, &s))
        o.error = "--seed takes Unix seconds from 0 to " + std::to_string(kMaxSeed);
      else if (v)
        o.seed = s;
    } else if (a == "--at") {
      std::int64_t ms = 0;
      if ((v = need(i, a)) && !parse_number<std::int64_t>(*v, 0, kMaxRunMs, &ms))
        o.error = "--at takes milliseconds from 0 to " + std::to_string(kMaxRunMs);
      else if (v)
        o.at_ms = ms;
    } else if (a == "--simulate") {
      int n = 0;
      if ((v = need(i, a)) && !parse_number(*v, 0, kMaxSimulatedHands, &n))
        o.error =
            "--simulate takes a number of hands from 0 to " + std::to_string(kMaxSimulatedHands);
      else if (v)
        o.simulate = n;
    } else if (a == "--players") {
      int n = 0;
      if ((v = need(i, a)) && !parse_number(*v, 2, 6, &n))
        o.error = "--players takes 2 to 6";
      else if (v)
        o.players = n;
    } else {
      o.error = "unknown option: " + a;
    }
  }
  // Help and version skip the combination check, so "--help --blind" is not an error.
  if (o.error.empty() && !o.help && !o.version) o.error = mode_error(o, given);
  return o;
}

// The limits and defaults in this text are typed by hand: 253402300799 is kMaxSeed, 86400000 is
// kMaxRunMs and 6000 is kDefaultScreenshotMs. A change to one of those constants has to be
// repeated here.
std::string usage() {
  return "Usage: kavra [options]\n"
         "A three-card trick game for one player against up to five computer opponents.\n"
         "Without options it opens a window; it needs a display.\n\n"
         "Options:\n"
         "  --data-dir DIR       keep the saved progress (preferences) in DIR instead of\n"
         "                       ~/.local/share/kavra\n"
         "  --seed S             start the clock at Unix time S (0 to 253402300799),\n"
         "                       fixing every random draw\n"
         "  --screenshot FILE    run headless on the virtual clock, save the screen as PNG, exit\n"
         "  --at MS              with --screenshot: how long to run first, up to 86400000\n"
         "                       milliseconds (default 6000: the screen has settled)\n"
         "  --input FILE         scripted input, one event a line: '500 tap 1110 540',\n"
         "                       '900 key back', '1200 drag 1837 1025 1837 900'; a line that\n"
         "                       does not read stops the game before it starts (exit 2)\n"
         "  --log FILE           also write every log line to FILE\n"
         "  --gallery            show all cards of both deck styles\n"
         "  --simulate N         play N dealt hands headless with a bot in seat 1 and print\n"
         "                       only a summary; when the bot cannot pay the table, it\n"
         "                       leaves it, waits in the menu until the bonus is whole\n"
         "                       (2000, 100 minutes of virtual time after the last\n"
         "                       collection), collects it (counted as arrived) and plays\n"
         "                       on at a fresh table\n"
         "  --players K          with --simulate: table size 2 to 6 (default 6)\n"
         "  --blind              with --simulate: blind bets on\n"
         "  --simulator          the developer's simulator environment: the first hand is an\n"
         "                       ordinary one instead of the arrival at a table in progress\n"
         "  --version            print the version and exit\n"
         "  --help               print this help and exit\n"
         "Keys: F11 or Alt+Enter fullscreen, M mute, Escape or Backspace back; while bidding\n"
         "Enter bets, F folds, Up/Down move the slider; 1-3 play a card.\n";
}

}  // namespace kavra::main
