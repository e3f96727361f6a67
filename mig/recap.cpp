// What is at stake and what happened, on the table: the bank's amount beside the pile for
// the whole hand, captions for money handed back, and the recap of each hand with the
// button that shows the last one again.
#include "mig/recap.h"

#include <algorithm>
#include <array>

#include "dll/table_geometry.h"
#include "dll/table_texts.h"
#include "engine/log.h"
#include "engine/widgets/widgets.h"
#include "mig/table.h"
#include "mig/timings.h"

namespace kavra::mig {

using dll::Text3;
using dll::tr;

namespace {

constexpr Text3 kHandOver = {"Hand over.", "Раздача окончена.", "本局结束。"};
constexpr Text3 kKavraTitle = {"Kavra!", "Kavra!", "Kavra！"};
constexpr Text3 kTitleWithRounds = {"{} Rounds won: {}", "{} Раунды: {}", "{} 各轮赢家：{}"};
constexpr Text3 kTitleWith = {"{} {}", "{} {}", "{}{}"};
constexpr Text3 kRoundBy = {"{} - {}", "{} - {}", "{}：{}"};
// The seats have no numbers on the screen: a player is named by where he sits.
constexpr std::array<Text3, 7> kWhere = {{{"", "", ""},
                                          {"you", "вы", "您"},
                                          {"bottom left", "слева внизу", "左下"},
                                          {"top left", "слева вверху", "左上"},
                                          {"at the top", "сверху", "上方"},
                                          {"top right", "справа вверху", "右上"},
                                          {"bottom right", "справа внизу", "右下"}}};
constexpr Text3 kOthersFolded = {"Everybody else folded in the bidding.",
                                 "Все остальные спасовали в торгах.", "其他人都在下注中弃牌。"};
constexpr Text3 kBankLine = {"Bank {} less the house's commission {}: {}",
                             "Банк {} минус комиссия заведения {}: {}",
                             "奖池 {} 减去庄家佣金 {}：{}"};
constexpr Text3 kYouTake = {"you take {}", "вы получаете {}", "您获得 {}"};
constexpr Text3 kPlayerTakes = {"the player {} takes {}", "игрок {} получает {}",
                                "{}的玩家获得 {}"};
constexpr Text3 kKavraLine = {"Three different round winners: the bank of {} stays for the replay",
                              "Три разных победителя раундов: банк {} остаётся на переигровку",
                              "三位不同的回合赢家：{} 的奖池留给重赛"};
constexpr Text3 kYourCoins = {"Your coins: {}", "Ваши монеты: {}", "您的硬币：{}"};
constexpr Text3 kYouFolded = {"Your coins: {} (you folded)", "Ваши монеты: {} (вы спасовали)",
                              "您的硬币：{}（您已弃牌）"};
constexpr Text3 kYouSatOut = {"You sat this hand out: {}", "Вы не играли в этой раздаче: {}",
                              "您没有参加这一局：{}"};
constexpr Text3 kLastHand = {"Last hand", "Прошлая раздача", "上一局"};
constexpr Text3 kTopBet = {"top bet {} (blind x2)", "высшая ставка {} (вслепую x2)",
                           "最高注 {}（盲注 x2）"};
constexpr Text3 kUnmatchedBack = {"+{} back: nobody matched the raise",
                                  "+{} возврат: ставку никто не уравнял", "+{} 退还：无人跟上加注"};
constexpr Text3 kSideBankBack = {"+{} back from a side bank", "+{} возврат из побочного банка",
                                 "+{} 从边池退还"};
constexpr Text3 kWon = {"+{} won", "+{} выигрыш", "+{} 赢得"};

// Above the turn clock and the deck, over the top seat's chest.
constexpr float kRecapY = geo::cy - 70, kRecapW = 1180, kRecapPad = 20;
constexpr float kTitleSize = 40, kLineSize = 38;
constexpr float kButtonX = 2065, kButtonY = 125, kButtonW = 270, kButtonH = 66, kButtonFont = 34;
// A note stands on the side of its seat's bet label away from the recap: below it for the
// top seats, above it for the bottom ones.
constexpr float kNoteSize = 40, kNoteGap = 60;
// Rendered texts come out a little wider than measured: a line keeps this much in hand.
constexpr float kLineRoom = 0.92f;
constexpr engine::Color kPanel{0.03f, 0.07f, 0.12f, 0.88f};
constexpr engine::Color kEdge{1, 0.85f, 0.2f, 1};
constexpr engine::Color kTitleColour{1, 0.7f, 0, 1};

std::string signed_amount(dll::Money m) {
  return m > 0 ? "+" + std::to_string(m) : std::to_string(m);
}

std::string where(int seat, int lang) {
  return seat >= 1 && seat <= 6 ? tr(kWhere[static_cast<std::size_t>(seat)], lang) : "?";
}

}  // namespace

// Three lines, so that the recap stands between the top seat and the middle of the table:
// the title with how the rounds went, the bank, his coins.
std::vector<std::string> recap_lines(const HandRecap& r, int lang) {
  std::vector<std::string> out;
  std::string title = tr(r.kavra ? kKavraTitle : kHandOver, lang);
  std::string list;
  for (int round = 1; round <= 3 && !r.in_bidding; ++round) {
    if (r.rounds[round] <= 0) continue;
    if (!list.empty()) list += ", ";
    list += tr(kRoundBy, lang, {std::to_string(round), where(r.rounds[round], lang)});
  }
  if (r.in_bidding)
    out.push_back(tr(kTitleWith, lang, {title, tr(kOthersFolded, lang)}));
  else if (!list.empty())
    out.push_back(tr(kTitleWithRounds, lang, {title, list}));
  else
    out.push_back(title);
  if (r.kavra) {
    out.push_back(tr(kKavraLine, lang, {std::to_string(r.bank)}));
  } else if (r.winner > 0) {
    std::string takes =
        r.winner == 1 ? tr(kYouTake, lang, {std::to_string(r.won)})
                      : tr(kPlayerTakes, lang, {where(r.winner, lang), std::to_string(r.won)});
    out.push_back(
        tr(kBankLine, lang, {std::to_string(r.bank), std::to_string(r.commission), takes}));
  }
  const Text3& mine = !r.dealt_in ? kYouSatOut : r.folded ? kYouFolded : kYourCoins;
  out.push_back(tr(mine, lang, {signed_amount(r.change)}));
  return out;
}

void Table::end_of_hand_recap(const HandRecap& r) {
  engine::llog("Итог раздачи: изменение счёта И1 ", r.change);
  last_recap = r;
  show_recap();
  if (vis.recap_button) return;
  vis.recap_button =
      new_table_button("last hand button", tr(kLastHand, ui_lang),
                       {kButtonX, kButtonY, kButtonW, kButtonH}, kButtonFont, [this] {
                         if (vis.recap)
                           hide_recap();
                         else
                           show_recap();
                       });
}

void Table::show_recap() {
  hide_recap();
  if (!last_recap) return;
  auto lines = recap_lines(*last_recap, ui_lang);
  float title_h = engine::measure_text("Ag", kTitleSize).y;
  float line_h = engine::measure_text("Ag", kLineSize).y;
  float h = 2 * kRecapPad + title_h + static_cast<float>(lines.size() - 1) * line_h;
  Obj group = engine::new_group();
  group.set_name("recap");
  Obj panel = engine::new_rounded_rect(geo::cx, kRecapY, kRecapW, h, 24, group);
  panel.set_fill(kPanel);
  panel.set_stroke(kEdge, 3);
  float y = kRecapY - h / 2 + kRecapPad + title_h / 2;
  float room = (kRecapW - 2 * kRecapPad) * kLineRoom;
  auto fitted = [&](const std::string& line, float size) {
    float natural = engine::measure_text(line, size).x;
    return natural > room ? size * room / natural : size;
  };
  float body = kLineSize;  // one size for the lines under the title
  for (std::size_t i = 1; i < lines.size(); ++i) body = std::min(body, fitted(lines[i], kLineSize));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    engine::new_text(lines[i], geo::cx, y, i == 0 ? fitted(lines[0], kTitleSize) : body,
                     i == 0 ? kTitleColour : engine::kWhite, group);
    y += i == 0 ? title_h / 2 + line_h / 2 : line_h;
  }
  scope.on_tap(panel, [this](Obj, const engine::TapEvent&) {
    hide_recap();
    return true;
  });
  vis.recap = group;
  keep_overlays_on_top();
}

void Table::keep_overlays_on_top() {
  // The way to the bonus stays above a guide card: out of coins, he is one tap from it.
  engine::set_scene_overlays({vis.recap, guide.object(), vis.bonus_button});
}

void Table::hide_recap() {
  vis.recap.remove();
  vis.recap = {};
  keep_overlays_on_top();
}

// With blind bets the bank holds money while the bets count double: the top counted bet
// stands under it, so that the amount to call reads against something.
void Table::show_bank_amount() {
  vis.bank_amount_label.remove();
  vis.bank_amount_label = {};
  if (money.bank <= 0) return;
  float x = stavki_vslepuyu ? geo::bank_label_x_blind : geo::bank_label_x;
  Obj group = engine::new_group();
  group.set_name("bank amount");
  engine::new_text(std::to_string(money.bank), x, geo::bank_label_y, 50, engine::kYellow, group);
  if (stavki_vslepuyu && max_tek_stavka > 0)
    engine::new_text(tr(kTopBet, ui_lang, {std::to_string(max_tek_stavka)}), x,
                     geo::bank_label_y - 50, 32, engine::kYellow, group);
  vis.bank_amount_label = group;
}

void Table::remove_bank_amount() {
  vis.bank_amount_label.remove();
  vis.bank_amount_label = {};
}

void Table::show_note(int seat, Note kind, Money amount) {
  if (seat < 1 || seat > 6 || amount <= 0) return;
  vis.notes[seat].remove();
  const Text3& text = kind == Note::unmatched_back   ? kUnmatchedBack
                      : kind == Note::side_bank_back ? kSideBankBack
                                                     : kWon;
  Obj note = engine::new_text(
      tr(text, ui_lang, {std::to_string(amount)}), geo::seat_x(seat) + geo::bet_dx[seat],
      geo::seat_y(seat) + geo::bet_dy[seat] + (geo::seat_y(seat) < geo::cy ? kNoteGap : -kNoteGap),
      kNoteSize, engine::kYellow);
  // A note near the edge keeps its whole text on the canvas.
  float half = note.width() / 2;
  note.set_x(std::clamp(note.x(), half + 10, engine::kCanvasW - half - 10));
  note.set_name("note " + std::to_string(seat));
  vis.notes[seat] = note;
  scope.after(timing::note_shown, [note]() mutable { note.remove(); });
}

}  // namespace kavra::mig
