// The opponents' bidding decisions. The rand() calls come in a fixed order, and a draw
// inside a condition only once the conditions before it hold: seeded replays and a
// RandScript depend on that order, which plays any decision exactly.
#include "dll/strategy.h"

#include <algorithm>
#include <limits>

#include "dll/cards.h"
#include "dll/rand.h"
#include "dll/seating.h"
#include "dll/turn_order.h"
#include "engine/log.h"

namespace kavra::dll {

namespace {

// Values below 5 are plain sixes to nines: two of them make a hand not worth playing.
constexpr int kWeakValue = 5;
constexpr int kTopTrumpPair = 34;  // queen or king of trumps with the ace, or with six on stage
constexpr int kTrumpValue = 9;     // a trump is worth 10 or more
constexpr int kHighTrump = 13;     // trump ten and above
// The weighted score falls into bands: below 2.4 fold, from 2.4 up to 3.4 the minimum bet, from
// 3.4 to 4 inclusive a small multiple, above 4 a large one.
constexpr double kWeightedFold = 2.4;
constexpr double kWeightedStrong = 4;
constexpr double kWeightedPlain = 3.4;

// The peek and the bluff happen on one draw of sixteen.
constexpr int kRareDrawMax = 15;
constexpr int kRareDrawHit = 2;
constexpr double kPeekMargin = 1;
// The largest bluff is 32 minimum bets, so a balance above 44 covers it with money to spare.
constexpr Money kBluffBalanceMinBets = 44;

// Anti-bluff: a clearly better hand than player one's raises, but not to half the daily
// turnover or beyond.
constexpr double kAntiBluffLead = 1.2;

// The blind opponent's 1-in-15 fold when player one has seen his cards.
constexpr int kBlindFoldDrawMax = 15;
constexpr int kBlindFoldDrawHit = 10;

// A call is refused at random once the highest bet is 3 to 9 times the recommendation,
// and when he cannot afford it, once it is more than 6 times.
constexpr int kCallToleranceMin = 3;
constexpr int kCallToleranceMax = 9;
constexpr double kShortCallTolerance = 6;

int draw(int min, int max) {
  return rand(min, max).value_or(min);
}

// The dll:: qualifier names the shared three-argument test, which this overload hides inside the
// unnamed namespace. That test also answers false for a seat outside 1 to 6.
bool is_active(const BiddingTable& t, int seat) {
  return dll::is_active(t.t_sbrosil_karty, t.t_mesto_igroka_pustoe, seat);
}

std::vector<CardCode> cards_of(const BiddingTable& t, int seat) {
  return polu4it_prostuyu_tablicu_kart_igroka(seat, t.tabl_kart_igrokov);
}

// The score comes from the cards actually dealt to the seat, whether or not its player has looked
// at them. The peek and the anti-bluff use it on other players' hands.
double score_of(const BiddingTable& t, int seat) {
  return pos4etat_stoimost_kart_igroka(cards_of(t, seat), t.kozyr);
}

// Guards the indexing of the seat arrays; apply_peek and apply_bluff also use it to pass over a
// result that names no seat.
bool valid_seat(int seat) {
  return seat >= 1 && seat <= kSeats;
}

}  // namespace

// The rules are tried from top to bottom and the first that fits decides. The result is -1 for a
// fold, otherwise a multiple of the minimum bet.
Money prostaya_strategia(Money min_stavka, const std::vector<CardCode>& cards,
                         std::string_view kozyr) {
  std::vector<int> v;
  v.reserve(cards.size());
  for (const CardCode& card : cards) v.push_back(ocenit_kartu(card, kozyr));
  auto count = [&](auto pred) { return std::count_if(v.begin(), v.end(), pred); };
  // This comes before the strong combinations, so one high card does not save two weak ones:
  // values 3, 4 and 20 give -1.
  if (count([](int x) { return x < kWeakValue; }) >= 2) return -1;
  for (std::size_t i = 0; i < v.size(); ++i) {
    for (std::size_t j = i + 1; j < v.size(); ++j) {
      if (v[i] + v[j] >= kTopTrumpPair) return min_stavka * draw(20, 50);
    }
  }
  // The size test matters because an empty hand would otherwise pass as all trumps, its count of 0
  // being equal to its size.
  if (v.size() >= 3 && count([](int x) { return x > kTrumpValue; }) == std::ssize(v)) {
    return min_stavka * draw(10, 30);
  }
  if (count([](int x) { return x > kHighTrump; }) >= 2) return min_stavka * draw(5, 20);
  return min_stavka;
}

Money srednevzve6inaya_strategiya(const std::vector<CardCode>& cards, std::string_view kozyr,
                                  Money min_stavka) {
  double s = pos4etat_stoimost_kart_igroka(cards, kozyr);
  // Only the two upper bands draw. Both outer limits are strict, so a score of exactly 2.4 is
  // played and one of exactly 4 falls to the last line.
  if (s < kWeightedFold) return -1;
  if (s > kWeightedStrong) return draw(19, 49) * min_stavka;
  if (s < kWeightedPlain) return min_stavka;
  return draw(1, 6) * min_stavka;
}

Money polu4it_r_stavku_igroka(int seat, const BiddingTable& t) {
  // An inactive seat gets 0, which means no recommendation, and uses up no draw.
  if (!valid_seat(seat) || !is_active(t, seat)) return 0;
  std::vector<CardCode> cards = cards_of(t, seat);
  // The strategy is chosen anew at each call, so the same cards can get a different recommendation
  // later in the bidding.
  if (rand_0_1() == 1) {
    Money r = prostaya_strategia(t.min_stavka, cards, t.kozyr);
    engine::llog("И", seat, " простая стратегия: рекомендуемая ставка ", r);
    return r;
  }
  Money r = srednevzve6inaya_strategiya(cards, t.kozyr, t.min_stavka);
  engine::llog("И", seat, " средневзвешенная стратегия: рекомендуемая ставка ", r);
  return r;
}

// A true flag means that the opponent will look at his cards. One draw of seven picks the case: 2
// leaves everybody blind, 1 lets all active opponents look, and 3 to 7 keep some of them blind.
Seats<bool> look_plan(int igrok_kotoryy_hodit_pervym, const Seats<bool>& t_sbrosil_karty,
                      const Seats<bool>& t_mesto_igroka_pustoe) {
  Seats<bool> plan{};
  int p = draw(1, 7);
  if (p == 2) return plan;
  int active = 0;
  for (int seat = 1; seat <= kSeats; ++seat) {
    bool on = !t_sbrosil_karty[seat] && !t_mesto_igroka_pustoe[seat];
    active += on;
    if (seat >= 2) plan[seat] = on;
  }
  if (p == 1) return plan;
  // With fewer than two active players the range is empty, rand() gives nothing and k becomes 1.
  int k = rand(1, active - 1).value_or(1);
  // The walk starts at the first mover when he is active, else at the next active player.
  // valid_seat stands first so that a bad number never indexes the arrays.
  std::optional<int> seat = valid_seat(igrok_kotoryy_hodit_pervym) &&
                                    !t_sbrosil_karty[igrok_kotoryy_hodit_pervym] &&
                                    !t_mesto_igroka_pustoe[igrok_kotoryy_hodit_pervym]
                                ? std::optional<int>(igrok_kotoryy_hodit_pervym)
                                : kto_sleduyu6iy_igrok(t_sbrosil_karty, igrok_kotoryy_hodit_pervym,
                                                       t_mesto_igroka_pustoe);
  for (int i = 0; i < k && seat; ++i) {
    // Player one's flag is already false, but he still uses up a step: with k = 1 and player one
    // moving first, every active opponent keeps his look.
    plan[*seat] = false;
    seat = kto_sleduyu6iy_igrok(t_sbrosil_karty, *seat, t_mesto_igroka_pustoe);
  }
  return plan;
}

bool decide_to_look(bool budet_smotret, bool posmotrel, Money max_tek_stavka) {
  // The plan stands when he already means to look, has already looked, or there is no bet yet.
  // Only a blind player facing a bet draws.
  if (budet_smotret || posmotrel || max_tek_stavka == 0) return budet_smotret;
  return rand_0_1() == 1;
}

Seats<Money> minimum_vslepuyu(Seats<Money> r_stavka, const BiddingTable& t) {
  for (int seat = 2; seat <= kSeats; ++seat) {
    if (!is_active(t, seat) || t.igrok_posmotrel_svoi_karty[seat] ||
        t.budet_li_igrok_smotret_svoi_katry[seat]) {
      continue;
    }
    // About half of the opponents who stay blind get the minimum bet, and it replaces even a fold,
    // since that advice came from cards they have not seen.
    if (rand_0_1() == 1) {
      r_stavka[seat] = t.min_stavka;
      engine::llog("И", seat, " будет ставить вслепую минимальную ставку ", t.min_stavka);
    }
  }
  return r_stavka;
}

SeatStake pkdi(const BiddingTable& t) {
  for (int seat = 2; seat <= kSeats; ++seat) {
    // In blind bidding only an opponent who plans to look can peek. A seat that is not eligible
    // takes no draw.
    bool eligible =
        is_active(t, seat) && (!t.stavki_vslepuyu || t.budet_li_igrok_smotret_svoi_katry[seat]);
    if (!eligible || draw(0, kRareDrawMax) != kRareDrawHit) continue;
    double own = score_of(t, seat);
    std::optional<double> best;
    // The comparison starts at seat 1, so player one's hand counts too.
    for (int other = 1; other <= kSeats; ++other) {
      if (other == seat || !is_active(t, other)) continue;
      double s = score_of(t, other);
      if (!best || s > *best) best = s;
    }
    if (!best) return {};
    // With 3.0 of his own against a best of 4.2 he folds; the other way round he stakes 25 to 50
    // minimum bets. A difference of 1 or less changes nothing.
    if (*best - own > kPeekMargin) {
      engine::llog("И", seat, " подсмотрел карты: у другого игрока сильнее, сбросит");
      return {seat, -1};
    }
    if (*best - own < -kPeekMargin) {
      Money stake = draw(25, 50) * t.min_stavka;
      engine::llog("И", seat, " подсмотрел карты: у него сильнее, ставка ", stake);
      return {seat, stake};
    }
    // The first seat to hit the draw ends the search even without a result, so at most one
    // opponent peeks per call.
    return {};
  }
  return {};
}

SeatStake blef(const Seats<bool>& t_sbrosil_karty, Money min_stavka,
               const Seats<Money>& s4ot_igrokov, const Seats<bool>& t_mesto_igroka_pustoe) {
  std::vector<int> candidates;
  for (int seat = 2; seat <= kSeats; ++seat) {
    if (!t_sbrosil_karty[seat] && !t_mesto_igroka_pustoe[seat] &&
        s4ot_igrokov[seat] > kBluffBalanceMinBets * min_stavka) {
      candidates.push_back(seat);
    }
  }
  // One draw serves the whole table, unlike the peek with its draw for each seat, and without a
  // candidate it is not taken.
  if (candidates.empty() || draw(0, kRareDrawMax) != kRareDrawHit) return {};
  int pick = draw(1, static_cast<int>(candidates.size()));
  int seat = candidates[std::clamp<std::size_t>(pick, 1, candidates.size()) - 1];
  Money stake = draw(22, 32) * min_stavka;
  engine::llog("И", seat, " блефует, ставка ", stake);
  return {seat, stake};
}

Recommendations apply_peek(Recommendations rec, const SeatStake& peek) {
  if (valid_seat(peek.seat)) rec.r_stavka[peek.seat] = peek.stake;
  return rec;
}

Recommendations apply_bluff(Recommendations rec, const SeatStake& bluff) {
  if (!valid_seat(bluff.seat)) return rec;
  // The old recommendation must be saved before the next line overwrites it; cancel_bluffs puts it
  // back.
  rec.t_esti_otmenaem_blef_stavka[bluff.seat] = rec.r_stavka[bluff.seat];
  rec.r_stavka[bluff.seat] = bluff.stake;
  rec.t_blefuet[bluff.seat] = true;
  return rec;
}

OpeningDecisions opening_recommendations(int igrok_kotoryy_hodit_pervym, BiddingTable& t) {
  OpeningDecisions out;
  out.budet_li_igrok_smotret_svoi_katry =
      look_plan(igrok_kotoryy_hodit_pervym, t.t_sbrosil_karty, t.t_mesto_igroka_pustoe);
  // The plan has to be in the table before the steps below, because minimum_vslepuyu and pkdi read
  // it from there.
  t.budet_li_igrok_smotret_svoi_katry = out.budet_li_igrok_smotret_svoi_katry;
  for (int seat = 1; seat <= kSeats; ++seat)
    out.rec.r_stavka[seat] = polu4it_r_stavku_igroka(seat, t);
  if (t.stavki_vslepuyu) out.rec.r_stavka = minimum_vslepuyu(out.rec.r_stavka, t);
  // Later steps override earlier ones: the peek replaces the strategy's advice, and the bluff
  // comes last, so what it saves for a cancelled bluff already includes the peek.
  out.rec = apply_peek(out.rec, pkdi(t));
  out.rec = apply_bluff(
      out.rec, blef(t.t_sbrosil_karty, t.min_stavka, t.s4ot_igrokov, t.t_mesto_igroka_pustoe));
  return out;
}

Recommendations updated_recommendations(int seat, Money his_bet, Recommendations rec,
                                        const BiddingTable& t) {
  if (!valid_seat(seat)) return rec;
  // A recommendation made before his first bet is kept; it is worked out again once he has money
  // in or when there was none.
  if (his_bet != 0 || rec.r_stavka[seat] == 0)
    rec.r_stavka[seat] = polu4it_r_stavku_igroka(seat, t);
  // The peek and the bluff are drawn for the whole table, but a result for another seat is
  // dropped. The draws are spent either way.
  SeatStake peek = pkdi(t);
  if (peek.seat == seat) rec = apply_peek(rec, peek);
  SeatStake bluff = blef(t.t_sbrosil_karty, t.min_stavka, t.s4ot_igrokov, t.t_mesto_igroka_pustoe);
  if (bluff.seat == seat) rec = apply_bluff(rec, bluff);
  return rec;
}

Recommendations cancel_bluffs(Recommendations rec, const OpponentTurn& turn, Money min_stavka) {
  int seat = turn.igr;
  if (!valid_seat(seat) || turn.raund_stavok != 1 || !rec.t_blefuet[seat]) return rec;
  bool serious = false;
  for (int other = 1; other <= kSeats; ++other) {
    // Only a raise above the minimum bet counts: at a minimum of 100 another player's 200 ends the
    // bluff, his 100 does not.
    if (other != seat && turn.t_uveli4iv6ih_stavk_igr[other] > min_stavka) serious = true;
  }
  if (!serious) return rec;
  rec.r_stavka[seat] = rec.t_esti_otmenaem_blef_stavka[seat];
  rec.t_blefuet[seat] = false;
  engine::llog("И", seat, " передумал блефовать");
  return rec;
}

Money antiblef(Money r_stavka, const OpponentTurn& turn, const BiddingTable& t) {
  int seat = turn.igr;
  Money m = turn.max_tek_stavka;
  bool player_one_sighted = !t.stavki_vslepuyu || t.igrok_posmotrel_svoi_karty[1];
  // The correction applies only while player one, still in the hand and having seen his cards, was
  // the last to raise, above the minimum bet and before the third bidding round. A recommendation
  // to fold or of 0 is left alone.
  if (!valid_seat(seat) || turn.posledniy_kto_uveli4il_stavku != 1 || m <= t.min_stavka ||
      t.t_sbrosil_karty[1] || turn.raund_stavok >= 3 || !player_one_sighted || r_stavka <= 0) {
    return r_stavka;
  }
  // One value of five ignores the raise and one matches it if his balance exceeds it; the other
  // three compare the real scores of both hands.
  int q = draw(1, 5);
  if (q == 1) return r_stavka;
  if (q == 2) return t.s4ot_igrokov[seat] > m ? m : r_stavka;
  double own = score_of(t, seat);
  double p1 = score_of(t, 1);
  Money out = m;
  if (own < p1) {
    out = -1;
  } else if (r_stavka > m) {
    out = r_stavka;
  } else if (own - p1 > kAntiBluffLead) {
    Money n = draw(2, 22) * t.min_stavka + m;
    // With a minimum bet of 100, a bet of 500 and a draw of 10, n is 1500. A turnover of 4000
    // allows it, since 3000 < 4000; at 3000 he only matches the 500.
    out = 2 * n < t.dnevnoi_oborot ? n : m;
  }
  if (out != r_stavka) engine::llog("Антиблеф: И", seat, " меняет рекомендуемую ставку на ", out);
  return out;
}

Recommendations corrections_before_move(Recommendations rec, const OpponentTurn& turn,
                                        const BiddingTable& t) {
  // The bluff is cancelled first, so that antiblef judges the restored recommendation and not the
  // bluff stake.
  rec = cancel_bluffs(std::move(rec), turn, t.min_stavka);
  if (valid_seat(turn.igr)) rec.r_stavka[turn.igr] = antiblef(rec.r_stavka[turn.igr], turn, t);
  return rec;
}

// A blind player pays half of what he lacks, rounded up: a gap of 300 costs 150, a gap of 5 costs
// 3. With nothing to match the result is 0.
Money vslepuyu_h(Money max_tek_stavka, Money his_bet) {
  Money gap = max_tek_stavka - his_bet;
  return gap > 0 ? (gap + 1) / 2 : 0;
}

// Only an odd gap is rounded: for a gap of 5 and a payment of 3, doubling gives 6, one more than
// the gap.
bool is_rounded_blind_call(Money max_tek_stavka, Money his_bet, Money paid) {
  Money gap = max_tek_stavka - his_bet;
  return gap > 0 && gap % 2 == 1 && paid == vslepuyu_h(max_tek_stavka, his_bet);
}

Money blind_recommendation(Money r_stavka, const OpponentTurn& turn, const BiddingTable& t) {
  if (!valid_seat(turn.igr)) return r_stavka;
  Money b = turn.t_uveli4iv6ih_stavk_igr[turn.igr];
  Money h = vslepuyu_h(turn.max_tek_stavka, b);
  Money min = t.min_stavka;
  if (h == 0) return min;
  // Half the gap would leave him under the minimum bet, so he pays it all: with a minimum of 100,
  // no bet of his own and a highest bet of 100, h is 50 and the result 100.
  if (h + b < min) return 2 * h;
  // The draw precedes the check of player one's cards, so it is spent even when he has not looked.
  if (b == 0 && h > 4 * min && draw(1, kBlindFoldDrawMax) == kBlindFoldDrawHit &&
      t.igrok_posmotrel_svoi_karty[1]) {
    return -1;
  }
  // Up to two minimum bets a recommendation to fold is ignored and the half is paid.
  if (h > 2 * min && r_stavka < 0) return -1;
  if (h > 2 * min && r_stavka > h && rand_0_1() == 1 && turn.posledniy_kto_uveli4il_stavku == 1) {
    return r_stavka;
  }
  return h;
}

namespace {

// M / r of the move resolution, in double; no recommendation (0) reads as infinitely far
// below the bet.
double call_ratio(Money m, Money r) {
  if (r == 0) return std::numeric_limits<double>::infinity();
  return static_cast<double>(m) / static_cast<double>(r);
}

// Builds the result of one move. Each action moves the money first and then sets the bet and the
// log line, because the all-in mark reads the balance that is left.
class Move {
 public:
  Move(int n, Money m, int l, Money bal, Money bank, Money b)
      : n_(n), t_(bal + b), res_{false, m, l, bal, bank, b} {}

  MoveResult raise_to(Money r) {
    if (res_.balance - r <= 0) {
      pay(res_.balance);
      res_.own_bet = t_;
    } else {
      // r is the total bet, so only the difference is paid: from 200 to 500 costs 300.
      pay(r - res_.own_bet);
      res_.own_bet = std::max(res_.own_bet, r);
    }
    return raised(r);
  }
  MoveResult raise_all_in() {
    pay(res_.balance);
    res_.own_bet = t_;
    return raised(t_);
  }
  MoveResult call() {
    Money m = res_.max_tek_stavka;
    pay(m - res_.own_bet);
    res_.own_bet = std::max(res_.own_bet, m);
    engine::llog("И", n_, " уровнял ставку ", m, all_in_mark());
    return res_;
  }
  // He cannot reach the highest bet, so that bet and the last raiser stay as they were.
  MoveResult short_all_in() {
    pay(res_.balance);
    res_.own_bet = t_;
    engine::llog("И", n_, " ALL_IN: не хватает денег уровнять ставку ", res_.max_tek_stavka,
                 ", ставит всё, его ставка ", res_.own_bet);
    return res_;
  }
  MoveResult fold() {
    // What he has already bet stays in the bank; only the flag changes.
    res_.folded = true;
    engine::llog("И", n_, " сбросил карты");
    return res_;
  }

 private:
  void pay(Money amount) {
    // The clamp turns a negative difference into 0 and stops at the balance, so the balance cannot
    // go below 0 and the bank gains exactly what he loses.
    amount = std::clamp<Money>(amount, 0, res_.balance);
    res_.balance -= amount;
    res_.bank += amount;
  }
  MoveResult raised(Money m) {
    res_.max_tek_stavka = m;
    res_.posledniy_kto_uveli4il_stavku = n_;
    engine::llog("И", n_, " увеличил ставку до ", m, all_in_mark());
    return res_;
  }
  const char* all_in_mark() const { return res_.balance == 0 ? " ALL_IN" : ""; }

  int n_;
  Money t_;
  MoveResult res_;
};

}  // namespace

MoveResult torgi_igroka(Money r, Money M, int n, int L, Money bal, Money bank, Money b) {
  Move move(n, M, L, bal, bank, b);
  // A player without money is already all in: nothing changes and nothing is drawn.
  if (bal <= 0) return MoveResult{false, M, L, bal, bank, b};
  Money t = bal + b;
  if (M <= t) {
    if (M < r && r <= t) return move.raise_to(r);
    if (r < 0) return move.fold();
    if (r < M) {
      int k = draw(kCallToleranceMin, kCallToleranceMax);
      // With a bet of 1000 and a recommendation of 200 the ratio is 5, so a k of 3 or 4 folds and
      // 5 to 9 calls. Up to 3 he calls for certain, above 9 he folds for certain.
      return k < call_ratio(M, r) ? move.fold() : move.call();
    }
    // He wants to bet more than he owns, so he raises with everything. When the highest bet equals
    // all he has, there is nothing to raise with and the call below takes it.
    if (M < r && t < r && M < t) return move.raise_all_in();
    return move.call();
  }
  if (M < r) return move.short_all_in();
  if (r < 0) return move.fold();
  // No draw here: against a recommendation of 200 a bet of 1300 gives 6.5 and a fold, while 1200
  // gives exactly 6 and he goes all in.
  if (r < M && call_ratio(M, r) > kShortCallTolerance) return move.fold();
  return move.short_all_in();
}

}  // namespace kavra::dll
