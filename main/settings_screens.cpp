// The settings menu, the user-interface screen with avatar picking, and the game-process
// screen.
#include "main/settings_screens.h"

#include <filesystem>
#include <vector>

#include "dll/rand.h"
#include "dll/seating.h"
#include "dll/short_format.h"
#include "engine/atlas.h"
#include "engine/audio.h"
#include "engine/image_file.h"
#include "engine/log.h"
#include "engine/photo_picker.h"
#include "engine/prefs.h"
#include "engine/system.h"
#include "main/settings_texts.h"
#include "main/shell.h"
#include "main/shell_texts.h"
#include "mnt/moderation.h"
#include "online/data_files.h"
#include "view/card_face.h"

namespace kavra::main {

using dll::Text3;
using dll::tr;
namespace fs = std::filesystem;
using engine::kCanvasH;
using engine::kCanvasW;
using engine::llog;
using engine::Obj;

namespace {

constexpr engine::Color kGreen{0, 0.8f, 0, 1};
constexpr engine::Color kBlack{0, 0, 0, 1};
constexpr engine::Color kGrey{0.55f, 0.55f, 0.55f, 1};
constexpr engine::Color kDarkGrey{0.25f, 0.25f, 0.25f, 1};

// Settings menu.
constexpr float kMenuTitleY = 250, kUiEntryY = 500, kGameEntryY = 700;
// The sample cards wait far below the canvas until the user-interface screen shows them.
constexpr float kCardW = 347, kCardH = 522, kCardCorner = 25, kCardDx = 200;
constexpr float kCardParkedY = kCanvasH / 2 + 2000, kCardShownY = kCanvasH / 2 + 200;
constexpr float kSelectedCardEdge = 10, kOtherEdge = 2, kSelectedFlagEdge = 8;

// User-interface screen.
constexpr float kUiTitleY = 100;
constexpr float kFlagW = 178, kFlagH = 130, kFlagsY = kCanvasH / 2 - 250;
constexpr std::array<float, 3> kFlagX = {kCanvasW / 2 - 1000, kCanvasW / 2 - 800,
                                         kCanvasW / 2 - 600};
constexpr std::array<const char*, 3> kFlagFrames = {"GB_Flag", "RU_Flag", "CN_Flag"};
constexpr float kAvatarX = kCanvasW / 2 + 900, kAvatarY = kCanvasH / 2 - 250, kAvatarR = 115;
constexpr std::int64_t kArmEveryMs = 500;
constexpr std::int64_t kPickerDelayMs = 100;
// The indicator gives up after 10 seconds, while polling goes on for 40 x 500 ms = 20 seconds: a
// verdict can still arrive, and take the picture away, after the indicator has gone.
constexpr std::int64_t kIndicatorAtMostMs = 10000;
constexpr std::int64_t kModerationPollMs = 500;
constexpr int kModerationPolls = 40;

// Game-process screen.
constexpr float kGameTitleY = 150;
constexpr float kBlindCaptionY = 350, kPlayersCaptionY = 600, kBetCaptionY = 850;
constexpr float kValueBelow = 100, kSwitchBelow = 110, kCaptionSize = 76;
constexpr float kTrackW = 300, kTrackH = 100, kKnobW = 120, kKnobH = 80, kKnobLabelSize = 44;
constexpr float kButtonDx = 230, kPlusSize = 100, kMinusSize = 140;
constexpr int kMinPlayers = 2, kMaxPlayers = 6;
constexpr dll::Money kStartBalance = 5000;

void click() {
  engine::sound_play("pereklyu4atel");
}

// The standard card at 0, the Russian one at 1. They belong to no screen's group: SettingsMenu
// makes them, UiSettings shows them and GameSettings removes them.
std::array<Obj, 2> g_cards;

// Writes the choice back, so that 0 or 1 is stored afterwards. A stored value other than 0 counts
// as 1; with none the language decides, Russian (1) getting the Russian deck and the others the
// standard one.
int stored_deck_style(int lang) {
  auto v = engine::pref_get_int("RU_KART");
  int style = v ? (*v == 0 ? 0 : 1) : (lang == 1 ? 1 : 0);
  engine::pref_set("RU_KART", std::to_string(style));
  return style;
}

// The length test asks for at least two characters after "avatar_"; names made by adopt(), such as
// avatar_0_0, pass.
bool is_avatar_name(const std::string& name) {
  return name.size() > 8 && name.rfind("avatar_", 0) == 0;
}

}  // namespace

// Strictly more than ten times the step: for a step of 500, a balance of 5000 is refused and 5001
// is enough.
bool can_raise_min_bet_to(dll::Money balance, dll::Money step) {
  return step > 0 && balance > 10 * step;
}

// Removes the other avatar files from the data directory and leaves the picked one; no file times
// are compared. adopt() calls it once AVATAR names the new file, so the setting no longer points
// at a file deleted here.
void naiti_samyy_novyy_file(const std::string& picked) {
  const fs::path& dir = engine::data_dir();
  if (dir.empty()) return;
  std::error_code ec;
  // Collected first and removed afterwards, since it is unspecified whether a running directory
  // iterator notices removals.
  std::vector<fs::path> older;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name != picked && is_avatar_name(name) && it->is_regular_file(ec))
      older.push_back(it->path());
  }
  for (const auto& p : older) {
    std::error_code rc;
    if (fs::remove(p, rc))
      llog("Удалили файл ", p.filename().string());
    else
      llog("Не смогли удалить файл ", p.filename().string());
  }
  llog("Самый новый файл: ", picked);
}

// Starts by removing any earlier pair, so that coming back to the settings menu does not pile up
// cards.
void prepare_sample_cards() {
  remove_sample_cards();
  for (int style = 0; style < 2; ++style) {
    Obj card = dll::polu4it_zakruglyonnuyu_kartinku_karty("7a", kCardW, kCardH, kCardCorner, style);
    card.set_pos(kCanvasW / 2 + (style == 0 ? -kCardDx : kCardDx), kCardParkedY);
    card.set_name(style == 0 ? "standard sample card" : "russian sample card");
    g_cards[static_cast<std::size_t>(style)] = card;
  }
}

void remove_sample_cards() {
  for (auto& c : g_cards) {
    c.remove();
    c = {};
  }
}

Obj sample_card(int style) {
  return g_cards[static_cast<std::size_t>(style)];
}

// Settings menu --------------------------------------------------------------------------

SettingsMenu::SettingsMenu(Shell& shell) : EntryMenu(shell, ScreenKind::settings) {}

void SettingsMenu::build() {
  click();
  shell_.show_background(1);
  shell_.place_arrow(kCanvasH / 2);
  int lang = shell_.ui_lang;
  text(tr(texts::kSettingsTitle, lang), kCanvasW / 2, kMenuTitleY, kTitleSize, kOrange);
  add_entry(tr(texts::kUiEntry, lang), kUiEntryY, [this] { shell_.show_ui_menu(); });
  add_entry(tr(texts::kGameEntry, lang), kGameEntryY, [this] { shell_.show_game_proc_sett(); });
  // Has to happen before the user-interface screen opens: its build() takes the cards from
  // sample_card(), moves them into view and puts listeners on them.
  prepare_sample_cards();
}

bool SettingsMenu::back(bool) {
  click();
  shell_.menu_create();
  return true;
}

// User-interface screen ------------------------------------------------------------------

UiSettings::UiSettings(Shell& shell) : Screen(shell, ScreenKind::ui_settings) {}
UiSettings::~UiSettings() {
  if (group_) closing();
}

// What the screen started outside its group ends with it: the picker, the drop listener and
// the activity indicator, which only its own timers would hide.
void UiSettings::closing() {
  engine::set_dropped_file_listener({});
  engine::cancel_photo_pick();
  engine::hide_activity_indicator();
}

void UiSettings::build() {
  click();
  shell_.place_arrow(kCanvasH / 2);
  int lang = shell_.ui_lang;
  title_ = text(tr(texts::kUiTitle, lang), kCanvasW / 2, kUiTitleY, kTitleSize, kOrange);
  for (int i = 0; i < 3; ++i) {
    // The outline is a frame of its own over the picture, as pictures draw no stroke.
    engine::new_image(engine::ImageSource::frame("picture", kFlagFrames[i]), kFlagX[i], kFlagsY,
                      kFlagW, kFlagH, group_);
    Obj f = engine::new_rect(kFlagX[i], kFlagsY, kFlagW, kFlagH, group_);
    f.set_fill(engine::Color{0, 0, 0, 0});
    f.set_name(kFlagFrames[i]);
    f.set_stroke(kBlack, kOtherEdge);
    scope_.on_touch(f, [this, i](Obj, const engine::TouchEvent& e) {
      if (e.phase == engine::TouchEvent::Phase::began) choose_language(i);
      return true;
    });
    flags_[static_cast<std::size_t>(i)] = f;
  }
  // The first choice, made while lang_ is still negative, only marks the flag: the title above is
  // already in this language and nothing is stored.
  choose_language(lang);

  auto avatar = engine::pref_get("AVATAR");
  // A setting that leads to no usable file is dropped here, and the circle gets the default
  // picture.
  if (avatar && !engine::data_file(*avatar, engine::kMaxPictureFileBytes)) {
    engine::pref_remove("AVATAR");
    llog("Удалили ссылку на файл аватара из настроек.");
    avatar.reset();
  }
  draw_circle(avatar);
  // Each draw_circle() makes a new circle without a listener; this timer gives it one, about half
  // a second later at most.
  scope_.every(kArmEveryMs, 0, [this] { arm_circle(); });
  // A dropped file goes through picked() and its checks just like one chosen in the picker.
  // guard() ties the listener to the scope, and closing() unregisters it.
  engine::set_dropped_file_listener(scope_.guard([this](const fs::path& file) {
    mnt::net_cancel();
    picked(file);
  }));

  int style = stored_deck_style(lang);
  for (int s = 0; s < 2; ++s) {
    Obj card = sample_card(s);
    card.set_y(kCardShownY);
    card.to_front();
    // The cards are not part of this screen's group, but these listeners belong to its scope and
    // end with it.
    scope_.on_touch(card, [this, s](Obj, const engine::TouchEvent& e) {
      if (e.phase == engine::TouchEvent::Phase::began) choose_deck(s);
      return true;
    });
  }
  choose_deck(style);
  // With the flag set, the preselections above make no sound; from here on the player's own
  // choices click. back() sets it again for the next opening.
  shell_.mute_click = false;
}

bool UiSettings::back(bool) {
  shell_.mute_click = true;
  shell_.settMenu();
  return true;
}

// Serves the preselection and the touches on the flags. A repeated or out-of-range choice does
// nothing, not even a click. A real change is stored at once and put into shell_.ui_lang, which
// the alerts of this screen read as they open, so only the title needs new text.
void UiSettings::choose_language(int lang) {
  if (lang < 0 || lang > 2 || lang == lang_) return;
  bool preselect = lang_ < 0;
  lang_ = lang;
  if (!shell_.mute_click) click();
  for (int i = 0; i < 3; ++i)
    flags_[static_cast<std::size_t>(i)].set_stroke(i == lang ? kGreen : kBlack,
                                                   i == lang ? kSelectedFlagEdge : kOtherEdge);
  if (preselect) return;
  title_.set_text(tr(texts::kUiTitle, lang));
  engine::pref_set("UI_LANG", std::to_string(lang));
  shell_.ui_lang = lang;
}

// The style is stored straight away, also on the call from build(). Choosing the same card again
// does nothing.
void UiSettings::choose_deck(int style) {
  if (style < 0 || style > 1 || style == deck_) return;
  deck_ = style;
  if (!shell_.mute_click) click();
  for (int s = 0; s < 2; ++s) {
    Obj card = sample_card(s);
    card.set_alpha(s == style ? 1 : 0.5f);
    card.set_stroke(s == style ? kGreen : kBlack, s == style ? kSelectedCardEdge : kOtherEdge);
  }
  engine::pref_set("RU_KART", std::to_string(style));
}

// Replaces the circle, keeping the "def" frame unless the file is found and its picture size can
// be read.
void UiSettings::draw_circle(const std::optional<std::string>& file) {
  circle_.remove();
  circle_ = engine::new_circle(kAvatarX, kAvatarY, kAvatarR, group_);
  circle_.set_name("avatar circle");
  engine::ImageSource picture = engine::ImageSource::frame("picture", "def");
  float r = 1;
  if (auto found = engine::data_file(file.value_or(""), engine::kMaxPictureFileBytes)) {
    std::error_code ec;
    fs::path path = fs::absolute(*found, ec);
    if (auto size = engine::image_file_size(path, engine::kMaxPictureFileBytes)) {
      picture = engine::ImageSource::file(path.string());
      r = static_cast<float>(size->w) / static_cast<float>(size->h);
    }
  }
  // r is width over height: a 400 x 200 picture gives r = 2 and a fill scaled by 2 across, a 200 x
  // 400 one gives 0.5 and a fill scaled by 2 down.
  circle_.set_fill(picture);
  // The picture covers the disc without distortion; what overflows is cut off.
  if (r < 1)
    circle_.set_fill_scale(1, 1 / r);
  else
    circle_.set_fill_scale(r, 1);
  // The new circle has no listener yet, so arm_circle() must see it as unarmed; without this, taps
  // would stop working after a change of picture.
  armed_ = false;
}

void UiSettings::arm_circle() {
  if (armed_ || !circle_) return;
  scope_.on_tap(circle_, [this](Obj, const engine::TapEvent&) {
    tap_avatar();
    return true;
  });
  armed_ = true;
}

// Opens the picker after a short delay. Both the delay and the answer hang on the scope, so once
// the screen has closed no picker opens and no answer reaches it.
void UiSettings::tap_avatar() {
  if (!engine::can_pick_photo()) return;
  if (!dll::mozhem_li_zapisyvat_v_doc_dir()) {
    llog("Нет записи в папку данных: выбор аватара недоступен");
    return;
  }
  click();
  mnt::net_cancel();
  scope_.after(kPickerDelayMs, [this] {
    int lang = shell_.ui_lang;
    engine::pick_photo({tr(texts::kChoosePicture, lang), tr(texts::kPickCancel, lang),
                        tr(texts::kNoPictures, lang)},
                       scope_.guard([this](std::optional<fs::path> f) { picked(std::move(f)); }));
  });
}

// The first check that fails shows its message and leaves the current avatar as it is. An empty
// answer is treated like a missing file, and a size that cannot be read like one that is too
// large.
void UiSettings::picked(std::optional<fs::path> file) {
  std::error_code ec;
  if (!file || !fs::is_regular_file(*file, ec)) {
    show_error(texts::kNoLink);
    return;
  }
  auto size = fs::file_size(*file, ec);
  if (ec || size > engine::kMaxPictureFileBytes) {
    show_error(texts::kTooLarge);
    return;
  }
  // The one picture check bounds sides, pixels and stretch, so no decoder is asked for
  // gigabytes by a disc.
  if (!engine::image_file_size(*file, engine::kMaxPictureFileBytes)) {
    show_error(texts::kNotAPicture);
    return;
  }
  adopt(*file);
}

// The copy goes into the data directory under a fresh avatar name; nothing else is written.
void UiSettings::adopt(const fs::path& source) {
  // A name of its own, such as avatar_123_45678, normally keeps the copy from overwriting the
  // current avatar, which has to stay in use if the copy fails.
  std::string name = "avatar_" + std::to_string(dll::rand(0, 65535).value_or(0)) + "_" +
                     std::to_string(dll::rand(0, 65535).value_or(0));
  fs::path target = engine::data_dir() / name;
  std::error_code ec;
  if (engine::data_dir().empty() ||
      !fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec)) {
    show_error(texts::kNoLink);
    return;
  }
  // The order matters: the file exists before AVATAR names it, and AVATAR names it before the
  // older files go. The moderation check starts when all that is done.
  draw_circle(name);
  engine::pref_set("AVATAR", name);
  naiti_samyy_novyy_file(name);
  mnt::moder_kartinki(name);
  engine::show_activity_indicator();
  // A second picture chosen during a check restarts both timers; otherwise the first one's could
  // hide the indicator early and poll alongside the new one.
  indicator_timer_.cancel();
  indicator_timer_ = scope_.after(kIndicatorAtMostMs, [] { engine::hide_activity_indicator(); });
  poll_.cancel();
  poll_ = scope_.every(kModerationPollMs, kModerationPolls,
                       [this](const engine::TimerTick& t) { poll_moderation(t); });
}

void UiSettings::show_error(const Text3& text) {
  int lang = shell_.ui_lang;
  alert(tr(texts::kError, lang), tr(text, lang), {tr(texts::kAlertOk, lang)}, [](int) {});
}

void UiSettings::end_check() {
  poll_.cancel();
  indicator_timer_.cancel();
  engine::hide_activity_indicator();
}

// Goes back to the default picture and forgets the setting. The file itself stays in the data
// directory until the next adopted picture clears out the older ones.
void UiSettings::reject(const Text3& why) {
  end_check();
  show_error(why);
  draw_circle(std::nullopt);
  engine::pref_remove("AVATAR");
}

// No status yet means another look at the next tick. The two verdicts against the picture reject
// it; any other status ends the check and leaves the picture in place.
void UiSettings::poll_moderation(const engine::TimerTick&) {
  auto status = mnt::get_status_moder();
  if (!status) return;
  if (*status == mnt::kModerText)
    reject(texts::kTextFound);
  else if (*status == mnt::kModerAdult)
    reject(texts::kAdultFound);
  else
    end_check();
}

// Game-process screen --------------------------------------------------------------------

GameSettings::GameSettings(Shell& shell) : Screen(shell, ScreenKind::game_settings) {}

void GameSettings::build() {
  click();
  shell_.place_arrow(kCanvasH / 2);
  remove_sample_cards();
  int lang = shell_.ui_lang;
  text(tr(texts::kGameTitleSettings, lang), kCanvasW / 2, kGameTitleY, kTitleSize, kOrange);

  // The balance is read once, here, and both bet_plus_release() and touch_automatic() go by this
  // copy. With none stored, 5000 is used and stored.
  auto balance = engine::pref_get_int("S4_I1");
  if (!balance) engine::pref_set("S4_I1", std::to_string(kStartBalance));
  balance_ = balance.value_or(kStartBalance);

  text(tr(texts::kBlindCaption, lang), kCanvasW / 2, kBlindCaptionY, kCaptionSize, engine::kYellow);
  auto st_vs = engine::pref_get("ST_VS");
  if (!st_vs) engine::pref_set("ST_VS", "0");
  // Anything stored other than "0" counts as on.
  blind_ = st_vs && *st_vs != "0";
  float track_y = kBlindCaptionY + kSwitchBelow;
  track_ = engine::new_rounded_rect(kCanvasW / 2, track_y, kTrackW, kTrackH, kTrackH / 2, group_);
  track_.set_fill(kDarkGrey);
  track_.set_name("blind switch");
  scope_.on_touch(track_, [this](Obj, const engine::TouchEvent& e) {
    if (e.phase == engine::TouchEvent::Phase::began) toggle_blind();
    return true;
  });
  knob_ = engine::new_rounded_rect(0, track_y, kKnobW, kKnobH, kKnobH / 2, group_);
  knob_label_ = text("", 0, track_y, kKnobLabelSize, engine::kWhite);
  show_switch();

  text(tr(texts::kPlayersCaption, lang), kCanvasW / 2, kPlayersCaptionY, kCaptionSize,
       engine::kYellow);
  auto players = engine::pref_get_int("MAX_KOL_IGR");
  if (!players) engine::pref_set("MAX_KOL_IGR", std::to_string(kMaxPlayers));
  // Clamped as long long before the cast, so that a huge stored number cannot wrap round: 9
  // becomes 6, 0 becomes 2. The setting itself is not rewritten until the player changes it.
  players_ = static_cast<int>(
      std::clamp<long long>(players.value_or(kMaxPlayers), kMinPlayers, kMaxPlayers));
  float players_y = kPlayersCaptionY + kValueBelow;
  players_value_ = text("", kCanvasW / 2, players_y, kEntrySize, engine::kRed);
  players_plus_ = make_button("players+", "+", kCanvasW / 2 - kButtonDx, players_y, kPlusSize,
                              [this] { players_plus(); }, {});
  players_minus_ = make_button("players-", "-", kCanvasW / 2 + kButtonDx, players_y, kMinusSize,
                               [this] { players_minus(); }, {});
  show_players();

  text(tr(texts::kMinBetCaption, lang), kCanvasW / 2, kBetCaptionY, kCaptionSize, engine::kYellow);
  float bet_y = kBetCaptionY + kValueBelow;
  bet_value_ = text("", kCanvasW / 2, bet_y, kEntrySize, engine::kRed);
  bet_value_.set_name("minimum bet value");
  scope_.on_touch(bet_value_, [this](Obj, const engine::TouchEvent& e) {
    if (e.phase == engine::TouchEvent::Phase::began) touch_automatic();
    return true;
  });
  bet_plus_ = make_button(
      "bet+", "+", kCanvasW / 2 - kButtonDx, bet_y, kPlusSize, [this] { bet_plus_press(); },
      [this] { bet_plus_release(); });
  bet_minus_ = make_button("bet-", "-", kCanvasW / 2 + kButtonDx, bet_y, kMinusSize,
                           [this] { bet_minus(); }, {});
  auto min_st = engine::pref_get_int("MIN_ST");
  // -1 stands for the automatic bet; otherwise step_ is an index into kMinBetLadder, found by the
  // stored amount.
  step_ = -1;
  for (std::size_t i = 0; min_st && i < kMinBetLadder.size(); ++i)
    if (kMinBetLadder[i] == *min_st) step_ = static_cast<int>(i);
  // An absent, automatic or unknown value opens as automatic.
  if (step_ < 0) engine::pref_set("MIN_ST", "0");
  show_bet();
}

bool GameSettings::back(bool) {
  shell_.settMenu();
  return true;
}

// Makes a text that acts as a button. `press` runs as the touch begins, `release` only when it
// ends normally, so a cancelled touch leaves out what `release` does. Either may be empty.
GameSettings::Button GameSettings::make_button(const std::string& name, const std::string& caption,
                                               float x, float y, float size,
                                               std::function<void()> press,
                                               std::function<void()> release) {
  Button b{text(caption, x, y, size, engine::kYellow), caption};
  b.obj.set_name(name);
  scope_.on_touch(b.obj, [o = b.obj, press = std::move(press), release = std::move(release)](
                             Obj, const engine::TouchEvent& e) mutable {
    if (e.phase == engine::TouchEvent::Phase::began) {
      if (o.text().empty()) return true;  // an empty label ignores presses
      o.set_fill(engine::kRed);
      if (press) press();
    } else if (e.phase == engine::TouchEvent::Phase::ended ||
               e.phase == engine::TouchEvent::Phase::cancelled) {
      // Yellow again also when the press emptied the label, which would come back red.
      o.set_fill(engine::kYellow);
      // The press may have emptied the label, as players+ does on going from 5 to 6; a button
      // hidden that way does not run its release.
      if (release && e.phase == engine::TouchEvent::Phase::ended && !o.text().empty()) release();
    }
    return true;
  });
  return b;
}

// A button is hidden by emptying its text, and `caption` keeps what to put back. Its listener
// stays and knows a hidden button by the empty text.
void GameSettings::set_label(Button& b, bool shown) {
  b.obj.set_text(shown ? b.caption : "");
}

std::string GameSettings::label(const char* which) const {
  std::string w = which;
  const Button& b = w == "players+"   ? players_plus_
                    : w == "players-" ? players_minus_
                    : w == "bet+"     ? bet_plus_
                                      : bet_minus_;
  return b.obj.text();
}

void GameSettings::show_switch() {
  // A quarter of the track, 75, to either side of the centre: the knob, 120 wide, then reaches 135
  // from the centre, inside the track's 150.
  float x = kCanvasW / 2 + (blind_ ? kTrackW / 4 : -kTrackW / 4);
  knob_.set_x(x);
  knob_.set_fill(blind_ ? engine::kRed : kGrey);
  knob_label_.set_x(x);
  knob_label_.set_text(blind_ ? "ON" : "OFF");
  knob_label_.to_front();
}

void GameSettings::toggle_blind() {
  blind_ = !blind_;
  engine::pref_set("ST_VS", blind_ ? "1" : "0");
  click();
  show_switch();
}

void GameSettings::show_players() {
  players_value_.set_text(std::to_string(players_));
  set_label(players_plus_, players_ < kMaxPlayers);
  set_label(players_minus_, players_ > kMinPlayers);
}

void GameSettings::players_plus() {
  // The plus is hidden at the limit, but the limit is kept here as well, for calls that do not
  // come through the button.
  if (players_ >= kMaxPlayers) return;
  ++players_;
  click();
  engine::pref_set("MAX_KOL_IGR", std::to_string(players_));
  show_players();
}

void GameSettings::players_minus() {
  if (players_ <= kMinPlayers) return;
  --players_;
  click();
  engine::pref_set("MAX_KOL_IGR", std::to_string(players_));
  show_players();
}

std::optional<dll::Money> GameSettings::min_bet() const {
  if (step_ < 0) return std::nullopt;
  return kMinBetLadder[static_cast<std::size_t>(step_)];
}

std::string GameSettings::value_text() const {
  return bet_value_.text();
}

// In automatic mode both buttons are hidden, and touching the value is the way out. On the ladder
// a button hides only at its own end.
void GameSettings::show_bet() {
  int top = static_cast<int>(kMinBetLadder.size()) - 1;
  if (step_ < 0) {
    bet_value_.set_text(tr(texts::kAutomatic, shell_.ui_lang));
    set_label(bet_plus_, false);
    set_label(bet_minus_, false);
    return;
  }
  bet_value_.set_text(
      dll::sokra6ennyy_format_s4ota(kMinBetLadder[static_cast<std::size_t>(step_)]));
  set_label(bet_plus_, step_ < top);
  set_label(bet_minus_, step_ > 0);
}

// The index must be valid, as it is not checked here. The amount is stored and not the index,
// which is why build() looks the step up by value.
void GameSettings::set_bet_step(int step) {
  step_ = step;
  engine::pref_set("MIN_ST", std::to_string(kMinBetLadder[static_cast<std::size_t>(step)]));
  show_bet();
}

void GameSettings::bet_minus() {
  if (step_ <= 0) return;
  click();
  set_bet_step(step_ - 1);
}

// Only the sound belongs to the press; the bet changes on release, so a cancelled touch leaves it
// as it was.
void GameSettings::bet_plus_press() {
  if (step_ < 0 || step_ + 1 >= static_cast<int>(kMinBetLadder.size())) return;
  click();
}

// Goes up one step if the balance allows it; otherwise offers the automatic bet and leaves the
// step alone until the answer.
void GameSettings::bet_plus_release() {
  if (step_ < 0 || step_ + 1 >= static_cast<int>(kMinBetLadder.size())) return;
  dll::Money next = kMinBetLadder[static_cast<std::size_t>(step_ + 1)];
  if (can_raise_min_bet_to(balance_, next)) {
    set_bet_step(step_ + 1);
    return;
  }
  int lang = shell_.ui_lang;
  // Answers count from 1 in the order of the captions, so 2 is yes.
  alert(tr(texts::kInformation, lang), tr(texts::kFundsTooLow, lang),
        {tr(texts::kNo, lang), tr(texts::kYes, lang)},
        [this](int button) { answer_automatic(button == 2); });
}

void GameSettings::answer_automatic(bool yes) {
  if (!yes) return;
  step_ = -1;
  engine::pref_set("MIN_ST", "0");
  show_bet();
}

// Leaves automatic mode for a fixed step chosen by the balance. When no amount comes back the
// lowest step is taken, and likewise when the amount is not on the ladder.
void GameSettings::touch_automatic() {
  if (step_ >= 0) return;
  click();
  dll::Money value =
      dll::vernut_maximalno_vozmozhnoe_zna4_minimalnoi_stavki(balance_).value_or(kMinBetLadder[0]);
  int step = 0;
  for (std::size_t i = 0; i < kMinBetLadder.size(); ++i)
    if (kMinBetLadder[i] == value) step = static_cast<int>(i);
  set_bet_step(step);
}

}  // namespace kavra::main

namespace kavra::main {

// Both settings screens come back through here, so SettingsMenu::build() runs again and makes the
// sample cards afresh.
void Shell::settMenu() {
  open<SettingsMenu>();
}
void Shell::show_ui_menu() {
  open<UiSettings>();
}
void Shell::show_game_proc_sett() {
  open<GameSettings>();
}

}  // namespace kavra::main
