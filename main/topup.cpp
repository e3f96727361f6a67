// The top-up screen: the bonus that grows with time, and coins for rewarded advertisements.
// The balance preference is the only copy of the balance while it is open, and every
// credit is stored before it is shown.
#include "dll/stored_numbers.h"
#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "main/online.h"
#include "main/screens.h"
#include "main/shell.h"
#include "main/shell_formulas.h"
#include "main/shell_texts.h"

namespace kavra::main {

using dll::tr;
using engine::kCanvasW;
using engine::Obj;

namespace {

// Written to the store by stored_balance() when no balance is found there.
constexpr std::int64_t kStartBalance = 5000;
constexpr std::int64_t kRewardPerView = 1000;
constexpr int kViewsPerWindow = 3;
// Seconds, counted from the latest paid view and not from the first of a series, because VPR is
// rewritten at every payment.
constexpr std::int64_t kWindowS = 300;

// Paces of the screen's checks.
constexpr std::int64_t kBonusRefreshMs = 3000;
constexpr std::int64_t kCheckMs = 500;
// Run limits bound the polling: at 500 ms a run, 250 runs are 125 s of waiting for a loaded
// advertisement, 120 are 60 s of waiting for a reward, and 60 are 30 s of waiting for a service to
// come up.
constexpr int kReadinessRuns = 250;
constexpr int kRewardRuns = 120;
constexpr int kInitRetries = 60;
constexpr std::int64_t kSecondServiceDelayMs = 6000;
constexpr std::int64_t kCountUpStepMs = 100;

constexpr float kTitleY = 100, kBalanceX = 160, kBalanceSize = 80;
constexpr float kBonusCaptionY = 320, kRowGap = 100, kCaptionGap = 150;
// The bonus is tapped: it stands on a button's face, as the things to tap do.
constexpr float kBonusButtonW = 520, kBonusButtonH = 100, kBonusButtonRadius = 30;
constexpr float kBackToTableY = 920, kBackToTableW = 900, kBackToTableH = 150;

// Reading has a side effect: with no stored balance, 5000 is written before it is returned, so
// later credits add to a balance that exists.
std::int64_t stored_balance() {
  auto v = engine::pref_get_int("S4_I1");
  if (!v) {
    engine::pref_set("S4_I1", std::to_string(kStartBalance));
    return kStartBalance;
  }
  return *v;
}

}  // namespace

void TopUpScreen::build() {
  engine::sound_play("pereklyu4atel");
  shell_.place_arrow(engine::kCanvasH / 2);
  build_bonus();
  build_rewarded_row();
}

void TopUpScreen::build_bonus() {
  int lang = shell_.ui_lang;
  // shown_balance_ is the number on the label. It trails the stored balance while a count-up runs,
  // so credits must start from stored_balance() instead.
  shown_balance_ = stored_balance();
  balance_ =
      text(std::to_string(shown_balance_), kBalanceX, kTitleY, kBalanceSize, engine::kYellow);
  balance_.set_name("balance");
  text(tr(texts::kTopUpTitle, lang), kCanvasW / 2, kTitleY, kTitleSize, kOrange);

  text(tr(texts::kBonusCaption, lang), kCanvasW / 2, kBonusCaptionY, kEntrySize, engine::kYellow);
  Obj face = engine::new_rounded_rect(kCanvasW / 2, kBonusCaptionY + kRowGap, kBonusButtonW,
                                      kBonusButtonH, kBonusButtonRadius, group_);
  face.set_fill(engine::Color{0.066f, 0.078f, 0.145f, 0.6f});
  face.set_stroke(engine::kYellow, 5);
  face.set_name("bonus button");
  bonus_label_ = text("", kCanvasW / 2, kBonusCaptionY + kRowGap, kEntrySize, engine::kRed);
  bonus_label_.set_name("bonus");
  // The label lies over the face, so both take the tap and the whole button answers.
  for (Obj o : {face, bonus_label_})
    scope_.on_tap(o, [this](Obj, const engine::TapEvent&) {
      zabrat_bonusy();
      return true;
    });
  if (from_table_)
    button(tr(texts::kBackToTable, lang), kCanvasW / 2, kBackToTableY, kBackToTableW, kBackToTableH,
           engine::kYellow, engine::kYellow, [this] { shell_.vkl_timer_zapuska_igry(); });
  // The label was made empty; this fills it without waiting for the 3 s timer.
  show_bonus();
  scope_.every(kBonusRefreshMs, 0, [this](const engine::TimerTick&) { show_bonus(); });
}

void TopUpScreen::build_rewarded_row() {
  int lang = shell_.ui_lang;
  // 320 + 100 + 150 = 570 for the caption, and the rewarded row 100 lower at 670. Both follow the
  // bonus button if it is moved.
  float caption_y = kBonusCaptionY + kRowGap + kCaptionGap;
  text(tr(texts::kRewardedCaption, lang), kCanvasW / 2, caption_y, kEntrySize, engine::kYellow);
  reward_ = text(tr(texts::kNotAvailable, lang), kCanvasW / 2, caption_y + kRowGap, kEntrySize,
                 engine::kRed);
  reward_.set_name("rewarded row");

  std::int64_t since_view = shell_.seconds_since_ad_view();
  // The stored count holds only inside the window. With KPR at 2 and a view 200 s ago, one more is
  // offered; at 301 s the count starts again from 0, while exactly 300 s still counts.
  views_ = 0;
  if (engine::pref_get("VPR") && since_view <= kWindowS)
    views_ = static_cast<int>(engine::pref_get_int("KPR").value_or(0));
  engine::llog("С МППР прошло ", since_view, " с.");

  reward_check_ = scope_.every(kCheckMs, kRewardRuns, [this](const engine::TimerTick&) {
    proverit_prosmotrena_li_reklama();
  });
  // Nothing can be paid before a view is started, so the check rests until pokaz_reklamy() resumes
  // it and its runs are not spent on waiting.
  reward_check_.pause();
  readiness_ = scope_.every(kCheckMs, kReadinessRuns,
                            [this](const engine::TimerTick& t) { aktivirovat_knopku_reklamy(t); });

  Online& online = shell_.online();
  if (online.ads_set_up()) {
    if (online.consent_form_ready()) online.show_consent_form();
    load_first_service();
  }
  // The first service gets a 6 s lead: if it has an advertisement loaded by then,
  // zagruzka_reklamy_unity() does nothing. For RU the second one is asked at once, and the delayed
  // call is cancelled so that it is not asked twice.
  engine::Timer second = scope_.after(kSecondServiceDelayMs, [this] { zagruzka_reklamy_unity(); });
  if (engine::pref_get("GOS") == "RU") {
    second.cancel();
    zagruzka_reklamy_unity();
  }
}

bool TopUpScreen::back(bool) {
  shell_.gotoHelpMenu();
  return true;
}

void TopUpScreen::show_bonus() {
  // bonus_ is also what a tap pays, so the player gets the number he saw, even if up to 3 s have
  // passed since the refresh.
  bonus_ = uznat_razmer_bonusov(engine::pref_get_int("DIB"), engine::unix_seconds());
  bonus_label_.set_text(std::to_string(bonus_));
}

void collect_bonus(std::int64_t amount) {
  engine::pref_set("DIB", std::to_string(engine::unix_seconds()));
  // Adds to the stored balance, not the shown one, so a credit made during a running count-up
  // loses nothing.
  dll::store_balance(dll::add_up_to(stored_balance(), amount, dll::kMaxBalance));
}

// A tap at 0 still restarts the accrual from now.
void TopUpScreen::zabrat_bonusy() {
  shell_.online().analytics("zabrali_bonusy", "ok");
  engine::sound_play("perenos_banka");
  std::int64_t amount = bonus_;
  collect_bonus(amount);
  bonus_label_.set_text("0");
  narisovat_popolneniye_s4ota(amount);
  // Without this a second tap before the next refresh would pay the same amount again.
  bonus_ = 0;
}

// Only moves the label. The credit must already be stored, because the last step reads the stored
// balance.
void TopUpScreen::narisovat_popolneniye_s4ota(std::int64_t amount) {
  CountUp plan = count_up_plan(amount);
  std::int64_t start = shown_balance_;
  // An older count still running would write to the same label in turn with the new one. The new
  // count goes on from the number the old one had reached.
  count_up_.cancel();
  count_up_ =
      scope_.every(kCountUpStepMs, plan.steps, [this, plan, start](const engine::TimerTick& t) {
        // Steps are computed from the start, not added up: from 5000 with a part of 100, step 3
        // shows 5300. The last step takes the stored balance, which settles any remainder of the
        // division into parts and the upper limit.
        shown_balance_ = t.count < plan.steps ? start + t.count * plan.part : stored_balance();
        balance_.set_text(std::to_string(shown_balance_));
      });
}

// Rewarded row ----------------------------------------------------------------------------

void TopUpScreen::set_reward_text(const std::string& t, bool offers_view) {
  reward_.set_text(t);
  // Old listeners go first, so repeated calls never stack several views on one tap, and a text
  // without an offer cannot be tapped.
  reward_.clear_listeners();
  if (offers_view)
    scope_.on_tap(reward_, [this](Obj, const engine::TapEvent&) {
      pokaz_reklamy();
      return true;
    });
}

void TopUpScreen::aktivirovat_knopku_reklamy(const engine::TimerTick& tick) {
  Online& online = shell_.online();
  if (!online.ads_set_up()) {
    engine::Timer self = tick.timer;
    self.cancel();
    return;
  }
  dll::AdService* first = online.first_ads();
  dll::AdService* second = online.second_ads();
  if (!(first && first->rewarded_loaded()) && !(second && second->rewarded_loaded())) return;
  // Paused and not cancelled, since a paid view resumes it to look for the next advertisement.
  readiness_.pause();
  if (views_ < kViewsPerWindow) set_reward_text(tr(texts::kRewardReady, shell_.ui_lang), true);
}

void TopUpScreen::pokaz_reklamy() {
  int lang = shell_.ui_lang;
  // Removed before anything is shown, so a second tap cannot start another view.
  reward_.clear_listeners();
  Online& online = shell_.online();
  dll::AdService* first = online.first_ads();
  dll::AdService* second = online.second_ads();
  dll::AdService* shown = first && first->rewarded_loaded()     ? first
                          : second && second->rewarded_loaded() ? second
                                                                : nullptr;
  if (shown) {
    shown->show_rewarded();
    // Counted when shown, but stored in KPR only once the reward is paid.
    ++views_;
    if (views_ <= kViewsPerWindow) {
      shown->load_rewarded(false);
      reward_.set_text(tr(texts::kLoading, lang));
    }
  }
  reward_check_.resume();
  set_reward_text(views_ == 0 ? tr(texts::kRewardReady, lang) : tr(texts::kNotAvailable, lang),
                  false);
}

void TopUpScreen::proverit_prosmotrena_li_reklama() {
  Online& online = shell_.online();
  dll::AdService* first = online.first_ads();
  dll::AdService* second = online.second_ads();
  // The two services report an earned reward by different phases, "reward" and "completed".
  bool first_paid = first && first->phase() == "reward";
  bool second_paid = second && second->phase() == "completed";
  if (!first_paid && !second_paid) return;
  engine::pref_set("VPR", std::to_string(engine::unix_seconds()));
  engine::pref_set("KPR", std::to_string(views_));
  reward_check_.pause();
  engine::sound_play("perenos_banka");
  dll::store_balance(dll::add_up_to(stored_balance(), kRewardPerView, dll::kMaxBalance));
  narisovat_popolneniye_s4ota(kRewardPerView);
  // Polling for the next offer starts again. The phase then becomes "paid", so that a later check
  // does not credit this view a second time.
  readiness_.resume();
  (first_paid ? first : second)->set_phase("paid");
}

// "init" loads at once; "" waits for the service to come up; "paid" loads again only when
// nothing is loaded and no view is counted yet.
void TopUpScreen::load_by_phase(dll::AdService& ads) {
  std::string phase = ads.phase();
  if (phase == "init" || (phase == "paid" && !ads.rewarded_loaded() && views_ == 0)) {
    // Set before loading, so another call that finds "loading" takes neither branch and does not
    // load twice.
    ads.set_phase("loading");
    reward_.set_text(tr(texts::kLoading, shell_.ui_lang));
    ads.load_rewarded(true);
    return;
  }
  if (phase.empty()) {
    // Kept by the timer for up to 30 s, so the service must live at least that long. Once its
    // phase is "init", the timer stops itself and the repeated call takes the loading branch.
    dll::AdService* target = &ads;
    scope_.every(kCheckMs, kInitRetries, [this, target](const engine::TimerTick& t) {
      if (target->phase() != "init") return;
      engine::Timer self = t.timer;
      self.cancel();
      load_by_phase(*target);
    });
  }
}

void TopUpScreen::load_first_service() {
  if (dll::AdService* first = shell_.online().first_ads()) load_by_phase(*first);
}

void TopUpScreen::zagruzka_reklamy_unity() {
  Online& online = shell_.online();
  dll::AdService* second = online.second_ads();
  dll::AdService* first = online.first_ads();
  // Checked at the time of the call, because the first service may have loaded, or the set-up
  // changed, during the 6 s delay.
  if (!online.ads_set_up() || !second || (first && first->rewarded_loaded())) return;
  load_by_phase(*second);
}

}  // namespace kavra::main
