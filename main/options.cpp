/*
 * Turns the words of the command line into an Options value and supplies the help text.
 * parse_options() goes through the words from left to right; a flag with a value takes the
 * following word through need(), and numbers pass through parse_number(). Trouble is reported as
 * text in Options::error and ends the walk, so what earlier flags set is still there and the
 * caller has to look at error before using the other fields.
 */
#include "main/options.h"

#include <charconv>

namespace kavra::app {

namespace {

// True only when the whole word is a number that fits T. from_chars stops at the first character
// it cannot use: for "12x" it succeeds with p at the x, and the second test refuses the word. *out
// may have been written even then.
template <class T>
bool parse_number(const std::string& s, T* out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

Options parse_options(const std::vector<std::string>& args) {
  Options o;
  // Moves i onto the value, so that the loop's own ++i then goes past it. Whatever follows is
  // taken, even another flag: "--log --blind" sets log_file to "--blind".
  auto need = [&](std::size_t& i, const std::string& flag) -> const std::string* {
    if (i + 1 >= args.size()) {
      o.error = flag + " needs a value";
      return nullptr;
    }
    return &args[++i];
  };
  // The first error ends the loop and is the one reported.
  for (std::size_t i = 0; i < args.size() && o.error.empty(); ++i) {
    const std::string& a = args[i];
    const std::string* v = nullptr;
    if (a == "--help" || a == "-h")
      o.help = true;
    else if (a == "--version")
      o.version = true;
    else if (a == "--gallery")
      o.gallery = true;
    else if (a == "--simulator")
      o.simulator = true;
    else if (a == "--blind")
      o.blind = true;
    else if (a == "--data-dir") {
      if ((v = need(i, a))) o.data_dir = *v;
    } else if (a == "--log") {
      if ((v = need(i, a))) o.log_file = *v;
    } else if (a == "--input") {
      if ((v = need(i, a))) o.input_file = *v;
    } else if (a == "--screenshot") {
      if ((v = need(i, a))) o.screenshot = *v;
    } else if (a == "--seed") {
      std::int64_t s = 0;
      // A missing value leaves v null: neither branch runs then, and the message from need() is
      // kept.
      if ((v = need(i, a)) && !parse_number(*v, &s))
        o.error = "--seed takes a whole number";
      else if (v)
        o.seed = s;
    } else if (a == "--at") {
      if ((v = need(i, a)) && (!parse_number(*v, &o.at_ms) || o.at_ms < 0))
        o.error = "--at takes milliseconds";
    } else if (a == "--simulate") {
      int n = 0;
      if ((v = need(i, a)) && (!parse_number(*v, &n) || n < 0))
        o.error = "--simulate takes a number of hands";
      else if (v)
        o.simulate = n;
    } else if (a == "--players") {
      int n = 0;
      if ((v = need(i, a)) && (!parse_number(*v, &n) || n < 2 || n > 6))
        o.error = "--players takes 2 to 6";
      else if (v)
        o.players = n;
    } else {
      o.error = "unknown option: " + a;
    }
  }
  if (o.error.empty() && !o.screenshot.empty() && o.at_ms == 0 && o.simulate)
    o.error = "--screenshot goes with --at";
  return o;
}

std::string usage() {
  return "Usage: kavra [options]\n"
         "A three-card trick game for one player against up to five computer opponents.\n\n"
         "Options:\n"
         "  --data-dir DIR       keep preferences and pictures in DIR\n"
         "  --seed S             start the clock at Unix time S, fixing every random draw\n"
         "  --screenshot FILE    run headless on the virtual clock, save the screen as PNG, exit\n"
         "  --at MS              with --screenshot: how long to run first (milliseconds)\n"
         "  --input FILE         scripted input: lines such as '500 tap 1110 540',\n"
         "                       '900 key back', '1200 drag 1947 1025 1947 900'\n"
         "  --log FILE           also write every log line to FILE\n"
         "  --gallery            show all cards of both deck styles\n"
         "  --simulate N         play N hands headless with a bot in seat 1 and print a summary\n"
         "  --players K          with --simulate: table size 2 to 6 (default 6)\n"
         "  --blind              with --simulate: blind bets on\n"
         "  --simulator          report the developer's simulator environment\n"
         "  --version            print the version and exit\n"
         "  --help               print this help and exit\n"
         "Keys: F11 or Alt+Enter fullscreen, M mute, Escape back.\n";
}

}  // namespace kavra::app
