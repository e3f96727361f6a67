// Notices: an alert with one "OK" that tells the player something he can do nothing about
// in the game itself (a save that fails, progress that could not be read). A notice stays
// until he presses OK: a screen that clears the stage (every hand does) brings it back.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/loop.h"
#include "engine/widgets/internal.h"
#include "engine/widgets/widgets.h"

namespace kavra::engine {

namespace {

struct Notice {
  std::uint64_t id = 0;
  std::string title, text;
  AlertHandle shown;
};

std::vector<Notice>& notices() {
  static std::vector<Notice> n;
  return n;
}
std::uint64_t g_next_notice = 1;

void show(Notice& n) {
  std::uint64_t id = n.id;
  n.shown = show_alert(n.title, n.text, {"OK"}, [id](int) {
    auto& all = notices();
    all.erase(std::remove_if(all.begin(), all.end(), [id](auto& x) { return x.id == id; }),
              all.end());
  });
}

void bring_back(std::int64_t) {
  for (auto& n : notices())
    if (!n.shown.showing()) show(n);
}

}  // namespace

void show_notice(const NoticeTexts& title, const NoticeTexts& message, int lang,
                 const std::string& detail) {
  static bool hooked = false;
  if (!hooked) {
    loop().add_frame_hook(bring_back);
    hooked = true;
  }
  auto pick = [lang](const NoticeTexts& t) { return std::string(t[std::clamp(lang, 0, 2)]); };
  Notice n{g_next_notice++, pick(title), pick(message), {}};
  if (!detail.empty()) n.text += "\n" + detail;
  notices().push_back(n);
  show(notices().back());
}

bool notice_showing() {
  return !notices().empty();
}

namespace widget_detail {

void forget_notices() {
  notices().clear();
}

}  // namespace widget_detail

}  // namespace kavra::engine
