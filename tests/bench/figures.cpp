// The benchmark binary's own entry: `kavra_bench --figures` prints the performance figures
// of the game as one table; any other command line runs the Google benchmarks.
//
// The windowed figures come from the real game binary started under the current X display
// (tools/window-figures.sh brings up Xvfb for them): the time from start to the first
// painted frame (from the frame trace the window writes), windows mapped (xev on the root),
// memory, its high-water mark and threads from /proc, and the CPU it spends over his whole
// clock, over the table's first minute (whole and in one-second bins, also without the
// seconds in which a card moves, which the frame trace tells) and while the
// opponents bid (found by the log lines that open and close those phases). The table part
// lasts a minute, or as long as `kavra_bench --figures RUNS SECONDS` asks.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "mig/guide.h"
#include "tests/bench/frame_figures.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

// The game binary measured: this build's, or another (an older build to compare) named by
// KAVRA_FIGURES_GAME.
std::string game_binary() {
  const char* other = std::getenv("KAVRA_FIGURES_GAME");
  return other && *other ? other : KAVRA_GAME_BINARY;
}

double ms_since(Steady::time_point t0, Steady::time_point t) {
  return std::chrono::duration<double, std::milli>(t - t0).count();
}

// Of the runs that took the figure: a run whose hands gave no moment to take it (no
// bidding after his clock ran out, say) leaves it out rather than counting as nothing.
double median(std::vector<double> v) {
  std::erase_if(v, [](double x) { return x < 0; });
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env,
            const std::string& out_file) {
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
  for (auto& e : extra_env) env_text.push_back(e);
  std::vector<char*> env;
  for (auto& e : env_text) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, (out_file + ".err").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&fa);
  return rc == 0 ? pid : -1;
}

std::string read_all(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// utime + stime of the whole process, in clock ticks.
long cpu_ticks(pid_t pid) {
  std::string s = read_all("/proc/" + std::to_string(pid) + "/stat");
  auto close = s.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream in(s.substr(close + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && in >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

// A "Key: N kB" value of a /proc file, in MiB.
double proc_mib(const std::string& file, const std::string& key) {
  std::istringstream in(read_all(file));
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) / 1024.0;
  return -1;
}

double proc_count(const std::string& file, const std::string& key) {
  std::istringstream in(read_all(file));
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1));
  return -1;
}

// The figures of one windowed run by name; a figure the run gave no moment to take is
// absent.
using WindowRun = std::map<std::string, double>;

struct Sample {
  double t;
  long ticks;
};

double cpu_percent(const std::vector<Sample>& s, double a, double b) {
  auto at = [&](double t) {
    for (auto& x : s)
      if (x.t >= t) return x;
    return s.back();
  };
  Sample x = at(a), y = at(b);
  if (y.t <= x.t) return -1;
  double tick_ms = 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  return 100.0 * (y.ticks - x.ticks) * tick_ms / (y.t - x.t);
}

// The first whole bidding that starts after the first 5 s (start-up is over by then) and
// lasts over a second: from half a second after the opponents' strategies are drawn to its
// last bet, in the times the lines were first seen.
std::optional<std::pair<double, double>> opponents_bidding(const std::vector<std::string>& lines,
                                                           std::map<std::size_t, double>& seen) {
  double a = -1, b = -1;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("Игроков осталось в игре", 0) == 0) {  // the bidding is over
      if (a >= 0 && b - a > 1000) return std::pair{a, b};
      a = b = -1;
    } else if (a < 0 && lines[i].find("средневзвешенная стратегия") != std::string::npos &&
               seen[i] > 5000) {
      a = seen[i] + 500;
    } else if (a >= 0 && lines[i].rfind("Макс ставка", 0) == 0) {
      b = seen[i];
    }
  }
  return std::nullopt;
}

// When the table opened: the first hand's opening line.
double table_opened(const std::vector<std::string>& lines, std::map<std::size_t, double>& seen) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == "-----Начало ИГРЫ-----") return seen[i];
  return -1;
}

// When the first clock of his that ran its whole 15 s ran out.
double clock_ran_out(const std::vector<std::string>& lines, std::map<std::size_t, double>& seen,
                     double opened) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == "Истечение таймера!" && opened >= 0 && seen[i] > opened + 15000) return seen[i];
  return -1;
}

// Whether a picture's key (as the frame trace lists the pictures that moved) is a card's:
// a face of one of the decks, or the back that flies in the deal.
bool card_picture(const std::string& key) {
  for (const char* atlas : {"|k3-", "|rm-", "picture|krv"})
    if (key.find(atlas) != std::string::npos) return true;
  return false;
}

// The CPU of each whole second from `from` to `to`: the busiest, and how many pass 10 %;
// seconds in which a card moved on screen (at the times given) are left out when asked.
std::pair<double, double> one_second_bins(const std::vector<Sample>& s, double from, double to,
                                          const std::vector<double>* flights = nullptr) {
  double busiest = -1, over = 0;
  for (double a = from; a + 1000 <= to; a += 1000) {
    if (flights && std::any_of(flights->begin(), flights->end(),
                               [&](double t) { return t >= a && t < a + 1000; }))
      continue;
    double p = cpu_percent(s, a, a + 1000);
    busiest = std::max(busiest, p);
    if (p > 10) over += 1;
  }
  return {busiest, over};
}

// One run of the game: the main menu (its memory read at 3 s), a tap on Play at 3.5 s, then
// `table_ms` at the table with nobody pressing anything, his clocks running out. A run of
// the start alone (`table_ms` 0) ends once the menu's memory is read.
WindowRun run_window_once(const fs::path& work, int index, double table_ms) {
  WindowRun r;
  fs::path dir = work / ("run" + std::to_string(index));
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  fs::path trace = dir / "frames.txt", log = dir / "log.txt";
  pid_t xev = spawn({"xev", "-root", "-event", "substructure"}, {}, (dir / "xev.txt").string());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  // Every guide card seen: a card would hold the clocks whose running out the figures time.
  // Stored rather than --no-guide, so that builds before the guide measure the same way; the
  // installation id is there as in every save the game writes.
  {
    std::ofstream(dir / "data" / "app.json")
        << "{\"app\":{\"rnd_id_sost\":\"1\",\"" << kavra::mig::kGuidePref << "\":\""
        << kavra::mig::kGuideAllSeen << "\"}}\n";
  }
  fs::path play = dir / "play.txt";
  { std::ofstream(play) << "3500 tap 1110 450\n"; }
  auto t0 = Steady::now();
  pid_t pid = spawn({game_binary(), "--data-dir", (dir / "data").string(), "--seed", "42", "--log",
                     log.string(), "--input", play.string()},
                    {"KAVRA_FRAME_TRACE=" + trace.string()}, (dir / "out.txt").string());
  if (pid < 0) return r;
  std::string stat = "/proc/" + std::to_string(pid) + "/status";
  std::string rollup = "/proc/" + std::to_string(pid) + "/smaps_rollup";
  std::vector<Sample> samples;
  std::map<std::size_t, double> line_seen;  // log line number -> when it was first seen
  std::size_t lines_known = 0;
  std::vector<std::string> lines;
  double opened = -1, end_ms = 30000;  // without a table after 30 s, the run gives up
  while (true) {
    double t = ms_since(t0, Steady::now());
    if (t > end_ms) break;
    samples.push_back({t, cpu_ticks(pid)});
    if (!r.count("rss_menu") && t >= 3000) {
      r["rss_menu"] = proc_mib(rollup, "Rss");
      if (table_ms <= 0) break;
    }
    if (opened >= 0) {
      if (!r.count("rss20") && t >= opened + 20000) {
        r["rss20"] = proc_mib(rollup, "Rss");
        r["threads"] = proc_count(stat, "Threads");
      }
      if (!r.count("dirty55") && t >= opened + 55000)
        r["dirty55"] = proc_mib(rollup, "Private_Dirty");
      if (!r.count("rss60") && t >= opened + 60000) r["rss60"] = proc_mib(rollup, "Rss");
      r["hwm"] = proc_mib(stat, "VmHWM");
    }
    std::istringstream in(read_all(log));
    std::string line;
    lines.clear();
    while (std::getline(in, line)) lines.push_back(line);
    for (; lines_known < lines.size(); ++lines_known) line_seen[lines_known] = t;
    if (opened < 0 && (opened = table_opened(lines, line_seen)) >= 0)
      end_ms = opened + std::max(table_ms, 60000.0) + 500;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  if (xev > 0) {
    kill(xev, SIGTERM);
    waitpid(xev, nullptr, 0);
  }

  // The first frame with anything on the stage, and the frames in which a card moved (a
  // line of the trace: when, objects on the stage, then the pictures that moved, by tabs).
  std::istringstream frames(read_all(trace));
  double start_abs = std::chrono::duration<double, std::milli>(t0.time_since_epoch()).count();
  std::vector<double> card_flights;  // ms from the start
  std::string frame_line;
  while (std::getline(frames, frame_line)) {
    std::istringstream fields(frame_line);
    double when = 0;
    std::size_t objects = 0;
    if (!(fields >> when >> objects)) continue;
    if (objects > 0 && !r.count("first")) r["first"] = when - start_abs;
    std::string key;
    std::getline(fields, key, '\t');  // what is left of the first field
    while (std::getline(fields, key, '\t'))
      if (card_picture(key)) {
        card_flights.push_back(when - start_abs);
        break;
      }
  }
  std::istringstream xe(read_all(dir / "xev.txt"));
  std::string word;
  r["maps"] = 0;
  while (xe >> word)
    if (word == "MapNotify") r["maps"] += 1;

  if (opened < 0) return r;
  // His whole clock, from its start to its running out; the table's first minute, whole
  // and in one-second bins; the opponents' turns of a whole bidding.
  if (double out = clock_ran_out(lines, line_seen, opened); out >= 0)
    r["clock"] = cpu_percent(samples, out - 15000, out);
  r["table"] = cpu_percent(samples, opened, opened + 60000);
  std::tie(r["busiest"], r["over10"]) = one_second_bins(samples, opened, opened + 60000);
  std::tie(r["busiest_still"], r["over10_still"]) =
      one_second_bins(samples, opened, opened + 60000, &card_flights);
  if (auto bidding = opponents_bidding(lines, line_seen))
    r["bid"] = cpu_percent(samples, bidding->first, bidding->second);
  return r;
}

struct SimulationRun {
  double hands_per_cpu_s = -1;
  double wall_over_cpu = -1;
};

SimulationRun run_simulation(const fs::path& work, bool blind, bool with_data) {
  SimulationRun r;
  std::vector<std::string> argv{game_binary(), "--simulate", "5000",     "--players",
                                "6",           "--log",      "/dev/null"};
  if (blind) argv.push_back("--blind");
  fs::path data = work / "sim-data";
  if (with_data) {
    fs::remove_all(data);
    fs::create_directories(data);
    argv.push_back("--data-dir");
    argv.push_back(data.string());
  }
  fs::path out = work / "sim.txt";
  auto t0 = Steady::now();
  pid_t pid = spawn(argv, {}, out.string());
  if (pid < 0) return r;
  waitpid(pid, nullptr, 0);
  double wall_s = ms_since(t0, Steady::now()) / 1000.0;
  std::istringstream in(read_all(out));
  std::string line;
  double hands = 0, cpu = 0;
  while (std::getline(in, line)) {
    if (line.rfind("hands played:", 0) == 0) hands = std::stod(line.substr(13));
    if (line.rfind("cpu time:", 0) == 0) cpu = std::stod(line.substr(9));
  }
  if (cpu > 0) {
    r.hands_per_cpu_s = hands / cpu;
    r.wall_over_cpu = wall_s / cpu;
  }
  return r;
}

// The simulations are a one-core figure. On a shared machine some cores run slower than
// others while neighbours keep them busy, and which ones changes from minute to minute
// (seen here: the same run read about 6,500 hands a CPU-second on some cores and 10,500 on
// others), so each simulation runs pinned to one core, once on every core the process may
// use, and the best run counts. The spawned game inherits the pinning.
class CorePinning {
 public:
  CorePinning() { sched_getaffinity(0, sizeof allowed_, &allowed_); }
  ~CorePinning() { sched_setaffinity(0, sizeof allowed_, &allowed_); }
  std::vector<int> cores() const {
    std::vector<int> out;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &allowed_)) out.push_back(cpu);
    return out;
  }
  static bool pin(int cpu) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    return sched_setaffinity(0, sizeof one, &one) == 0;
  }

 private:
  cpu_set_t allowed_;
};

std::string fmt(double v, const char* unit, int decimals = 1) {
  if (v < 0) return "—";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f%s", decimals, v, unit);
  return buf;
}

// The whole table, or (`table_ms` 0) only the start's rows: the first frame, the windows
// mapped and the menu's memory.
int print_figures(int runs, double table_ms) {
  fs::path work = fs::temp_directory_path() / ("kavra-figures-" + std::to_string(getpid()));
  fs::create_directories(work);
  std::vector<std::pair<std::string, std::string>> rows;
  bool windowed = std::getenv("DISPLAY") != nullptr;
  std::map<std::string, std::vector<double>> v;
  auto m = [&](const char* k) { return median(v[k]); };
  if (windowed) {
    for (int i = 0; i < runs; ++i)
      for (auto& [name, x] : run_window_once(work, i, table_ms)) v[name].push_back(x);
    rows.push_back({"start -> first painted frame", fmt(m("first"), " ms", 0)});
    rows.push_back({"windows mapped at start", fmt(m("maps"), "", 0)});
    rows.push_back({"RSS at the menu, 3 s", fmt(m("rss_menu"), " MiB")});
  }
  if (windowed && table_ms > 0) {
    rows.push_back({"RSS 20 s / 60 s after the table opened",
                    fmt(m("rss20"), "") + " / " + fmt(m("rss60"), " MiB")});
    rows.push_back({"peak RSS (high-water mark) after " +
                        std::to_string(static_cast<int>(std::max(table_ms, 60000.0) / 1000)) +
                        " s at the table",
                    fmt(m("hwm"), " MiB")});
    rows.push_back({"private dirty after 55 s at the table", fmt(m("dirty55"), " MiB")});
    rows.push_back({"threads 20 s after the table opened", fmt(m("threads"), "", 0)});
    rows.push_back({"CPU over the whole of his 15 s clock", fmt(m("clock"), " %", 2)});
    rows.push_back({"CPU over the table's first minute", fmt(m("table"), " %", 2)});
    rows.push_back({"one-second CPU bins of that minute: busiest / over 10 %",
                    fmt(m("busiest"), " %") + " / " + fmt(m("over10"), "", 0)});
    rows.push_back({"  the same, seconds without a card moving on screen",
                    fmt(m("busiest_still"), " %") + " / " + fmt(m("over10_still"), "", 0)});
    rows.push_back({"CPU, opponents bidding", fmt(m("bid"), " %", 2)});
  }
  if (!windowed) rows.push_back({"windowed figures", "no DISPLAY: run tools/window-figures.sh"});
  if (table_ms > 0) {
    FrameFigures f = measure_card_flight();
    rows.push_back({"card flight at 60 frames/s, ms a frame median / p99",
                    fmt(f.median_ms, "", 2) + " / " + fmt(f.p99_ms, " ms", 2)});
    rows.push_back({"his clock headless, CPU", fmt(f.waiting_cpu_percent, " %", 2)});
    // The best run: CPU time only grows when other work shares the machine.
    CorePinning pinning;
    std::vector<int> cores = pinning.cores();
    int best_core = -1;
    auto best = [&](bool blind, bool with_data) {
      SimulationRun b;
      for (int cpu : cores) {
        if (!CorePinning::pin(cpu)) continue;
        SimulationRun r = run_simulation(work, blind, with_data);
        if (!blind && !with_data && r.hands_per_cpu_s > b.hands_per_cpu_s) best_core = cpu;
        if (r.hands_per_cpu_s > b.hands_per_cpu_s) b.hands_per_cpu_s = r.hands_per_cpu_s;
        if (r.wall_over_cpu > 0 && (b.wall_over_cpu < 0 || r.wall_over_cpu < b.wall_over_cpu))
          b.wall_over_cpu = r.wall_over_cpu;
      }
      return b;
    };
    SimulationRun sighted = best(false, false);
    SimulationRun blind = best(true, false);
    SimulationRun stored = best(false, true);
    rows.push_back({"hands per CPU-second, sighted / blind",
                    fmt(sighted.hands_per_cpu_s, "", 0) + " / " +
                        fmt(blind.hands_per_cpu_s, "", 0) + " (best of one run on each of " +
                        std::to_string(cores.size()) + " cores; sighted best on core " +
                        std::to_string(best_core) + ")"});
    rows.push_back({"with a data directory, wall / CPU time", fmt(stored.wall_over_cpu, " x", 2)});
  }
  fs::remove_all(work);

  std::size_t wide = 0;
  for (auto& [k, value] : rows) wide = std::max(wide, k.size());
  std::cout << "| figure" << std::string(wide - 6, ' ') << " | value |\n|"
            << std::string(wide + 2, '-') << "|-------|\n";
  for (auto& [k, value] : rows)
    std::cout << "| " << k << std::string(wide - k.size(), ' ') << " | " << value << " |\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--figures") == 0) {
      int runs = 5;
      double table_s = 60;
      if (i + 1 < argc) runs = std::max(1, std::atoi(argv[i + 1]));
      // "start" in place of the seconds: the start's figures only.
      if (i + 2 < argc)
        table_s = std::strcmp(argv[i + 2], "start") == 0
                      ? 0
                      : std::clamp(std::atof(argv[i + 2]), 60.0, 3600.0);
      return print_figures(runs, table_s * 1000);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
