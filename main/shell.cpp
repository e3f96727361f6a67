#include "main/shell.h"

#include "dll/lang.h"
#include "dll/rand.h"
#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/errors.h"
#include "engine/log.h"
#include "engine/loop.h"
#include "engine/net.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "engine/system.h"
#include "engine/timer.h"
#include "engine/widgets/widgets.h"
#include "main/screens.h"
#include "main/settings_screens.h"
#include "main/shell_texts.h"
#include "main/table_visit.h"
#include "mig/table.h"

namespace kavra::main {

using engine::llog;
using engine::Obj;

namespace {

// Start-up's delays: the opponents' pictures wait for the remote settings to answer, and
// the update prompt for the menu to stand.
constexpr std::int64_t kPictureDownloadDelayMs = 5000;
constexpr std::int64_t kUpdateCheckDelayMs = 1000;

// Leaving the table asks for a rating, or shows an advertisement, only after a visit this
// long and this long after the last advertisement.
constexpr std::int64_t kVisitBeforeRatingS = 200;
constexpr std::int64_t kAdPauseS = 180;
// An absent VPR reads as this time, long past.
constexpr std::int64_t kLongPast = 1234567;

constexpr float kArrowX = 50;

constexpr const char* kMenuBackdrop = "mbg.jpg";

// The app's store page; the package name is this build's own.
constexpr const char* kStoreAppPage = "market://details?id=com.kavra.cardgame";
constexpr const char* kStoreWebPage =
    "https://play.google.com/store/apps/details?id=com.kavra.cardgame";

}  // namespace

Shell::Shell(std::unique_ptr<Online> online) : online_(std::move(online)) {}

Shell::~Shell() {
  engine::set_unhandled_error_listener({});
  engine::set_system_event_listener({});
  engine::set_switch_listener({});
  scope_.cancel();
  close_screen();
  retired_.clear();
  visit_.reset();
  strelka.remove();
  m_back_g.remove();
}

void Shell::start_up() {
  // The first frame waits for the menu's backdrop: its decode starts before anything else,
  // so that the rest of the start-up runs beside it.
  engine::prefetch_picture(engine::ImageSource::file(kMenuBackdrop), engine::kBackdropW,
                           engine::kBackdropH);
  // The window has no status bar, idle timer or system-UI visibility: the start-up
  // begins with what a killed run left, then the online fetches.
  engine::net_remove_partial_downloads();
  online_->start_fetches();
  scope_.after(kPictureDownloadDelayMs, [this] { online_->download_pictures(); });
  if (!engine::pref_get("rnd_id_sost")) {
    std::string id = std::to_string(dll::rand(0, 65535).value_or(0)) +
                     std::to_string(dll::rand(0, 65535).value_or(0));
    engine::pref_set("rnd_id_sost", id);
  }
  ui_lang = dll::get_ui_lang(engine::pref_get("UI_LANG"), engine::system_language());
  scope_.on_key([this](const engine::KeyEvent& e) { return onKeyEvent(e); });
  pokaz_fona_menu_i_strelki();
  menu_create();
  scope_.after(kUpdateCheckDelayMs, [this] { proverka_novoi_versii_igry(); });
  polu4it_soob6eniye();
  engine::set_system_event_listener(
      scope_.guard([this](const std::string& name) { onSystemEvent(name); }));
  engine::set_switch_listener(
      scope_.guard([this](engine::Switch which, bool on) { switched(which, on); }));
  engine::show_muted_sign(engine::muted());
  engine::set_unhandled_error_listener(
      scope_.guard([this](const std::string& message) { myUnhandledErrorListener(message); }));
}

// Screens --------------------------------------------------------------------------------

void Shell::close_screen() {
  if (!screen_) return;
  screen_->close();
  retired_.push_back(std::move(screen_));
  // The closing call may come from inside the screen: it is freed once that call is over.
  engine::loop().post(scope_.guard([this] { retired_.clear(); }));
}

void Shell::pokaz_fona_menu_i_strelki() {
  show_background(1);
  strelka.remove();
  Arrow arrow = new_arrow("strelka", kArrowX, engine::kCanvasH / 2);
  strelka = arrow.group;
  arrow.picture.set_name("back arrow");
  scope_.on_touch(arrow.picture, [this](Obj, const engine::TouchEvent& e) {
    if (e.phase != engine::TouchEvent::Phase::began || strelka.alpha() <= 0) return false;
    back(true);
    return true;
  });
}

void Shell::show_background(float alpha) {
  if (!m_back_g) {
    m_back_g = engine::new_image(engine::ImageSource::file(kMenuBackdrop), engine::kCanvasW / 2,
                                 engine::kCanvasH / 2, engine::kBackdropW, engine::kBackdropH);
    m_back_g.set_name("menu background");
  }
  m_back_g.to_back();
  m_back_g.set_alpha(alpha);
}

void Shell::place_arrow(float y) {
  strelka.set_y(y);
}

void Shell::show_arrow(bool shown) {
  strelka.set_alpha(shown ? 1 : 0);
  if (shown) strelka.to_front();
}

void Shell::menu_create() {
  remove_sample_cards();
  show_background(1);
  show_arrow(true);
  open<MainMenu>();
}
void Shell::gotoHelpMenu() {
  open<HelpMenu>();
}
void Shell::showRules() {
  open<RulesScreen>();
}
void Shell::reportBug() {
  open<FeedbackScreen>();
}
void Shell::showStatistics() {
  open<StatisticsScreen>();
}
void Shell::popolnenie_s4ota() {
  open<TopUpScreen>();
}

// The table ------------------------------------------------------------------------------

void Shell::vkl_timer_zapuska_igry() {
  engine::sound_play("pereklyu4atel");
  visit_ = std::make_unique<TableVisit>(strelka, [this] {
    table_hand_starting();
    return true;
  });
  visit_->table().guide.enabled = guide;
  // The button is the table's own: the visit ends only once its tap is over.
  visit_->table().on_bonus_wanted = [this] {
    engine::loop().post(scope_.guard([this] { leave_table_for_bonus(); }));
  };
}

void Shell::replay_guide() {
  engine::pref_set(mig::kGuidePref, "0");
  guide = true;
  vkl_timer_zapuska_igry();
}

bool Shell::main_menu_idle() const {
  auto* menu = screen_as<MainMenu>();
  return menu && !menu->play_pressed();
}

void Shell::table_hand_starting() {
  close_screen();
  m_back_g.remove();
  m_back_g = {};
  igra_aktivna = true;
}

// The visit owns the table, and the table its hands, rounds, timers and transitions:
// destroying it ends all that the visit started, and nothing else.
void Shell::clear_table_for_menu() {
  engine::cancel_alert(leave_question_);
  engine::cancel_alert(keys_sheet_);
  igra_aktivna = false;
  visit_.reset();
  engine::remove_all_except({strelka});
  m_back_g = {};
}

void Shell::leave_table() {
  engine::sound_play("pereklyu4atel");
  std::int64_t play_start = visit_ ? visit_->play_start() : engine::unix_seconds();
  leave_table_visit(visit_);
  clear_table_for_menu();
  show_background(0.5f);
  show_arrow(false);
  std::int64_t since_ad = seconds_since_ad_view();
  llog("С МППР прошло ", since_ad, " с.");
  if (engine::unix_seconds() - play_start > kVisitBeforeRatingS && since_ad > kAdPauseS) {
    if (!engine::pref_get("LOY")) {
      open<RatingDialog>();
      return;
    }
    if (online_->ads_set_up()) {
      if (online_->consent_form_ready()) online_->show_consent_form();
      show_interstitial_if_loaded();
    }
  }
  menu_create();
}

// He was not admitted, so nothing of his is in the bank; no rating question or
// advertisement stands between him and the bonus.
void Shell::leave_table_for_bonus() {
  if (!visit_) return;
  leave_table_visit(visit_);
  clear_table_for_menu();
  show_background(1);
  show_arrow(true);
  open<TopUpScreen>(true);
}

// Nothing of his in the bank (between hands, after a fold or a payout): he leaves at once.
// Otherwise the question holds his clock until he answers; Escape and Enter answer Stay.
void Shell::ask_leave_table() {
  if (leave_question_.showing()) return;
  mig::Table* table = visit_ ? &visit_->table() : nullptr;
  dll::Money stake = table ? table->stake_of_player_one : 0;
  if (stake <= 0) {
    leave_table();
    return;
  }
  llog("Выход из-за стола: спрашиваем, в банке ставка И1 ", stake);
  table->hold_clock(true);
  leave_question_ =
      engine::show_alert(dll::tr(texts::kLeaveTitle, ui_lang),
                         dll::tr(texts::kLeaveStake, ui_lang, {std::to_string(stake)}),
                         {dll::tr(texts::kStay, ui_lang), dll::tr(texts::kLeave, ui_lang)},
                         scope_.guard([this](int button) {
                           if (visit_) visit_->table().hold_clock(false);
                           if (button == 2) leave_table();
                         }));
}

void Shell::show_keys() {
  if (keys_sheet_.showing()) return;
  bool at_table = igra_aktivna && visit_;
  if (at_table) visit_->table().hold_clock(true);
  keys_sheet_ =
      engine::show_alert(dll::tr(texts::kKeysTitle, ui_lang),
                         dll::tr(at_table ? texts::kKeysAtTable : texts::kKeysInMenus, ui_lang),
                         {dll::tr(texts::kAlertOk, ui_lang)}, scope_.guard([this, at_table](int) {
                           if (at_table && visit_) visit_->table().hold_clock(false);
                         }));
}

std::int64_t Shell::seconds_since_ad_view() const {
  auto vpr = engine::pref_get_int("VPR");
  return engine::unix_seconds() - (vpr ? *vpr : kLongPast);
}

void Shell::store_ad_view() {
  engine::pref_set("VPR", std::to_string(engine::unix_seconds()));
  engine::pref_set("KPR", "0");
}

// The second service's interstitial first, then the first's.
void Shell::show_interstitial_if_loaded() {
  dll::AdService* second = online_->second_ads();
  dll::AdService* first = online_->first_ads();
  dll::AdService* chosen = second && second->interstitial_loaded() ? second
                           : first && first->interstitial_loaded() ? first
                                                                   : nullptr;
  if (!chosen) return;
  store_ad_view();
  chosen->show_interstitial();
}

void Shell::open_store_page() {
  engine::open_link(engine::platform() == "android" ? kStoreAppPage : kStoreWebPage);
}

// Back, system events, errors --------------------------------------------------------------

bool Shell::onKeyEvent(const engine::KeyEvent& e) {
  if (e.down && e.name == "f1") {
    show_keys();
    return true;
  }
  // At the table only Escape is back: Backspace there would throw away his stake.
  bool back_key = igra_aktivna ? e.name == "back" : engine::is_back_key(e.name);
  if (e.down) {
    if (!back_key && screen_) return screen_->key(e.name);
    return false;
  }
  if (!back_key) return false;
  return back(false);
}

bool Shell::back(bool from_arrow) {
  if (igra_aktivna) {
    ask_leave_table();
    return true;
  }
  if (!screen_) return false;
  return screen_->back(from_arrow);
}

void Shell::onSystemEvent(const std::string& name) {
  if (name != "applicationResume" || engine::environment() == "simulator") return;
  llog("applicationResume");
  if (igra_aktivna) {
    clear_table_for_menu();
    menu_create();
  }
  if (engine::pref_get("LOY") && online_->ads_set_up()) show_interstitial_if_loaded();
}

void Shell::switched(engine::Switch which, bool on) {
  const dll::Text3& said = which == engine::Switch::sound
                               ? (on ? texts::kSoundOn : texts::kSoundOff)
                           : on ? texts::kFullscreenOn
                                : texts::kFullscreenOff;
  engine::show_toast(dll::tr(said, ui_lang));
  engine::show_muted_sign(engine::muted());
}

void Shell::myUnhandledErrorListener(const std::string& message) {
  llog("СЛОВИЛИ ОШИБКУ: ", message.empty() ? std::string("_") : message);
  long long pdv = engine::pref_get_int("PDV").value_or(0);
  auto code = engine::version_code();
  if (engine::environment() != "simulator" && code && *code >= pdv)
    online_->send_mail(engine::get_log(), false, "Перехвачена ошибка", {});
}

}  // namespace kavra::main
