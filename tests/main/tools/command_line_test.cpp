// The game binary refuses what it cannot do before it starts: a bad input script, a log
// it cannot write, a number out of range; each with one clear line on stderr.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int code = -1;
  std::string out, err;
};

Outcome run(const std::string& args) {
  fs::path dir = fs::temp_directory_path() / ("kavra-cli-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string cmd = std::string(KAVRA_BINARY_DIR) + "/kavra " + args + " >" +
                    (dir / "out").string() + " 2>" + (dir / "err").string();
  int status = std::system(cmd.c_str());
  Outcome r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  auto slurp = [](const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  };
  r.out = slurp(dir / "out");
  r.err = slurp(dir / "err");
  fs::remove_all(dir);
  return r;
}

std::string script(const std::string& text) {
  fs::path p = fs::temp_directory_path() / ("kavra-script-" + std::to_string(::getpid()) + ".txt");
  std::ofstream(p) << text;
  return p.string();
}

TEST(CommandLine, ABadInputScriptStopsTheGameWithTheLineNumber) {
  std::string path = script("500 tap 1110 540\n900 key back\n1200 drag 1947 1025 1947\n");
  Outcome r = run("--screenshot /dev/null --input " + path);
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find(path + ":3: expected 4 numbers after 'drag'"), std::string::npos) << r.err;
  fs::remove(path);

  r = run("--screenshot /dev/null --input /nonexistent/script.txt");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("/nonexistent/script.txt: cannot be read"), std::string::npos) << r.err;
}

TEST(CommandLine, ALogThatCannotBeWrittenIsReportedAtStart) {
  for (const char* log : {"/nonexistent/dir/kavra.log", "/dev/full"}) {
    if (std::string(log) == "/dev/full" && !fs::exists(log)) continue;
    Outcome r = run(std::string("--simulate 1 --log ") + log);
    EXPECT_EQ(r.code, 1) << log;
    EXPECT_NE(r.err.find(std::string("cannot write the log ") + log), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << log;
  }
}

TEST(CommandLine, NumbersOutOfRangeAreRefused) {
  for (const char* args : {"--seed 9223372036854775807 --screenshot /dev/null",
                           "--screenshot /dev/null --at 9223372036854775807", "--players 4"}) {
    Outcome r = run(args);
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_EQ(r.err.rfind("kavra: --", 0), 0u) << args << ": " << r.err;
  }
}

// A picture that cannot be written is an error, and no half picture is left: /dev/full,
// a full disk (a small tmpfs, where this machine lets a test mount one), a folder that is
// not there. A device named on the command line is written straight.
TEST(CommandLine, AScreenshotThatCannotBeWrittenFails) {
  fs::path data = fs::temp_directory_path() / ("kavra-shot-data-" + std::to_string(::getpid()));
  std::string common = " --at 100 --data-dir " + data.string();
  std::vector<std::string> targets = {"/dev/full", "/nonexistent/dir/shot.png"};
  fs::path full = fs::temp_directory_path() / ("kavra-full-" + std::to_string(::getpid()));
  fs::create_directories(full);
  bool mounted =
      std::system(("mount -t tmpfs -o size=16k tmpfs " + full.string() + " 2>/dev/null").c_str()) ==
      0;
  if (mounted) targets.push_back((full / "shot.png").string());
  for (const std::string& target : targets) {
    Outcome r = run("--screenshot " + target + common);
    EXPECT_EQ(r.code, 1) << target;
    EXPECT_NE(r.err.find("could not write " + target), std::string::npos) << r.err;
  }
  if (mounted) {
    EXPECT_FALSE(fs::exists(full / "shot.png"));
    EXPECT_FALSE(fs::exists(full / "shot.png.tmp"));
    std::system(("umount " + full.string()).c_str());
  }
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  Outcome r = run("--screenshot /dev/null" + common);
  EXPECT_EQ(r.code, 0) << r.err;
  fs::remove_all(full);
  fs::remove_all(data);
}

// Standard output carries the summary and nothing else, log or no log.
TEST(CommandLine, ASimulationPrintsOnlyItsSummary) {
  Outcome r = run("--simulate 5 --seed 42");
  EXPECT_EQ(r.code, 0) << r.err;
  std::istringstream lines(r.out);
  std::string line, last;
  while (std::getline(lines, line)) {
    // Summary lines are English labels; every log line is Russian.
    for (unsigned char c : line) EXPECT_LT(c, 0x80) << "not a summary line: " << line;
    last = line;
  }
  EXPECT_EQ(last.rfind("hands=5 ", 0), 0u) << last;
  EXPECT_EQ(r.out.find("ИГРЫ"), std::string::npos);
}

}  // namespace
