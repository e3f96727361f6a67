// The dialogs over the menu: the rating asked after a long table visit, the update prompt
// and the message from the developer, the last two only ever in place of the main menu.
#include "engine/audio.h"
#include "engine/codec.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/system.h"
#include "main/online.h"
#include "main/screens.h"
#include "main/shell.h"
#include "main/shell_formulas.h"
#include "main/shell_texts.h"
#include "online/remote.h"

namespace kavra::main {

using dll::Text3;
using dll::tr;
using engine::kCanvasH;
using engine::kCanvasW;
using engine::Obj;

namespace {

constexpr float kQuestionY = 300;
constexpr float kButtonW = 400, kButtonH = 200, kButtonDx = 400, kButtonDy = 300;
constexpr std::int64_t kQuestionDelayMs = 1000;

constexpr engine::Color kStarDark{0.066f, 0.078f, 0.145f, 0.1f};
// Star centres are 350 apart around the middle of the canvas: star 1 stands 350 * (3 - 1) = 700 to
// the left of it, star 3 on it and star 5 700 to the right.
constexpr float kStarGap = 350, kStarDy = 200, kStarEdge = 10;
const std::vector<engine::Point> kStarShape = {{0, -110},   {27, -35}, {105, -35}, {43, 16},
                                               {65, 90},    {0, 45},   {-65, 90},  {-43, 15},
                                               {-105, -35}, {-27, -35}};

constexpr float kMessageTitleY = 100;
constexpr float kMessageBoxW = 2000;
constexpr float kDeleteW = 1000, kDeleteH = 200, kDeleteDy = 400;

void click() {
  engine::sound_play("pereklyu4atel");
}

}  // namespace

// Rating dialog --------------------------------------------------------------------------

void RatingDialog::build() {
  int lang = shell_.ui_lang;
  shell_.show_background(0.5f);
  shell_.show_arrow(false);
  text(tr(texts::kRateQuestion, lang), kCanvasW / 2, kQuestionY, kTitleSize, kOrange);
  for (int i = 1; i <= 5; ++i) {
    Obj star = engine::new_polygon(kCanvasW / 2 - kStarGap * (3 - i), kCanvasH / 2 + kStarDy,
                                   kStarShape, group_);
    star.set_fill(kStarDark);
    star.set_stroke(engine::kYellow, kStarEdge);
    star.set_name("star " + std::to_string(i));
    // The handler passes on only the x of the touch, not the star it belongs to, so the score
    // depends on rating_for_x agreeing with the star positions set above. Respacing the stars
    // means checking that formula too.
    scope_.on_touch(star, [this](Obj, const engine::TouchEvent& e) {
      if (e.phase == engine::TouchEvent::Phase::began) touch_stars(e.x);
      return true;
    });
    stars_.push_back(star);
  }
}

// Takes the first touch only: a negative rating_ means no rating yet, and once it is set, further
// touches during the pause before the question change nothing.
void RatingDialog::touch_stars(float x) {
  if (rating_ >= 0) return;
  rating_ = rating_for_x(x);
  click();
  for (int i = 0; i < 5; ++i) stars_[i].set_fill(i < rating_ ? engine::kYellow : kStarDark);
  if (engine::platform() == "android")
    shell_.online().analytics("ocenka_igroka_" + std::to_string(rating_), std::to_string(rating_));
  engine::pref_set("LOY", std::to_string(rating_));
  scope_.after(kQuestionDelayMs, [this] { ask(); });
}

void RatingDialog::ask() {
  int lang = shell_.ui_lang;
  for (auto& s : stars_) s.remove();
  stars_.clear();
  // Five stars lead to the review question, fewer to the one about telling the developer. answer()
  // splits at the same limit, so the two must change together.
  const Text3& question = rating_ == 5 ? texts::kReviewQuestion : texts::kTellDeveloperQuestion;
  lines(tr(question, lang), kCanvasH / 2 + 20, kEntrySize, kOrange);
  float y = kCanvasH / 2 + kButtonDy;
  button(tr(texts::kOk, lang), kCanvasW / 2 - kButtonDx, y, kButtonW, kButtonH, engine::kYellow,
         engine::kYellow, [this] { answer(true); });
  button(tr(texts::kCancel, lang), kCanvasW / 2 + kButtonDx, y, kButtonW, kButtonH, engine::kYellow,
         engine::kYellow, [this] { answer(false); });
  asking_ = true;
}

// OK with 3 stars opens the feedback form, OK with 5 returns to the menu and opens the store page,
// and Cancel only returns to the menu. Until ask() has set asking_ the call does nothing.
void RatingDialog::answer(bool left) {
  if (!asking_) return;
  Shell& shell = shell_;  // this dialog is closed by what follows
  if (left && rating_ < 5) {
    shell.show_arrow(true);
    shell.reportBug();
    return;
  }
  click();
  shell.menu_create();
  if (left) shell.open_store_page();
}

bool RatingDialog::back(bool) {
  click();
  engine::pref_set("LOY", "0");
  shell_.menu_create();
  return true;
}

// Update prompt --------------------------------------------------------------------------

void Shell::proverka_novoi_versii_igry() {
  auto pdv = engine::pref_get_int("PDV");
  // PDV may be absent and is dereferenced below without another check, so update_wanted has to
  // turn down an empty value.
  if (!update_wanted(engine::version_code(), pdv, engine::pref_get_int("SKIP_VER"))) return;
  // When the main menu is not idle the prompt is skipped and nothing is stored, so a later call
  // can still offer the same version.
  if (!main_menu_idle()) return;
  open<UpdatePrompt>(*pdv);
}

void UpdatePrompt::build() {
  int lang = shell_.ui_lang;
  shell_.show_background(0.5f);
  lines(tr(texts::kUpdateQuestion, lang), kQuestionY, kEntrySize, kOrange);
  float y = kCanvasH / 2 + kButtonDy;
  button(tr(texts::kOk, lang), kCanvasW / 2 - kButtonDx, y, kButtonW, kButtonH, engine::kYellow,
         engine::kYellow, [this] { answer(true); });
  button(tr(texts::kCancel, lang), kCanvasW / 2 + kButtonDx, y, kButtonW, kButtonH, engine::kYellow,
         engine::kYellow, [this] { answer(false); });
}

void UpdatePrompt::answer(bool install) {
  click();
  if (install) {
    shell_.open_store_page();
    engine::request_exit();
    return;
  }
  // Copied first because menu_create closes this prompt and the number is still needed for
  // SKIP_VER afterwards.
  long long declined = pdv_;
  Shell& shell = shell_;
  shell.menu_create();
  engine::pref_set("SKIP_VER", std::to_string(declined));
}

// Closed without an answer, it asks again at the next start.
bool UpdatePrompt::back(bool) {
  click();
  shell_.menu_create();
  return true;
}

// Message from the developer -------------------------------------------------------------

void Shell::polu4it_soob6eniye() {
  std::string device_key = dll::klyu4_ustroystva();
  engine::llog("soid = ", device_key);
  online_->fetch_message(device_key, scope_.guard([this](std::optional<std::string> message) {
    if (!message) return;
    // The digest of the text stands for the message: identical text counts as already read, while
    // one changed character gives a new key and the message is shown.
    std::string digest = engine::md5_hex(*message);
    if (engine::pref_get("inc_msg_" + digest)) {
      engine::llog("Не показываем старое сообщение [", *message, "]");
      return;
    }
    engine::llog("Получили новое сообщение [", *message, "]");
    // When the main menu is not idle the message is dropped for now. Its key stays unset, so a
    // later fetch can show it.
    if (main_menu_idle()) open<MessageScreen>(*message, digest);
  }));
}

void MessageScreen::build() {
  shell_.show_background(0.5f);
  text(tr(texts::kMessageTitle, shell_.ui_lang), kCanvasW / 2, kMessageTitleY, kTitleSize, kOrange);
  read_only_box(group_, kCanvasW / 2 + 50, kCanvasH / 2 - 50, kMessageBoxW, kCanvasH / 2 + 50,
                message_, kEntrySize);
  button(tr(texts::kDeleteMessage, shell_.ui_lang), kCanvasW / 2, kCanvasH / 2 + kDeleteDy,
         kDeleteW, kDeleteH, kOrange, kOrange, [this] { delete_message(); });
}

// Marks the message as read before the menu and the mail, so the mark does not depend on the
// receipt going out. The digest and the shell are copied because menu_create closes this screen.
void MessageScreen::delete_message() {
  std::string digest = digest_;
  Shell& shell = shell_;
  engine::pref_set("inc_msg_" + digest, "#");
  click();
  shell.menu_create();
  // With notify false and no callback, a receipt that fails is neither reported to the player nor
  // tried again here.
  shell.online().send_mail("Пользователь прочитал сообщение " + digest, false,
                           "Подтверждение чтения сообщения игроком", {});
}

// Closed without "Delete message", the same message comes again at the next start.
bool MessageScreen::back(bool) {
  click();
  shell_.menu_create();
  return true;
}

}  // namespace kavra::main
