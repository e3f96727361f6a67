/*
 * Asks the user for one picture and hands its path to a callback. A single pick is open at a time,
 * held in g_pick, and pick_photo opens it through the system chooser, a desktop dialog tool run as
 * a child process, or a list drawn by the engine. Whichever is used, the answer ends in finish,
 * which closes everything the pick holds before calling back. A file dropped on the app also
 * answers an open pick. All of this state is plain globals without a lock, so calls must not
 * overlap between threads.
 */
#include "engine/photo_picker.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/system.h"
#include "engine/timer.h"
#include "engine/widgets/widgets.h"

#if defined(__unix__)
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace kavra::engine {

namespace fs = std::filesystem;

namespace {

// The in-engine list: a column of file names on a dark panel.
constexpr std::size_t kListedPictures = 10;  // a page
// At 10 names a page this is at most 500 pages.
constexpr std::size_t kMostPictures = 5000;
constexpr float kPanelW = 1500, kPanelH = 980;
// Ten rows fill 230 to 230 + 9 * 66 = 824, which leaves room for the cancel line, drawn at 960 -
// 40 = 920. A larger page or row step must keep clear of it.
constexpr float kTitleY = 120, kFirstRowY = 230, kRowStep = 66, kCancelY = 960;
constexpr float kTitleSize = 60, kRowSize = 44;
constexpr std::int64_t kToolPollMs = 100;

// The list and rows are used by the in-engine list, the process fields by the dialog tool. rows is
// a group inside list, so a page can be replaced without rebuilding the panel.
struct Pick {
  PickDone done;
  bool system = false;  // the system chooser is up
  Obj list, rows;
  std::vector<fs::path> files;
  std::size_t page = 0;
#if defined(__unix__)
  // -1 means there is no process to end: none was started, or poll_tool has already collected it.
  pid_t child = -1;
  int out = -1;
  std::string output;
  Timer poll;
#endif
};

std::unique_ptr<Pick> g_pick;
// When set, it overrides the choice that chooser would make.
std::optional<Chooser> g_chooser;
std::optional<fs::path> g_pictures_dir;
std::function<void(const fs::path&)> g_drop_listener;
SystemChooser g_system;

// Ends the open pick and hands its answer on; the answer may open a new pick.
void finish(std::optional<fs::path> picked) {
  if (!g_pick) return;
  // Taken out of g_pick first, so that a callback that opens a new pick does not have it wiped out
  // here, and a nested call to finish returns at once.
  auto pick = std::move(g_pick);
  pick->list.remove();
  if (pick->system && !picked && g_system.close) g_system.close();
#if defined(__unix__)
  pick->poll.cancel();
  if (pick->out >= 0) close(pick->out);
  if (pick->child > 0) {
    // The tool may still be showing its window, so it is asked to end. waitpid then collects it,
    // or it would remain as a zombie.
    kill(pick->child, SIGTERM);
    waitpid(pick->child, nullptr, 0);
  }
#endif
  if (pick->done) pick->done(std::move(picked));
}

void show_page(std::size_t page) {
  if (!g_pick) return;
  // With 23 files, page 2 starts at 20 and shows three rows; "<" appears, and ">" does not because
  // 20 + 10 is not below 23. Rows are placed by i - from, so each page begins at the same height.
  g_pick->rows.remove();
  g_pick->rows = new_group(g_pick->list);
  g_pick->page = page;
  const auto& files = g_pick->files;
  std::size_t from = page * kListedPictures;
  for (std::size_t i = from; i < files.size() && i < from + kListedPictures; ++i) {
    Obj row = new_text(files[i].filename().string(), kCanvasW / 2,
                       kFirstRowY + kRowStep * static_cast<float>(i - from), kRowSize, kYellow,
                       g_pick->rows);
    // Each row keeps its own copy of the path, since finish destroys the pick together with its
    // files.
    row.on_tap([file = files[i]](Obj, const TapEvent&) {
      finish(file);
      return true;
    });
  }
  // Pages turn by the arrows at the panel's sides, shown only where there is more.
  auto arrow = [](const char* glyph, float x, std::size_t to) {
    Obj a = new_text(glyph, x, kCanvasH / 2, kTitleSize * 1.5f, kYellow, g_pick->rows);
    a.set_name(std::string("photo list page ") + glyph);
    a.on_tap([to](Obj, const TapEvent&) {
      show_page(to);
      return true;
    });
  };
  if (page > 0) arrow("<", kCanvasW / 2 - kPanelW / 2 + 60, page - 1);
  if (from + kListedPictures < files.size()) arrow(">", kCanvasW / 2 + kPanelW / 2 - 60, page + 1);
}

void open_list(const PickTexts& texts) {
  Obj g = new_group();
  g.set_name("photo list");
  g_pick->list = g;
  Obj dim = new_rect(kCanvasW / 2, kCanvasH / 2, kCanvasW, kCanvasH, g);
  dim.set_fill(Color{0, 0, 0, 0.6f});
  dim.on_touch([](Obj, const TouchEvent&) { return true; });
  Obj panel = new_rounded_rect(kCanvasW / 2, kCanvasH / 2, kPanelW, kPanelH, 30, g);
  panel.set_fill(Color{0.08f, 0.09f, 0.16f, 0.95f});
  panel.set_stroke(kYellow, 4);
  fs::path dir = pictures_dir();
  new_text(texts.title, kCanvasW / 2, kTitleY, kTitleSize, Color{1, 0.7f, 0, 1}, g);
  new_text(dir.string(), kCanvasW / 2, kTitleY + 60, 30, kWhite, g);
  g_pick->files = pictures_in(dir, kMostPictures);
  if (g_pick->files.empty())
    new_text(texts.empty, kCanvasW / 2, kFirstRowY + kRowStep, kRowSize, kWhite, g);
  Obj cancel = new_text(texts.cancel, kCanvasW / 2, kCancelY - 40, kRowSize + 6, kRed, g);
  cancel.on_tap([](Obj, const TapEvent&) {
    finish(std::nullopt);
    return true;
  });
  // Comes last because it needs both the list group and the files. With no files it draws neither
  // rows nor arrows.
  show_page(0);
}

#if defined(__unix__)
std::optional<fs::path> on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return std::nullopt;
  std::string all = path;
  // For "/usr/bin::/bin" the entries are taken at 0, 9 and 10. The empty one at 9 is skipped; by
  // convention it would mean the working directory. An unset PATH finds nothing.
  for (std::size_t from = 0; from <= all.size();) {
    std::size_t colon = all.find(':', from);
    if (colon == std::string::npos) colon = all.size();
    fs::path candidate = fs::path(all.substr(from, colon - from)) / program;
    if (colon > from && access(candidate.c_str(), X_OK) == 0) return candidate;
    from = colon + 1;
  }
  return std::nullopt;
}

// The tool's argument vector: the chooser opens on the pictures folder and offers PNG and
// JPEG files.
std::optional<std::vector<std::string>> tool_command(const PickTexts& texts) {
  // The trailing slash marks the path as a folder to open rather than a file name to suggest.
  std::string dir = pictures_dir().string() + "/";
  // zenity is preferred when both tools are installed. The arguments are passed as separate
  // strings without a shell, so spaces and quotes in the title need no escaping.
  if (auto zenity = on_path("zenity"))
    return std::vector<std::string>{zenity->string(), "--file-selection", "--title=" + texts.title,
                                    "--filename=" + dir,
                                    "--file-filter=*.png *.jpg *.jpeg *.PNG *.JPG *.JPEG"};
  if (auto kdialog = on_path("kdialog"))
    return std::vector<std::string>{kdialog->string(),   "--title", texts.title,
                                    "--getopenfilename", dir,       "image/png image/jpeg"};
  return std::nullopt;
}

void poll_tool() {
  if (!g_pick) return;
  char buf[4096];
  // The pipe is emptied even when the output is over the limit, so the tool does not block on a
  // full pipe. Storing stops once the size has passed the limit, and dialog_tool_answer then
  // rejects the result for its length.
  for (ssize_t n; (n = read(g_pick->out, buf, sizeof buf)) > 0;)
    if (g_pick->output.size() <= kMaxToolOutputBytes)
      g_pick->output.append(buf, static_cast<std::size_t>(n));
  int status = 0;
  // WNOHANG returns 0 while the tool is still open, and the next tick tries again.
  if (waitpid(g_pick->child, &status, WNOHANG) != g_pick->child) return;
  // The process is collected, and its number may be given to another one, so finish must not
  // signal it.
  g_pick->child = -1;
  bool exited_ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  finish(dialog_tool_answer(g_pick->output, exited_ok));
}

bool open_tool(const PickTexts& texts) {
  auto command = tool_command(texts);
  if (!command) return false;
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // These run in the child in the order they were added: its standard output becomes the pipe, the
  // reading end is closed and its messages are discarded.
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  // The pointers lead into the strings of command, which must stay alive and unchanged until
  // posix_spawn returns.
  for (auto& a : *command) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t child = -1;
  int rc = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent gives up its writing end, otherwise the pipe would keep a writer after the tool had
  // gone and never report its end.
  close(pipe_fds[1]);
  if (rc != 0) {
    close(pipe_fds[0]);
    llog("Не смогли открыть выбор файла: ", (*command)[0]);
    return false;
  }
  // poll_tool reads from a timer, and a blocking read would hold up the app until the user had
  // chosen. The old flags are read first so that they are kept.
  fcntl(pipe_fds[0], F_SETFL, fcntl(pipe_fds[0], F_GETFL) | O_NONBLOCK);
  g_pick->child = child;
  g_pick->out = pipe_fds[0];
  g_pick->poll = timer_repeat(kToolPollMs, 0, [] { poll_tool(); });
  return true;
}
#endif

}  // namespace

std::optional<fs::path> dialog_tool_answer(std::string_view output, bool exited_ok) {
  if (!exited_ok || output.size() > kMaxToolOutputBytes) return std::nullopt;
  // The tools end the path with a line break, so "/p/cat.png\n" becomes "/p/cat.png". After
  // trimming, "cat.png" fails for not being absolute and "/p/a.png\n/p/b.png" for the break inside
  // it.
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
    output.remove_suffix(1);
  // One absolute path on one line, with no NUL: anything else is not a chosen file.
  if (output.empty() || output[0] != '/' ||
      output.find_first_of(std::string_view("\n\0", 2)) != std::string_view::npos)
    return std::nullopt;
  return fs::path(std::string(output));
}

bool can_pick_photo() {
  // Only the data directory matters, since the in-engine list is there when no other chooser is.
  return !data_dir().empty();
}

void pick_photo(PickTexts texts, PickDone done) {
  if (g_pick) {
    // The replaced pick ends without an answer: its callback is emptied before finish could call
    // it.
    g_pick->done = {};
    finish(std::nullopt);
  }
  // The pick must exist before a chooser opens, since open_tool and open_list store their state in
  // it.
  g_pick = std::make_unique<Pick>();
  g_pick->done = std::move(done);
  if (chooser() == Chooser::desktop) {
    if (g_system.open && g_system.open(texts)) {
      g_pick->system = true;
      return;
    }
#if defined(__unix__)
    if (open_tool(texts)) return;
#endif
  }
  // Reached also when the desktop was chosen but neither the system chooser nor a tool could be
  // opened.
  open_list(texts);
}

void cancel_photo_pick() {
  if (!g_pick) return;
  // The caller gets no answer here, unlike the list's cancel line, which reports an empty one.
  g_pick->done = {};
  finish(std::nullopt);
}

bool photo_pick_open() {
  return g_pick != nullptr;
}

void set_system_chooser(SystemChooser c) {
  g_system = std::move(c);
}

void deliver_pick(std::optional<fs::path> picked) {
  // An answer that comes when no system chooser is up is ignored.
  if (g_pick && g_pick->system) {
    g_pick->system = false;  // it has answered: nothing to close
    finish(std::move(picked));
  }
}

void set_chooser(Chooser c) {
  g_chooser = c;
}

Chooser chooser() {
  if (g_chooser) return *g_chooser;
#if defined(__unix__)
  // A virtual run does not open a desktop window unless set_chooser asks for it. The texts are
  // empty because only the presence of a tool is being asked.
  if (!runtime_virtual() && (g_system.open || tool_command(PickTexts{}))) return Chooser::desktop;
#endif
  return Chooser::in_engine;
}

void set_pictures_dir(fs::path dir) {
  g_pictures_dir = std::move(dir);
}

fs::path pictures_dir() {
  if (g_pictures_dir) return *g_pictures_dir;
  // A variable that is set but empty counts as unset. After it come Pictures in the home folder,
  // then the home folder itself, and without HOME an empty path, for which pictures_in returns no
  // files.
  if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg) return xdg;
  const char* home = std::getenv("HOME");
  if (!home) return {};
  std::error_code ec;
  fs::path pictures = fs::path(home) / "Pictures";
  return fs::is_directory(pictures, ec) ? pictures : fs::path(home);
}

std::vector<fs::path> pictures_in(const fs::path& dir, std::size_t limit) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string ext = it->path().extension().string();
    // "IMG.JPG" is accepted as ".jpg". The unsigned char matters because tolower is undefined for
    // negative values, which bytes outside ASCII can be.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if ((ext == ".png" || ext == ".jpg" || ext == ".jpeg") && it->is_regular_file(ec))
      out.push_back(it->path());
  }
  // Sorted before it is cut, so the limit keeps the first names in order and not whichever the
  // directory happened to return first.
  std::sort(out.begin(), out.end());
  if (out.size() > limit) out.resize(limit);
  return out;
}

Obj photo_list_object() {
  // Also empty while a system chooser or a dialog tool is open, since neither draws a list.
  return g_pick ? g_pick->list : Obj{};
}

void set_dropped_file_listener(std::function<void(const fs::path&)> listener) {
  g_drop_listener = std::move(listener);
}

void deliver_dropped_file(const fs::path& path) {
  // An open pick takes the file as its answer, and the listener does not hear of it.
  if (g_pick) {
    finish(path);
    return;
  }
  if (g_drop_listener) g_drop_listener(path);
}

}  // namespace kavra::engine
