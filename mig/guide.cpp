// The guide's cards: their texts in the three languages, the card drawn over a lightly
// dimmed table with a ring round what it explains and a line to it, the stored cards seen.
#include "mig/guide.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>

#include "dll/stored_numbers.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/widgets/widgets.h"
#include "mig/table.h"

namespace kavra::mig {

using dll::Text3;
using engine::Obj;

namespace {

// Shows a newcomer short explanations, one at a time, while the turn clock is held. A request goes
// through moment(), which drops cards already seen, open or queued, and either opens the card or
// puts it in waiting_. show() stores the card's bit, holds the clock, draws everything into group_
// and takes over the keys; dismiss() undoes this and opens the next waiting card. The stored mask
// is read afresh at each check, so clearing the preference takes effect at once.
constexpr Text3 kArrival = {
    "You have sat down at a table where a hand is already being played: watch it, you play "
    "from the next hand on. Your coins are at the top left, the others' on their seats.",
    "Вы сели за стол, где уже идёт раздача: посмотрите её, вы играете со следующей. Ваши "
    "монеты вверху слева, монеты других игроков - на их местах.",
    "您坐到了一张正在进行牌局的牌桌旁：先观看，您从下一局开始参与。您的硬币显示在左上角，"
    "其他玩家的硬币显示在他们的座位上。"};
constexpr Text3 kKavraReplay = {
    "Kavra! Three different players won one round each, so nobody takes the bank and the "
    "hand is played again for it. The three round winners play on; the others may pay to join.",
    "Kavra! Три разных игрока выиграли по одному раунду, поэтому банк никто не забирает и "
    "раздача играется заново на него. Трое победителей раундов играют дальше, остальные могут "
    "войти за плату.",
    "Kavra！三位不同的玩家各赢了一轮，所以没有人拿走奖池，这一局为这个奖池重新进行。"
    "三位回合赢家继续游戏，其他人可以付费加入。"};
// The {} is filled from the values given to moment(), in each language. The 15 seconds are plain
// text, so a change to the clock's length has to be repeated here and in kBidding.
constexpr Text3 kKavraPrompt = {
    "You may join this Kavra for {} coins and play for its whole bank: the blue ✓ (Enter) "
    "pays and joins, the red ✗ (F) sits it out. The clock shows your 15 seconds; when it "
    "runs out, you sit out.",
    "Вы можете войти в эту Kavra за {} монет и играть на весь её банк: синяя ✓ (Enter) - "
    "заплатить и войти, красная ✗ (F) - пропустить. Часы показывают ваши 15 секунд; когда "
    "они кончатся, вы пропускаете раздачу.",
    "您可以支付 {} 枚硬币加入这局 Kavra，争夺整个奖池：蓝色 ✓（Enter）付费加入，红色 ✗"
    "（F）不参加。时钟显示您的 15 秒；时间用完时您将不参加。"};
constexpr Text3 kBidding = {
    "Your turn to bid: the slider (or Up and Down) sets the amount, the blue ✓ (Enter) bets "
    "it, the red ✗ (F) folds and leaves what you paid in the bank. The clock shows your 15 "
    "seconds; when it runs out, you fold.",
    "Ваша очередь ставить: ползунок (или стрелки вверх и вниз) задаёт сумму, синяя ✓ (Enter) "
    "ставит её, красная ✗ (F) - пас, и заплаченное остаётся в банке. Часы показывают ваши 15 "
    "секунд; когда они кончатся, вы пасуете.",
    "轮到您下注：滑块（或上下方向键）设定金额，蓝色 ✓（Enter）下注，红色 ✗（F）弃牌，已付的"
    "钱留在奖池中。时钟显示您的 15 秒；时间用完时您将弃牌。"};
constexpr Text3 kBlindCards = {
    "Your cards lie face down: a bet made without looking counts double. Touch your middle "
    "card to look at them; from then on your bets count once.",
    "Ваши карты лежат рубашкой вверх: ставка вслепую считается вдвойне. Коснитесь средней "
    "карты, чтобы посмотреть их; после этого ваши ставки считаются один раз.",
    "您的牌背面朝上：不看牌下注算双倍。触摸中间的牌查看您的牌；之后您的下注按一倍计算。"};
constexpr Text3 kTrickRound = {
    "Play a card: touch one outlined in green or press 1, 2 or 3, following the suit led, "
    "else a trump, else any card. The highest card wins the round (a red * marks it), and "
    "two rounds win the bank.",
    "Ходите картой: коснитесь карты в зелёной рамке или нажмите 1, 2 или 3, отвечая в масть, "
    "иначе козырем, иначе любой картой. Старшая карта берёт раунд (его отмечает красная *), "
    "а два раунда забирают банк.",
    "出一张牌：触摸绿色边框的牌，或按 1、2 或 3，须跟出首张牌的花色，否则出王牌，否则任意出牌。"
    "最大的牌赢得这一轮（红色 * 标记），赢两轮即赢得奖池。"};
constexpr Text3 kPayout = {
    "The winner takes the bank less the house's commission of {} coins (none when only two "
    "players were left after the bidding). The next hand starts by itself.",
    "Победитель забирает банк за вычетом комиссии заведения в {} монет (её нет, если после "
    "торгов осталось только два игрока). Следующая раздача начнётся сама.",
    "赢家拿走奖池，扣除庄家 {} 枚硬币的佣金（如果下注后只剩两名玩家则不收）。下一局会自动"
    "开始。"};
constexpr Text3 kGoOn = {"Tap or press Enter to go on", "Коснитесь или нажмите Enter",
                         "点击或按 Enter 继续"};

// The array follows the order of GuideCard, since the enum value is the index. A new card needs
// its enum value, its text here and a higher kGuideCards; an entry left out would be a null
// pointer, dereferenced below.
const Text3& text_of(GuideCard card) {
  static const std::array<const Text3*, kGuideCards> texts = {
      &kArrival, &kKavraReplay, &kKavraPrompt, &kBidding, &kBlindCards, &kTrickRound, &kPayout};
  return *texts[static_cast<std::size_t>(card)];
}

constexpr float kPanelW = 1040, kPad = 44, kTextSize = 46, kHintSize = 36, kRadius = 26;
constexpr float kRing = 120, kGap = 60, kMargin = 30;
constexpr engine::Color kDim{0, 0, 0, 0.35f};
constexpr engine::Color kPanel{0.05f, 0.09f, 0.16f, 0.95f};
constexpr engine::Color kEdge{1, 0.85f, 0.2f, 1};
constexpr engine::Color kHint{0.75f, 0.8f, 0.9f, 1};

// Game keys do nothing while a card is up; Escape, F1 and the window's own keys go on.
bool swallowed(const std::string& key) {
  // Enter is not in this set, as the key handler in show() deals with it first.
  static const std::set<std::string> keys = {"f",   "up", "down", "pageup", "pagedown", "home",
                                             "end", "1",  "2",    "3",      "space"};
  return keys.count(key) > 0;
}

// Bits of cards this build does not know are kept: a later build may have set them.
long long seen_mask() {
  long long v = engine::pref_get_int(kGuidePref).value_or(0);
  // A value out of range counts as no cards seen, so the cards come again and the next one opened
  // stores a valid mask.
  return v < 0 || v > dll::kMaxGuideCardsSeen ? 0 : v;
}

// The enum value is the bit number: bidding is 3, so its bit is 8.
long long bit(GuideCard card) {
  return 1LL << static_cast<int>(card);
}

// A line of the given width from a to b.
void line(Obj parent, engine::Point a, engine::Point b, float width, engine::Color c) {
  float dx = b.x - a.x, dy = b.y - a.y;
  float length = std::sqrt(dx * dx + dy * dy);
  if (length < 1) return;
  // Drawn as a thin rectangle centred midway and turned to the slope: from (0, 0) to (30, 40) it
  // is 50 long, centred at (15, 20) and turned by about 53 degrees.
  Obj l = engine::new_rect((a.x + b.x) / 2, (a.y + b.y) / 2, length, width, parent);
  l.set_fill(c);
  l.set_rotation(std::atan2(dy, dx) * 180.0f / 3.14159265f);
}

}  // namespace

bool Guide::seen(GuideCard card) {
  return (seen_mask() & bit(card)) != 0;
}

void Guide::moment(GuideCard card, float x, float y, std::initializer_list<std::string> values) {
  if (!enabled || seen(card)) return;
  // An open card is normally stored as seen already; this still prevents a second copy if the
  // stored value is cleared while the card is up.
  if (open_ == card) return;
  // A waiting card is not yet stored as seen, so the queue has to be searched too.
  for (const Pending& p : waiting_)
    if (p.card == card) return;
  // The text is completed now, so a card that has to wait later shows the amounts and language of
  // the moment it was asked for.
  Pending p{card, x, y, dll::tr(text_of(card), table_.ui_lang, values)};
  if (open_) {
    waiting_.push_back(std::move(p));
    return;
  }
  show(p);
}

// The card is stored as seen as it opens: leaving the table under it must not bring it back.
void Guide::show(const Pending& p) {
  // The bit is added to the mask as stored now: with arrival seen (1), opening bidding stores 9.
  engine::pref_set(kGuidePref, std::to_string(seen_mask() | bit(p.card)));
  engine::llog("Подсказка ", static_cast<int>(p.card));
  open_ = p.card;
  table_.hold_clock(true);

  // Everything drawn for the card hangs on this group, so dismiss() clears it with one remove.
  group_ = engine::new_group();
  group_.set_name("guide card");
  Obj dim = engine::new_rect(engine::kCanvasW / 2, engine::kCanvasH / 2, engine::kCanvasW,
                             engine::kCanvasH, group_);
  dim.set_fill(kDim);
  // Returning true uses up the touch, so it does not act on the table under the card.
  table_.scope.on_touch(dim, [](Obj, const engine::TouchEvent&) { return true; });
  table_.scope.on_tap(dim, [this](Obj, const engine::TapEvent&) {
    dismiss();
    return true;
  });

  auto lines = engine::wrap_text(p.text, kTextSize, kPanelW - 2 * kPad);
  float line_h = engine::measure_text("Ag", kTextSize).y;
  float hint_h = engine::measure_text("Ag", kHintSize).y;
  // Padding above and below, the text, a half pad and the hint: four lines of height 50 and a hint
  // of 40 give 88 + 200 + 22 + 40 = 350.
  float panel_h = 2 * kPad + static_cast<float>(lines.size()) * line_h + kPad / 2 + hint_h;
  // Above what it explains when that is in the lower half of the table, else below it.
  float px = std::clamp(p.x, kPanelW / 2 + kMargin, engine::kCanvasW - kPanelW / 2 - kMargin);
  // Leaves kGap between panel and ring: for a target at y 900 in the lower half and a panel 350
  // high, the centre is 545, the panel ends at 720 and the ring starts at 780.
  float py = p.y > engine::kCanvasH / 2 ? p.y - kRing - kGap - panel_h / 2
                                        : p.y + kRing + kGap + panel_h / 2;
  // The clamp needs a panel no taller than the canvas less two margins; a longer text must stay
  // within that.
  py = std::clamp(py, panel_h / 2 + kMargin, engine::kCanvasH - panel_h / 2 - kMargin);

  Obj ring = engine::new_circle(p.x, p.y, kRing, group_);
  ring.set_fill(engine::Color{0, 0, 0, 0});
  ring.set_stroke(kEdge, 8);
  float edge_y = p.y > py ? py + panel_h / 2 : py - panel_h / 2;
  // The line starts on the panel edge facing the target, kept kRadius away from the ends so that
  // it does not leave from a rounded corner.
  engine::Point from{std::clamp(p.x, px - kPanelW / 2 + kRadius, px + kPanelW / 2 - kRadius),
                     edge_y};
  float dx = p.x - from.x, dy = p.y - from.y;
  float d = std::sqrt(dx * dx + dy * dy);
  // The line stops at the ring's rim: from (500, 720) to a target at (500, 900) it ends at y 780.
  // The test also keeps d = 0 out of the division.
  if (d > kRing) line(group_, from, {p.x - dx / d * kRing, p.y - dy / d * kRing}, 6, kEdge);

  Obj panel = engine::new_rounded_rect(px, py, kPanelW, panel_h, kRadius, group_);
  panel.set_fill(kPanel);
  panel.set_stroke(kEdge, 4);
  float ty = py - panel_h / 2 + kPad + line_h / 2;
  for (const std::string& l : lines) {
    engine::new_text(l, px, ty, kTextSize, engine::kWhite, group_);
    ty += line_h;
  }
  // After the loop ty is one line past the last, so half a line is taken back to reach the bottom
  // of the text before the hint is placed.
  engine::new_text(dll::tr(kGoOn, table_.ui_lang), px, ty + kPad / 2 - line_h / 2 + hint_h / 2 + 8,
                   kHintSize, kHint, group_);

  keys_ = table_.scope.on_key([this](const engine::KeyEvent& e) {
    if (e.alt || !is_open()) return false;
    if (e.name == "enter") {
      // Acting on the press alone keeps the release of the same key from putting away a waiting
      // card that has just opened.
      if (e.down) dismiss();
      return true;
    }
    return swallowed(e.name);
  });
  table_.keep_overlays_on_top();
}

void Guide::dismiss() {
  if (!open_) return;
  engine::llog("Подсказка убрана");
  open_.reset();
  table_.scope.remove_key(keys_);
  keys_ = 0;
  group_.remove();
  group_ = {};
  table_.keep_overlays_on_top();
  table_.hold_clock(false);
  if (waiting_.empty()) return;
  // Copied before the pop, because show() takes a reference and the queue's own element is gone by
  // then.
  Pending next = waiting_.front();
  waiting_.pop_front();
  show(next);
}

}  // namespace kavra::mig
