// Player one's controls: the fold and bet buttons with the amount and the bet slider, the
// look at his blind cards, his 15-second turn clock, the keys that stand in for the buttons,
// and the entry points the simulator's bot uses, which go through the very same handlers.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "dll/strategy.h"
#include "dll/table_geometry.h"
#include "dll/table_texts.h"
#include "dll/turn_order.h"
#include "engine/audio.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "mig/hand.h"
#include "mig/slider.h"
#include "pr/round.h"
#include "view/turn_light.h"

namespace kavra::mig {

using engine::ImageSource;
using engine::llog;
using engine::TouchEvent;

namespace {

constexpr float kFoldX = geo::cx - 625, kButtonY = geo::cy + 400;
constexpr float kBetX = geo::cx + 560, kBetXAlone = geo::cx + 625;
constexpr float kAmountY = geo::cy + 300;
constexpr float kTrackX = geo::cx + 728, kTrackY = geo::cy + 396;
constexpr float kKnobX = geo::cx + 727;
// The knob's run: position = 1026 - y, 1 at the bottom (y 1025) to 181 at the top (y 845).
constexpr float kKnobLowest = 1025, kKnobHighest = 845;
// PageUp and PageDown move by this many differing amounts, Up and Down by one.
constexpr int kPageStep = 5;
// The keys' walk starts before the knob's first position: the amount shown before the knob
// moved, which is half the call while he bets blind.
constexpr int kFirstAmount = 0;
constexpr float kClockSize = 160;

float knob_y_for(int position) {
  return 1026.0f - static_cast<float>(position);
}

int position_for(float y) {
  return std::clamp(static_cast<int>(std::lround(1026.0f - y)), kSliderBottom, kSliderTop);
}

Money read_amount(const Obj& text) {
  if (!text) return 0;
  const std::string& s = text.text();
  Money v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) {
    llog("Сумма ставки не число: ", s);
    return 0;
  }
  return v;
}

// The full call, as the slider maps it: what brings his counted bet up to the highest bet.
Money full_call(const Controls& controls) {
  return controls.table.max_tek_stavka - controls.table.t_uveli4iv6ih_stavk_igr[1].value_or(0);
}

Money slider_amount(const Controls& controls, int position) {
  const Table& table = controls.table;
  return polu4it_zna4enie_stavki_po_koeficientu_dlya_polzunka(
      table.money.s4ot_igrokov[1], table.dnevnoi_oborot, position, table.min_stavka,
      full_call(controls));
}

void set_amount_text(Table& table, Money amount) {
  if (table.vis.bet_amount_text) table.vis.bet_amount_text.set_text(std::to_string(amount));
}

void put_knob(Controls& controls, int position) {
  controls.slider_position_ = std::clamp(position, kSliderBottom, kSliderTop);
  controls.table.vis.slider_knob.set_y(knob_y_for(controls.slider_position_));
  set_amount_text(controls.table, slider_amount(controls, controls.slider_position_));
}

// The knob at the bottom with the amount he was offered first.
void put_knob_at_first_amount(Controls& controls) {
  controls.slider_position_ = kFirstAmount;
  controls.table.vis.slider_knob.set_y(kKnobLowest);
  set_amount_text(controls.table, controls.to_call_);
}

Money amount_at(const Controls& controls, int position) {
  return position == kFirstAmount ? controls.to_call_ : slider_amount(controls, position);
}

// The slider's steps grow slowly at first, so many positions offer the same amount: a key
// moves the knob to the next position in its direction whose amount differs from the one
// shown, and stays where it is when there is none.
void step_knob(Controls& controls, int direction, int amounts) {
  for (int n = 0; n < amounts; ++n) {
    Money shown = read_amount(controls.table.vis.bet_amount_text);
    int p = controls.slider_position_ + direction;
    while (p >= kFirstAmount && p <= kSliderTop && amount_at(controls, p) == shown) p += direction;
    if (p < kFirstAmount || p > kSliderTop) return;
    if (p == kFirstAmount)
      put_knob_at_first_amount(controls);
    else
      put_knob(controls, p);
  }
}

bool blind_unseen(const Controls& controls) {
  return controls.table.stavki_vslepuyu && !controls.hand.igrok_posmotrel_svoi_karty[1];
}

}  // namespace

Money okruglit_do_min_stavki(double x, Money min_stavka) {
  if (min_stavka <= 0 || !(x >= static_cast<double>(min_stavka))) return 0;
  double exact = x / static_cast<double>(min_stavka);
  // Below 10^12, writing with 14 significant digits moves the quotient by less than 0.005:
  // only a quotient that close below a whole number can round up to it. The slider asks
  // this for each of its positions, so the text is written only where it can matter.
  double whole = std::floor(exact);
  if (exact < 1e12 && whole + 1 - exact > 0.01) return static_cast<Money>(whole) * min_stavka;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14g", exact);
  double q = std::floor(std::strtod(buf, nullptr));
  return static_cast<Money>(q) * min_stavka;
}

Money polu4it_zna4enie_stavki_po_koeficientu_dlya_polzunka(Money bal, Money dnevnoi_oborot, int p,
                                                           Money min_stavka, Money m) {
  p = std::clamp(p, kSliderBottom, kSliderTop);
  // The steps of every position, worked out once: the bot and the keys ask for all of them.
  static const auto steps = [] {
    std::array<double, kSliderTop + 1> k{};
    for (int q = kSliderBottom; q <= kSliderTop; ++q) k[q] = std::floor(std::pow(1.02185, q));
    return k;
  }();
  double k = steps[static_cast<std::size_t>(p)];
  double half = 0.5 * static_cast<double>(dnevnoi_oborot);
  if (static_cast<double>(bal) >= half && m <= bal) {
    if (m == 0) m = min_stavka;
    if (p == kSliderBottom) return m;
    return okruglit_do_min_stavki(
        static_cast<double>(m) + k * 3.62 * (half - static_cast<double>(m)) / 181, min_stavka);
  }
  if (m <= bal) {
    if (m == 0 && min_stavka <= bal) m = min_stavka;
    if (p == kSliderBottom) return m;
    if (p >= kSliderTop - 1) return bal;
    return okruglit_do_min_stavki(
        static_cast<double>(m) + k * 3.62 * static_cast<double>(bal - m) / 181, min_stavka);
  }
  return bal > 0 ? bal : 0;
}

Controls::Controls(Hand& owner) : hand(owner), table(owner.table) {}

// His clock's sheet is large: decoded ahead, it neither costs his turn its time nor stands
// missing for its first frames.
void Controls::expect_turn_clock() {
  engine::prefetch_picture(engine::ImageSource::frame("small_clock", "1"), kClockSize, kClockSize);
}

Money allin_amount(Money bal, Money dnevnoi_oborot) {
  Money half = dnevnoi_oborot / 2;
  return bal > half ? half : bal;
}

void Controls::remove_keys() {
  hand.scope.remove_key(keys_);
  keys_ = 0;
}

// The controls at his bidding turn, after the bidding has paused its turn timer. The amount
// shown first is to_call (halved when he bets blind); the slider maps the full call.
void Controls::show_bidding_controls(Money to_call) {
  to_call_ = to_call;
  show_buttons();
  if (blind_unseen(*this)) {
    for (int slot = 1; slot <= 3; ++slot) table.vis.kdi[slot][1].set_stroke(engine::kGreen, 5);
    hand.scope.on_touch(table.vis.kdi[2][1], [this](Obj, const TouchEvent& e) {
      if (e.phase != TouchEvent::Phase::began) return false;
      hand.narisovat_1_igrok_beryot_katy_so_stola();
      return true;
    });
  }
  engine::sound_play("kolokol4ik");
  table.round().set_ostanovit_4asy(false);
  pokazat_4asy();
  pokazat_polzunok(to_call, table.money.s4ot_igrokov[1]);
  awaiting_ = Awaiting::bid;
  add_keys();
  table.guide.moment(GuideCard::bidding, kBetX, kButtonY);
  if (Obj middle = table.vis.kdi[2][1]; middle && blind_unseen(*this))
    table.guide.moment(GuideCard::blind_cards, middle.x(), middle.y());
}

// The Kavra joining prompt: the same two buttons with the fee above the bet button and no
// slider; the buttons act in phase 0.
void Controls::show_kavra_prompt(Money fee) {
  kavra_fee_ = fee;
  show_buttons();
  table.vis.bet_amount_text.remove();
  table.vis.bet_amount_text =
      engine::new_text(std::to_string(fee), kBetX, kAmountY, geo::caption_font, engine::kYellow);
  table.vis.bet_amount_text.set_name("amount");
  table.round().set_ostanovit_4asy(false);
  pokazat_4asy();
  engine::sound_play("kolokol4ik");
  awaiting_ = Awaiting::kavra_join;
  add_keys();
  table.guide.moment(GuideCard::kavra_prompt, kBetX, kButtonY, {std::to_string(fee)});
}

void Controls::show_buttons() {
  table.vis.fold_button.remove();
  table.vis.fold_button =
      engine::new_image(ImageSource::frame("picture", "rb"), kFoldX, kButtonY, 140, 139);
  table.vis.fold_button.set_name("fold button");
  hand.scope.on_tap(table.vis.fold_button, [this](Obj, const engine::TapEvent&) {
    nazhatie_na_krasnuyu_knopku();
    return true;
  });
  table.vis.bet_button.remove();
  table.vis.bet_button =
      engine::new_image(ImageSource::frame("picture", "bbs"), kBetX, kButtonY, 140, 139);
  table.vis.bet_button.set_name("bet button");
  hand.scope.on_tap(table.vis.bet_button, [this](Obj, const engine::TapEvent&) {
    nazhatie_na_sinuu_knopku();
    return true;
  });
}

void Controls::pokazat_polzunok(Money first_amount, Money balance) {
  TableImages& v = table.vis;
  v.bet_amount_text.remove();
  v.slider_track.remove();
  v.slider_knob.remove();
  v.slider_track = {};
  v.slider_knob = {};
  slider_position_ = kFirstAmount;
  to_call_ = first_amount;
  if (first_amount >= balance) {
    v.bet_amount_text = engine::new_text(std::to_string(balance), kBetXAlone, kAmountY,
                                         geo::caption_font, engine::kYellow);
    v.bet_amount_text.set_name("amount");
    v.bet_button.set_x(kBetXAlone);
    return;
  }
  v.bet_button.set_x(kBetX);
  v.bet_amount_text = engine::new_text(std::to_string(first_amount), kBetX, kAmountY,
                                       geo::caption_font, engine::kYellow);
  v.bet_amount_text.set_name("amount");

  v.slider_track = engine::new_image(ImageSource::frame("picture", "r"), kTrackX, kTrackY, 60, 240);
  v.slider_track.set_name("slider track");
  hand.scope.on_touch(v.slider_track, [this](Obj, const TouchEvent& e) {
    if (e.phase != TouchEvent::Phase::began) return false;
    allin();
    return true;
  });

  v.slider_knob =
      engine::new_image(ImageSource::frame("picture", "bb"), kKnobX, kKnobLowest, 116, 50);
  v.slider_knob.set_name("slider knob");
  hand.scope.on_touch(v.slider_knob, [this](Obj knob, const TouchEvent& e) {
    switch (e.phase) {
      case TouchEvent::Phase::began:
        engine::set_focus(knob, e.id);
        knob_offset_ = e.y - knob.y();
        break;
      case TouchEvent::Phase::moved: {
        float y = std::clamp(std::round(e.y - knob_offset_), kKnobHighest, kKnobLowest);
        put_knob(*this, position_for(y));
        break;
      }
      case TouchEvent::Phase::ended:
      case TouchEvent::Phase::cancelled:
        engine::release_focus(e.id);
        break;
    }
    return true;
  });
}

// A touch on the track: the knob to the top of its run and the slider's largest amount.
// The knob stops at the top of the run it can be dragged over (y 845, position 181): one
// unit higher, a drag from there would start at a position the slider does not have.
void Controls::allin() {
  slider_position_ = kSliderTop;
  table.vis.slider_knob.set_y(kKnobHighest);
  set_amount_text(table, allin_amount(table.money.s4ot_igrokov[1], table.dnevnoi_oborot));
}

void Controls::remove_controls() {
  TableImages& v = table.vis;
  for (Obj* o :
       {&v.fold_button, &v.bet_button, &v.slider_track, &v.slider_knob, &v.bet_amount_text}) {
    o->remove();
    *o = {};
  }
  if (awaiting_ == Awaiting::bid || awaiting_ == Awaiting::kavra_join)
    awaiting_ = Awaiting::nothing;
  if (table.stavki_vslepuyu)
    for (int slot = 1; slot <= 3; ++slot)
      if (table.vis.kdi[slot][1] && table.vis.kdi[slot][1].stroke_color() == engine::kGreen)
        table.vis.kdi[slot][1].set_stroke(engine::kBlack, 2);
  if (Obj middle = table.vis.kdi[2][1];
      middle && !hand.igrok_posmotrel_svoi_karty[1] && table.stavki_vslepuyu)
    middle.clear_listeners();
  if (awaiting_ == Awaiting::nothing) remove_keys();
}

void Controls::nazhatie_na_sinuu_knopku() {
  if (awaiting_ != Awaiting::bid && awaiting_ != Awaiting::kavra_join) return;
  Money x = read_amount(table.vis.bet_amount_text);
  if (x < 0 || x > table.money.s4ot_igrokov[1]) {
    llog("Ставка И1 больше его счёта: ", x, ", счёт = ", table.money.s4ot_igrokov[1]);
    x = std::clamp<Money>(x, 0, table.money.s4ot_igrokov[1]);
  }

  if (table.pereklu4atel == Phase::start) {
    llog("И1 сделал ставку ", x, " для присоединения к игре.");
    table.pay_to_bank(1, x);
    table.show_label(1, "+" + std::to_string(x), timing::label_shown);
    remove_controls();
    table.round().set_ostanovit_4asy(true);
    hand.logika_razda4i_kart();
    table.brosit_monetu_v_bank(1);
    return;
  }

  hand.bidding.pending_bet = 0;
  if (auto next = dll::kto_sleduyu6iy_igrok(table.t_sbrosil_karty, 1, table.t_mesto_igroka_pustoe))
    table.turn_light(*next);
  bool blind = blind_unseen(*this);
  remove_controls();
  table.round().set_ostanovit_4asy(true);
  hand.scope.after(timing::zaderzhka_pereme6eniya_kart,
                   [this] { hand.bidding.resume_turn_timer(); });
  if (x == 0) {
    llog("И1 пропустил увеличение ставки");
    return;
  }
  llog("И1 сделал ставку ", x);
  table.pay_to_bank(1, x);
  hand.bidding.coins_bet[1] += x;
  Money counted = x;
  if (blind) {
    counted = 2 * x;
    Money own = table.t_uveli4iv6ih_stavk_igr[1].value_or(0);
    if (dll::is_rounded_blind_call(table.max_tek_stavka, own, x)) counted = full_call(*this);
    hand.bidding.byli_uzhe_stavki_vslepuyu = true;
    llog("И1 карты НЕ смотрел, т.е. его реальная ставка = ", 2 * x);
  }
  hand.bidding.pending_bet = counted;
  bool raise = counted + table.t_uveli4iv6ih_stavk_igr[1].value_or(0) > table.max_tek_stavka;
  table.pokazat_text_stavki_igroka(1, raise, x);
  table.brosit_monetu_v_bank(1);
}

void Controls::nazhatie_na_krasnuyu_knopku() {
  if (awaiting_ == Awaiting::nothing) return;
  table.t_sbrosil_karty[1] = true;
  table.stake_of_player_one = 0;  // what he paid stays in the bank for the winner
  table.store_balance_of_player_one();
  hand.narisovat_igrok_sbrosil_karty(1);
  if (table.pereklu4atel == Phase::bidding) {
    auto next =
        dll::kto_sleduyu6iy_igrok(table.t_sbrosil_karty, table.igr, table.t_mesto_igroka_pustoe);
    if (next && *next != table.posledniy_kto_uveli4il_stavku) table.turn_light(*next);
  }
  awaiting_ = Awaiting::nothing;
  remove_controls();
  table.round().set_ostanovit_4asy(true);
  hand.scope.after(timing::zaderzhka_pereme6eniya_kart,
                   [this] { hand.bidding.resume_turn_timer(); });
  if (table.pereklu4atel == Phase::start) {
    hand.logika_razda4i_kart();
    table.show_label(1, dll::tr(dll::kIPass, table.ui_lang), timing::pass_label_shown);
  } else if (table.pereklu4atel == Phase::trick_rounds) {
    table.round().set_igrok_1_sbrosil_karty_po_taimeru(true);
  }
}

// The turn clock: one pass of the 144 frames over 15 s, watched at 100 ms ticks that read
// the stop flag of whatever round module is current at each tick; at the last tick, the
// clock not stopped, time is up.
void Controls::pokazat_4asy() {
  clock_timer_.cancel();
  clock_end_.cancel();
  table.vis.clock_sprite.remove();
  table.vis.clock_sprite = engine::new_sprite("small_clock", 144, timing::turn_clock, geo::cx,
                                              geo::cy + 100, kClockSize, kClockSize);
  table.vis.clock_sprite.set_name("turn clock");
  table.vis.clock_sprite.play();
  if (awaiting_ == Awaiting::card) add_keys();
  int ticks = static_cast<int>(timing::turn_clock / timing::turn_clock_tick);
  auto stopped = [this] { return table.round().get_ostanovit_4asy(); };
  auto stop = [this] {
    clock_timer_.cancel();
    clock_end_.cancel();
    table.vis.clock_sprite.remove();
    if (awaiting_ == Awaiting::card) {
      awaiting_ = Awaiting::nothing;
      remove_keys();
    }
  };
  clock_timer_ = hand.scope.poll(timing::turn_clock_tick, ticks - 1, stopped, stop);
  clock_end_ = hand.scope.after(timing::turn_clock_tick * ticks, [this, stopped, stop] {
    if (stopped()) {
      stop();
      return;
    }
    llog("Истечение таймера!");
    table.vis.clock_sprite.remove();
    nazhatie_na_krasnuyu_knopku();
  });
  if (table.clock_held()) set_clock_paused(true);
}

void Controls::set_clock_paused(bool paused) {
  if (!clock_end_.active()) return;
  if (paused) {
    clock_timer_.pause();
    clock_end_.pause();
  } else {
    clock_timer_.resume();
    clock_end_.resume();
  }
  table.vis.clock_sprite.set_paused(paused);
}

// One key listener while anything of his is awaited; it answers only the keys it acts on.
void Controls::add_keys() {
  if (keys_ != 0) return;
  keys_ = hand.scope.on_key([this](const engine::KeyEvent& e) {
    if (!e.down || table.clock_held()) return false;
    bool buttons = awaiting_ == Awaiting::bid || awaiting_ == Awaiting::kavra_join;
    if (buttons && e.name == "enter") {
      nazhatie_na_sinuu_knopku();
      return true;
    }
    if (buttons && e.name == "f") {
      nazhatie_na_krasnuyu_knopku();
      return true;
    }
    if (awaiting_ == Awaiting::bid && slider_key(e.name)) return true;
    if (awaiting_ == Awaiting::card && e.name.size() == 1 && e.name[0] >= '1' && e.name[0] <= '3') {
      player_play_slot(e.name[0] - '0');
      return true;
    }
    return false;
  });
}

// Up and Down: the next amount either way; PageUp and PageDown: five amounts; Home: back to
// the call he was offered; End: the track's all-in. Without a slider the amount is fixed
// and the keys are still his, so they go nowhere else.
bool Controls::slider_key(const std::string& name) {
  static const std::set<std::string> keys = {"up", "down", "pageup", "pagedown", "home", "end"};
  if (keys.count(name) == 0) return false;
  if (!table.vis.slider_knob) return true;
  if (name == "up" || name == "down")
    step_knob(*this, name == "up" ? 1 : -1, 1);
  else if (name == "pageup" || name == "pagedown")
    step_knob(*this, name == "pageup" ? 1 : -1, kPageStep);
  else if (name == "home")
    put_knob_at_first_amount(*this);
  else
    allin();
  return true;
}

Money Controls::amount_offered() const {
  if (awaiting_ != Awaiting::bid && awaiting_ != Awaiting::kavra_join) return 0;
  return read_amount(table.vis.bet_amount_text);
}

bool Controls::look_offered() const {
  return awaiting_ == Awaiting::bid && blind_unseen(*this);
}

void Controls::player_look() {
  if (look_offered()) hand.narisovat_1_igrok_beryot_katy_so_stola();
}

std::vector<int> Controls::playable_slots() const {
  if (awaiting_ != Awaiting::card) return {};
  return table.round().playable_slots();
}

// The bot and the keyboard choose only what the slider could show: the amount nearest to x
// over all knob positions (the lower on a tie); without a slider the amount is fixed.
void Controls::player_bet(Money x) {
  if (awaiting_ == Awaiting::kavra_join) {
    nazhatie_na_sinuu_knopku();
    return;
  }
  if (awaiting_ != Awaiting::bid) return;
  if (table.vis.slider_knob) {
    // The amount shown before the knob moves (half the call when blind) is one choice too.
    int best = 0;
    Money best_gap = std::llabs(to_call_ - x);
    // The first position nearest x wins, so an exact match ends the search.
    for (int p = kSliderBottom; p <= kSliderTop && best_gap != 0; ++p) {
      Money gap = std::llabs(slider_amount(*this, p) - x);
      if (gap < best_gap) {
        best_gap = gap;
        best = p;
      }
    }
    if (best == 0) {
      put_knob_at_first_amount(*this);
    } else {
      put_knob(*this, best);
    }
  }
  nazhatie_na_sinuu_knopku();
}

void Controls::player_fold() {
  if (awaiting_ == Awaiting::bid || awaiting_ == Awaiting::kavra_join)
    nazhatie_na_krasnuyu_knopku();
}

void Controls::player_join_kavra(bool join) {
  if (awaiting_ != Awaiting::kavra_join) return;
  if (join)
    nazhatie_na_sinuu_knopku();
  else
    nazhatie_na_krasnuyu_knopku();
}

void Controls::player_play_slot(int slot) {
  if (awaiting_ != Awaiting::card) return;
  auto slots = table.round().playable_slots();
  bool playable = std::find(slots.begin(), slots.end(), slot) != slots.end();
  table.round().nazhatie_na_kartu_igroka_1(slot);
  if (playable) {
    awaiting_ = Awaiting::nothing;
    remove_keys();
  }
}

}  // namespace kavra::mig
