// Whole rounds on the virtual clock: a small table of card maps, flags and plain card
// objects, driven by advance() and player one's touches, with the draws scripted.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dll/rand.h"
#include "dll/table_geometry.h"
#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/log.h"
#include "pr/round.h"
#include "tests/support/headless.h"

namespace kavra::pr {
namespace {

using engine::advance;
using engine::TouchEvent;

// The fixture owns the table state that a round reads and changes through pointers. A test seats
// its players, scripts the draws, calls play_round() and then moves the clock. Each Round is a
// local of its test, so it is gone before the state it points to.
class RoundPlay : public kavra::testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // The table starts with no one seated and no one folded; seat() opens the places a test needs.
    empty.fill(true);
    folded.fill(false);
    for (int s = 1; s <= 6; ++s) balances[s] = 5000;
    // The test's name is part of the file name, so two tests do not write into one log. A file
    // left by an earlier run is removed first, or logged() might find its old lines.
    log_path =
        std::filesystem::temp_directory_path() /
        ("kavra_pr_" +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".log");
    std::filesystem::remove(log_path);
    engine::log_to_file(log_path.string());
    engine::audio_reset_counts();
  }
  void TearDown() override {
    // SetUp() in reverse: logging leaves the file before the file is deleted, and the base class
    // goes last.
    engine::log_to_file("");
    std::filesystem::remove(log_path);
    HeadlessTest::TearDown();
  }

  // Seats a player with his cards by slot; "" leaves a slot already played.
  void seat(int s, std::vector<dll::CardCode> cards) {
    // The list needs three entries, because all three slots are read below. Slots count from 1 and
    // the list from 0, so slot 3 is cards[2].
    empty[s] = false;
    // The seat's list keeps the "" and "00" entries too, while the card map and the pictures get
    // the cards still held. Seat 4's second card is "i42" in the map but kdi[2][4] among the
    // pictures: there the slot comes first.
    karty[s] = cards;
    for (int slot = 1; slot <= 3; ++slot) {
      const auto& c = cards[static_cast<std::size_t>(slot - 1)];
      if (c.empty() || c == "00") continue;
      map[dll::card_key(s, slot)] = c;
      Obj o = s == 1 ? engine::new_rounded_rect(geo::own_x[slot], geo::own_y(slot), 347, 522, 25)
                     : engine::new_rounded_rect(geo::seat_x(s) + geo::slot_dx[slot],
                                                geo::seat_y(s) + geo::slot_dy[slot], 126, 196, 10);
      o.set_stroke(engine::kBlack, 2);
      kdi[slot][s] = o;
    }
    labels[s] = engine::new_text("+100", geo::seat_x(s), geo::seat_y(s), 40);
  }
  // Call this after the seat() calls, since it skips places that are still empty. Tests without it
  // leave the picture handles null, and the round has to run that way as well.
  void with_pictures() {
    for (int s = 1; s <= 6; ++s)
      if (!empty[s]) foto[s] = engine::new_circle(geo::seat_x(s), geo::seat_y(s), 100);
  }

  // The round gets the addresses of the fixture's members, so a fold or a removed picture in the
  // middle of a round is visible to it, and its results can be read straight from the fixture. In
  // round 1 the last raiser leads; later rounds pass 0 and take the leader from the previous entry
  // in winners.
  RoundArgs args(int no, int last_raiser, std::string kozyr) {
    RoundArgs a;
    a.no_raunda = no;
    a.t_pobeditelei = &winners;
    a.posledniy_kto_uveli4il_stavku = last_raiser;
    a.tabl_kart_igrokov = &map;
    a.t_sbrosil_karty = &folded;
    a.t_mesto_igroka_pustoe = &empty;
    a.text_stavki_igroka = &labels;
    a.kartinka_karty = &table_cards;
    a.kdi = &kdi;
    a.kozyr = std::move(kozyr);
    a.foto = &foto;
    a.nadpis_vverhu = &caption;
    a.text_zvyozdo4ka_nad_igrokom = &stars;
    // The table's clock is replaced by a counter. No countdown runs, so a test that wants the time
    // to run out folds player one itself.
    a.pokazat_4asy = [this] { ++clock_starts; };
    a.ui_lang = lang;
    a.karty_igroka = &karty;
    a.s4ot_igrokov = &balances;
    a.table_scope = &table_scope;
    return a;
  }

  // The newline put in front lets the first line of the log be matched like the others.
  std::string log_text() const {
    std::ifstream in(log_path);
    std::stringstream ss;
    ss << in.rdbuf();
    return "\n" + ss.str();
  }
  // Matches a whole line, not a part of one: "i21_nil" inside a longer line would not count.
  bool logged(const std::string& line) const {
    return log_text().find("\n" + line + "\n") != std::string::npos;
  }

  static void touch(TouchEvent::Phase phase, float x, float y) {
    engine::input_touch(phase, x, y, 1);
  }
  // A point on the visible top part of his card in `slot`, clear of its neighbours.
  static float own_touch_x(int slot) { return slot == 1 ? 800 : slot == 2 ? 1110 : 1310; }
  static constexpr float kOwnTouchY = 900;

  // Indexed by round number; 0 means that the round's winner has not been published yet.
  dll::Winners winners{};
  dll::CardMap map;
  Seats<bool> folded{}, empty{};
  Seats<Obj> labels{}, foto{};
  std::vector<Obj> table_cards;
  // Slot first, then seat. The array has four entries so that slots 1 to 3 can be used as they
  // are.
  std::array<Seats<Obj>, 4> kdi{};
  Obj caption;
  std::map<int, Obj> stars;
  dll::SeatCards karty;
  Seats<Money> balances{};
  int clock_starts = 0;
  int lang = 0;
  std::filesystem::path log_path;
  engine::Scope table_scope;  // the table's, which owns the turn light
};

// Where a seat's played card comes to rest: the seat's place plus that seat's own offset, from the
// same geometry tables that place the cards.
float spot_x(int s) {
  return geo::seat_x(s) + geo::spot_dx[s];
}
float spot_y(int s) {
  return geo::seat_y(s) + geo::spot_dy[s];
}

TEST_F(RoundPlay, ThreeComputersPlayAndTheWinnerIsPublishedOnTime) {
  folded[1] = true;
  seat(1, {"1a", "1b", "4a"});
  seat(2, {"4b", "2c", "6c"});
  seat(4, {"3a", "7a", "2b"});
  seat(6, {"5a", "8a", "1c"});
  with_pictures();
  // The scripted 2 picks the leader's slot, so seat 4 leads its second card, 7a.
  dll::RandScript nk({2});
  Round round;
  round.play_round(args(1, 4, "5c"));

  // The lead is played inside play_round() itself, before any time passes. The card leaves the map
  // at once, while its picture still has 700 ms to fly.
  ASSERT_EQ(round.moves(), (std::vector<Move>{{4, "7a"}}));
  EXPECT_FALSE(map.count("i42"));
  for (int s = 1; s <= 6; ++s)
    EXPECT_FALSE(labels[s]) << s;  // every label goes with the first card
  ASSERT_EQ(table_cards.size(), 1u);
  // The face is already created but waits at y 2000 until the flying back lands.
  EXPECT_EQ(table_cards[0].y(), 2000);

  // Stopping 1 ms short and then adding that 1 ms pins the event to its exact time. The same pair
  // of steps is used throughout these tests.
  advance(699);
  EXPECT_TRUE(kdi[2][4]);
  advance(1);
  EXPECT_FALSE(kdi[2][4]);  // the card back has landed and gives way to the face
  EXPECT_FLOAT_EQ(table_cards[0].x(), spot_x(4));
  EXPECT_FLOAT_EQ(table_cards[0].y(), spot_y(4));
  EXPECT_EQ(table_cards[0].stroke_color(), engine::kRed);
  EXPECT_EQ(table_cards[0].stroke_width(), 5);

  advance(1299);  // 1999
  EXPECT_EQ(round.moves().size(), 1u);
  advance(1);
  EXPECT_EQ(round.moves().back(), (Move{6, "8a"}));
  advance(2000);  // 4000: the last card
  // Answers come 2000 ms apart and go 4, 6, 2, passing over the folded seat 1 and the empty
  // places. Seat 6 beats the 7a with 8a rather than giving up 5a; seat 2 has no card of suit a and
  // plays 2c, the lower of its two trumps.
  EXPECT_EQ(round.moves(), (std::vector<Move>{{4, "7a"}, {6, "8a"}, {2, "2c"}}));
  EXPECT_TRUE(round.finished());
  EXPECT_TRUE(map.count("i21") && map.count("i23") && !map.count("i22"));

  for (const char* line : {"Первым ходит И4 картой 7a", "И6 отбивает картой 8a, № карты 2",
                           "И2 отбивает картой 2c, № карты 2", "Ход_1: И4 - 7a", "Ход_2: И6 - 8a",
                           "Ход_3: И2 - 2c (козырь)", "Раунд 1 выиграл И2"})
    EXPECT_TRUE(logged(line)) << line;

  // Sweep at 4000 + 1000 + 6 x 400 = 7400; a computer's win is published 3000 ms later.
  advance(3399);
  // At 7399 the last card still lies on its spot.
  EXPECT_FLOAT_EQ(table_cards[2].x(), spot_x(2));
  advance(1);
  advance(500);  // 7900: the sweep has landed, one slap for three cards
  for (auto& c : table_cards) EXPECT_FALSE(c);
  EXPECT_EQ(engine::sound_play_count("hlopok_kart"), 1);
  EXPECT_EQ(engine::sound_play_count("razda4i_kart"), 3);
  EXPECT_EQ(foto[2].stroke_color(), engine::kYellow);  // the winner's light
  EXPECT_EQ(foto[2].stroke_width(), 10);

  advance(2499);  // 10399
  // The sweep at 7400 plus 3000 gives 10400, so the result is still open 1 ms before.
  EXPECT_EQ(winners[1], 0);
  advance(1);
  EXPECT_EQ(winners[1], 2);
  // This flag stays false when a round is won with cards; it turns true when a single player is
  // left.
  EXPECT_FALSE(round.get_igra_okon4ena());
  // Stars are keyed by round number, not by seat: key 1 is round 1, though seat 2 won it.
  ASSERT_EQ(stars.size(), 1u);
  Obj star = stars.at(1);
  ASSERT_TRUE(star);
  EXPECT_EQ(star.text(), "*");
  EXPECT_EQ(star.fill_color(), engine::kRed);
  EXPECT_FLOAT_EQ(star.x(), geo::seat_x(2));
  EXPECT_FLOAT_EQ(star.y(), geo::seat_y(2) - 190);
}

TEST_F(RoundPlay, APlayedFaceTakesItsPlaceWhenItsFlyingCardIsRemovedMidFlight) {
  folded[1] = true;
  seat(1, {"1a", "1b", "4a"});
  seat(2, {"4b", "2c", "6c"});
  seat(4, {"3a", "7a", "2b"});
  with_pictures();
  dll::RandScript draws({2});
  Round round;
  round.play_round(args(1, 4, "5c"));
  ASSERT_EQ(table_cards.size(), 1u);
  advance(400);  // in flight
  ASSERT_TRUE(kdi[2][4]);
  // The landing must not depend on the flying picture being alive. If it did, the face would stay
  // at y 2000 and the round could stall.
  kdi[2][4].remove();
  advance(300);  // 700: when the flight would have landed
  EXPECT_FLOAT_EQ(table_cards[0].x(), spot_x(4));
  EXPECT_FLOAT_EQ(table_cards[0].y(), spot_y(4));
  EXPECT_EQ(engine::sound_play_count("razda4i_kart"), 1);
  advance(1300);  // 2000: the round goes on
  EXPECT_EQ(round.moves().size(), 2u);
}

TEST_F(RoundPlay, PlayerOneAnswersByTouchOnceAndTheTimerKeepsItsTime) {
  seat(1, {"7a", "4b", "9a"});
  seat(3, {"6a", "8a", "1b"});
  seat(5, {"5a", "2b", "3c"});
  // The scripted 1 makes seat 5 lead its first card, 5a.
  dll::RandScript nk({1});
  Round round;
  round.play_round(args(1, 5, "8c"));
  EXPECT_EQ(round.moves(), (std::vector<Move>{{5, "5a"}}));
  EXPECT_FALSE(round.player_one_turn());

  advance(1000);  // next after seat 5 is player one: offered 1000 ms after the lead
  ASSERT_TRUE(round.player_one_turn());
  // Suit a was led, so the 7a and 9a in slots 1 and 3 may be played and the 4b may not.
  EXPECT_EQ(round.playable_slots(), (std::vector<int>{1, 3}));
  EXPECT_EQ(clock_starts, 1);
  EXPECT_EQ(engine::sound_play_count("kolokol4ik"), 1);
  // False while player one is thinking; it turns true once his card is played, which tells the
  // table to stop its clock.
  EXPECT_FALSE(round.get_ostanovit_4asy());
  EXPECT_EQ(kdi[1][1].stroke_color(), engine::kGreen);
  EXPECT_EQ(kdi[1][1].stroke_width(), 5);
  EXPECT_EQ(kdi[3][1].stroke_color(), engine::kGreen);
  EXPECT_EQ(kdi[2][1].stroke_color(), engine::kBlack);  // not playable: no frame, no reaction

  advance(4000);  // 5000: the answer timer waits for him
  EXPECT_EQ(round.moves().size(), 1u);
  // A full tap on the card that is not playable must leave the moves as they were.
  touch(TouchEvent::Phase::began, own_touch_x(2), kOwnTouchY);
  EXPECT_EQ(round.moves().size(), 1u);
  touch(TouchEvent::Phase::ended, own_touch_x(2), kOwnTouchY);

  // Down on the 9, a drag away, up elsewhere, then down on the 7: one card, the 9.
  touch(TouchEvent::Phase::began, own_touch_x(3), kOwnTouchY);
  touch(TouchEvent::Phase::moved, own_touch_x(3) + 50, kOwnTouchY - 200);
  touch(TouchEvent::Phase::moved, 1600, 300);
  touch(TouchEvent::Phase::ended, 1600, 300);
  touch(TouchEvent::Phase::began, own_touch_x(1), kOwnTouchY);
  touch(TouchEvent::Phase::ended, own_touch_x(1), kOwnTouchY);
  // This call bypasses the touch listeners, so the round itself has to refuse a second card in the
  // same turn.
  round.nazhatie_na_kartu_igroka_1(1);
  EXPECT_EQ(round.moves(), (std::vector<Move>{{5, "5a"}, {1, "9a"}}));
  EXPECT_TRUE(logged("И1 пошёл картой 9a; № карты 3"));
  // Index 2 is slot 3. "00" marks a played card, the same mark that seat() skips.
  EXPECT_EQ(karty[1][2], "00");
  EXPECT_FALSE(map.count("i13"));
  EXPECT_TRUE(map.count("i11"));
  EXPECT_TRUE(round.get_ostanovit_4asy());
  // The whole hand is reset, not just the played card. A frame or listener left on the others
  // would invite a touch that can no longer count.
  for (int slot = 1; slot <= 3; ++slot) {
    EXPECT_EQ(kdi[slot][1].stroke_color(), engine::kBlack) << slot;
    EXPECT_EQ(kdi[slot][1].stroke_width(), 2) << slot;
    EXPECT_FALSE(kdi[slot][1].has_listeners()) << slot;
  }

  advance(699);  // his card shrinks on its way to the table
  EXPECT_NEAR(kdi[3][1].x_scale(), 0.3, 0.01);
  advance(1);
  EXPECT_FALSE(kdi[3][1]);

  // Paused at 1000 with 1000 ms left, resumed 500 ms after his card: seat 3 at 6500.
  advance(799);
  EXPECT_EQ(round.moves().size(), 2u);
  advance(1);
  // Neither 6a nor 8a beats the 9a, so seat 3 gives up the lower one and player one takes the
  // round.
  EXPECT_EQ(round.moves().back(), (Move{3, "6a"}));
  EXPECT_TRUE(round.finished());
  EXPECT_TRUE(logged("Раунд 1 выиграл И1"));

  // His own win is published 1000 ms after the sweep at 6500 + 3400.
  advance(4399);
  // The last card fell at 6500; 3400 ms to the sweep and 1000 more make 10900, and this is 10899.
  EXPECT_EQ(winners[1], 0);
  advance(1);
  EXPECT_EQ(winners[1], 1);
  Obj star = stars.at(1);
  EXPECT_FLOAT_EQ(star.x(), 170 - 20 * 4);  // balance 5000 has four digits
  EXPECT_FLOAT_EQ(star.y(), 53);
}

TEST_F(RoundPlay, PlayedSlotIsNotOfferedWhenEverythingElseIs) {
  seat(1, {"00", "4b", "6b"});
  seat(3, {"", "5a", "7a"});
  // Seat 3 won round 1 and so leads round 2. Its first slot is gone, and with a draw of 1 the lead
  // is 5a from slot 2, the first card it still holds.
  winners[1] = 3;
  dll::RandScript nk({1});
  Round round;
  round.play_round(args(2, 0, "8c"));
  EXPECT_EQ(round.moves(), (std::vector<Move>{{3, "5a"}}));
  advance(1000);
  ASSERT_TRUE(round.player_one_turn());
  // Player one has neither suit a nor a trump, so any card he still holds will do. Slot 1 is left
  // out because it was played, not because of its suit.
  EXPECT_EQ(round.playable_slots(), (std::vector<int>{2, 3}));
  round.nazhatie_na_kartu_igroka_1(1);
  EXPECT_EQ(round.moves().size(), 1u);
  round.nazhatie_na_kartu_igroka_1(2);
  EXPECT_EQ(round.moves().back(), (Move{1, "4b"}));
}

TEST_F(RoundPlay, TwoPlayersLeaderRunsOutOfTimeAndTheOtherWinsAtOnce) {
  seat(1, {"7a", "4b", "9a"});
  seat(4, {"6a", "8a", "1b"});
  dll::RandScript nk({3});
  Round round;
  round.play_round(args(1, 1, "8c"));
  // As leader he is offered his cards at once, without the 1000 ms wait of an answer, and with no
  // suit to follow all three are playable.
  ASSERT_TRUE(round.player_one_turn());
  EXPECT_EQ(round.playable_slots(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(clock_starts, 1);

  advance(15000);  // the table's clock runs out: it folds him, then tells the round
  // The table marks the fold first and informs the round second, so the round finds the seat
  // already folded when it reacts.
  folded[1] = true;
  round.set_igrok_1_sbrosil_karty_po_taimeru(true);
  round.nazhatie_na_kartu_igroka_1(1);  // between the fold and the check: too late
  EXPECT_TRUE(round.moves().empty());

  advance(200);
  EXPECT_TRUE(logged("И1 сбросил карты по таймеру"));
  EXPECT_TRUE(logged("Остался один игрок!"));
  // With one player left there is no sweep and no delay: the winner is published in the same step
  // that notices the fold.
  EXPECT_EQ(winners[1], 4);
  EXPECT_TRUE(round.get_igra_okon4ena());
  EXPECT_TRUE(round.finished());
  EXPECT_FALSE(round.player_one_turn());
  for (int slot = 1; slot <= 3; ++slot) EXPECT_FALSE(kdi[slot][1].has_listeners()) << slot;

  // Neither a late touch, a direct call nor more time may add a move or change the published
  // winner.
  touch(TouchEvent::Phase::began, own_touch_x(1), kOwnTouchY);
  round.nazhatie_na_kartu_igroka_1(2);
  advance(5000);
  EXPECT_TRUE(round.moves().empty());
  EXPECT_EQ(winners[1], 4);
}

TEST_F(RoundPlay, FoldWhileAnsweringLetsTheOthersFinish) {
  seat(1, {"7a", "4b", "9a"});
  seat(3, {"6a", "8a", "1b"});
  seat(5, {"5a", "2b", "3c"});
  // The pictures are needed here, because the turn light is read from the stroke of seat 3's
  // picture.
  with_pictures();
  dll::RandScript nk({1});
  Round round;
  round.play_round(args(1, 5, "8c"));
  advance(1500);
  ASSERT_TRUE(round.player_one_turn());
  folded[1] = true;
  round.set_igrok_1_sbrosil_karty_po_taimeru(true);

  // The round looks for a fold every 200 ms from the offer at 1000, so the flag set at 1500 is
  // seen at 1600.
  advance(100);  // 1600: the check sees it
  EXPECT_TRUE(logged("И1 сбросил карты по таймеру"));
  EXPECT_FALSE(logged("Остался один игрок!"));
  touch(TouchEvent::Phase::began, own_touch_x(1), kOwnTouchY);
  round.nazhatie_na_kartu_igroka_1(3);
  EXPECT_EQ(round.moves().size(), 1u);
  advance(500);
  EXPECT_EQ(foto[3].stroke_width(), 10);  // the light has gone on to seat 3

  // The answer timer resumes with its 1000 ms left: seat 3 answers at 2600 and ends it.
  advance(499);
  EXPECT_EQ(round.moves().size(), 1u);
  advance(1);
  // Both 6a and 8a would beat the 5a; seat 3 spends the lower one. The folded player is not waited
  // for, so two cards complete the round.
  EXPECT_EQ(round.moves(), (std::vector<Move>{{5, "5a"}, {3, "6a"}}));
  EXPECT_TRUE(round.finished());
  EXPECT_FALSE(round.get_igra_okon4ena());
  // The last card at 2600, 3400 to the sweep and 3000 for a computer's win make 9000. Taking off
  // the 2600 already passed and 1 ms stops just before it.
  advance(2600 + 3400 + 3000 - 2600 - 1);
  EXPECT_EQ(winners[1], 0);
  advance(1);
  EXPECT_EQ(winners[1], 3);
}

TEST_F(RoundPlay, FoldWhenLeadingHandsTheLeadOn) {
  seat(1, {"7a", "4b", "9a"});
  seat(3, {"6a", "8a", "1b"});
  seat(5, {"5a", "2b", "3c"});
  dll::RandScript nk({2});
  Round round;
  round.play_round(args(1, 1, "8c"));
  advance(1000);
  folded[1] = true;
  round.set_igrok_1_sbrosil_karty_po_taimeru(true);
  advance(200);  // seen at 1200; seat 3 leads its second card 2000 ms later
  advance(1999);
  EXPECT_TRUE(round.moves().empty());
  advance(1);
  // The lead passes to the next seated player, and the scripted 2 now picks that player's card.
  EXPECT_EQ(round.moves(), (std::vector<Move>{{3, "8a"}}));
  EXPECT_TRUE(logged("Первым ходит И3 картой 8a"));
  advance(2000);  // the resumed timer had all its 2000 ms left
  // Seat 5 holds the trump 3c but also a card of suit a, so it has to follow with 5a, although
  // that loses to 8a.
  EXPECT_EQ(round.moves(), (std::vector<Move>{{3, "8a"}, {5, "5a"}}));
  EXPECT_TRUE(round.finished());
}

TEST_F(RoundPlay, SixOnStageCaptionAtTouchAndOnArrival) {
  // Language 1 gives the Russian caption; the next test stays on 0 and looks for the English one.
  lang = 1;
  seat(1, {"3a", "1c", "4b"});
  seat(4, {"5c", "8a", "1b"});
  caption = engine::new_text("Kavra", geo::caption_x, geo::caption_y, 70);
  // A copied Obj refers to the same object on the stage, so this one shows whether the old caption
  // was removed after the member has been given a new one.
  Obj kavra = caption;
  dll::RandScript nk({1});
  Round round;
  round.play_round(args(1, 4, "9c"));
  advance(1000);
  // Trumps were led and 1c is his one trump, so nothing else is offered.
  EXPECT_EQ(round.playable_slots(), (std::vector<int>{2}));
  round.nazhatie_na_kartu_igroka_1(2);
  EXPECT_FALSE(kavra);
  ASSERT_TRUE(caption);
  EXPECT_EQ(caption.text(), "Шоха на трассе!");
  EXPECT_EQ(caption.fill_color(), engine::kYellow);
  EXPECT_FLOAT_EQ(caption.y(), 40);
  Obj at_touch = caption;
  advance(700);
  EXPECT_FALSE(at_touch);  // replaced on arrival
  // The caption shown on arrival is a second object with a life of its own: it goes 2000 ms after
  // the card lands.
  Obj on_arrival = caption;
  EXPECT_TRUE(on_arrival);
  advance(1999);
  EXPECT_TRUE(on_arrival);
  advance(1);
  EXPECT_FALSE(on_arrival);
  // With 9c as the trump card, 1c beats the 5c that was led, although its rank is lower.
  EXPECT_TRUE(logged("Раунд 1 выиграл И1"));
  EXPECT_TRUE(logged("Ход_2: И1 - 1c (козырь)"));
}

// The caption follows the cards, not the value 18 that an ace of trumps under a lower
// trump also has; the arrival scene's round never shows it.
TEST_F(RoundPlay, SixOnStageCaptionOnlyForTheSixUnderAnAceAndNeverInTheArrivalScene) {
  struct Case {
    const char* name;
    dll::CardCode his_card;
    std::string kozyr;
    bool arrival;
    bool caption;
  };
  for (const Case& c : {Case{"six under ace", "1c", "9c", false, true},
                        Case{"ace under eight", "9c", "8c", false, false},
                        Case{"six under ace, arrival", "1c", "9c", true, false}}) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so the stage, the cards and the winners of the previous case
    // have to go before the next is dealt.
    engine::reset_stage();
    map.clear();
    kdi = {};
    winners = {};
    empty.fill(true);
    seat(1, {"3a", c.his_card, "4b"});
    seat(4, {"5c", "8a", "1b"});
    caption = engine::new_text("Kavra", geo::caption_x, geo::caption_y, 70);
    Obj kavra = caption;
    dll::RandScript nk({1});
    Round round;
    RoundArgs a = args(1, 4, c.kozyr);
    // Set after args(), which leaves this field at its default; the test above shows that the
    // default allows the caption.
    a.six_on_stage_caption = !c.arrival;
    round.play_round(a);
    advance(1000);
    round.nazhatie_na_kartu_igroka_1(2);
    advance(700);
    EXPECT_EQ(static_cast<bool>(engine::find_text("Six on Stage!")), c.caption);
    // The old caption survives exactly when the new one is not shown, so a caption removed without
    // a replacement would be caught too.
    EXPECT_EQ(static_cast<bool>(kavra), !c.caption);
    // Long enough for the sweep and the published win, 4400 ms after his card, to happen before
    // this case's Round is destroyed.
    advance(10'000);
  }
}

TEST_F(RoundPlay, SameWinnerOfRoundsOneAndThreeKeepsOneStar) {
  folded[1] = true;
  seat(1, {"1a", "1b", "4a"});
  seat(2, {"9a", "2b", "8b"});
  seat(4, {"1a", "2a", "3b"});
  map.erase("i11");  // seat 1 folded before the trick rounds; only the two seats matter
  {
    dll::RandScript nk({1});
    Round first;
    first.play_round(args(1, 2, "5c"));
    advance(2000);
    // Neither 1a nor 2a beats the 9a, so seat 4 gives up the lower one and seat 2 wins round 1.
    EXPECT_EQ(first.moves(), (std::vector<Move>{{2, "9a"}, {4, "1a"}}));
    // 1000 ms of pause and the first 400 ms phase. A star that is new in this round blinks by
    // being removed and put back.
    advance(1400);  // phase 1: a new star, red
    ASSERT_TRUE(stars.at(1));
    advance(400);  // phase 2: a new star blinks out
    EXPECT_FALSE(stars.at(1));
    advance(400);
    EXPECT_TRUE(stars.at(1));
    // Three more phases of 400 ms lead to the sweep, then come the 3000 ms before a computer's win
    // is published.
    advance(1200 + 3000);
    EXPECT_EQ(winners[1], 2);
  }
  // Round 2 went to seat 4, who took these cards with him.
  winners[2] = 4;
  // The second cards are taken out by hand because round 2 is not played here. Each of the two
  // seats is left with its third card, so round 3 needs no scripted draw.
  map.erase("i22");
  map.erase("i42");
  Round third;
  third.play_round(args(3, 0, "5c"));
  EXPECT_EQ(third.moves(), (std::vector<Move>{{4, "3b"}}));  // his only card
  advance(2000);
  EXPECT_EQ(third.moves().back(), (Move{2, "8b"}));
  // The handle is taken before the blinking starts, so the checks below follow this very object
  // and would notice a replacement.
  Obj star = stars.at(1);
  const float star_x = star.x();
  std::vector<engine::Color> seen;
  advance(1000);
  // A star kept from an earlier round blinks by colour instead of vanishing, so it has to be alive
  // in all six phases. The last two are both red, which leaves it in its resting colour.
  for (int phase = 1; phase <= 6; ++phase) {
    advance(400);
    ASSERT_TRUE(star) << phase;
    seen.push_back(star.fill_color());
    EXPECT_EQ(stars.size(), 1u) << phase;
  }
  EXPECT_EQ(seen, (std::vector<engine::Color>{engine::kRed, engine::kYellow, engine::kRed,
                                              engine::kYellow, engine::kRed, engine::kRed}));
  EXPECT_FLOAT_EQ(star.x(), star_x);
  advance(3000);
  EXPECT_EQ(winners[3], 2);
  // The winner's second round adds no star under key 3; the one from round 1 stands for both.
  EXPECT_TRUE(stars.at(1) == star);
}

TEST_F(RoundPlay, MissingCardIsLoggedWithTheCardMap) {
  folded[1] = true;
  seat(2, {"9a", "2b", "8b"});
  seat(4, {"1a", "2a", "3b"});
  // Seat 2 is still seated and listed with its cards, but the map no longer has them, so the
  // leader has nothing to play.
  map.erase("i21");
  map.erase("i22");
  map.erase("i23");
  dll::RandScript nk({1});
  Round round;
  round.play_round(args(1, 2, "5c"));
  EXPECT_TRUE(round.moves().empty());
  EXPECT_TRUE(logged("_Не нашли карту в таблице: "));
  // The logged map gives a line for a missing key as well, ending in _nil, while a key that is
  // present ends in its card.
  EXPECT_TRUE(logged("i21_nil"));
  EXPECT_TRUE(logged("i41_1a"));
}

TEST_F(RoundPlay, DestroyedRoundLeavesNothingRunning) {
  seat(1, {"7a", "4b", "9a"});
  seat(4, {"6a", "8a", "1b"});
  dll::RandScript nk({1});
  {
    Round round;
    round.play_round(args(1, 4, "8c"));
    advance(1000);
    EXPECT_TRUE(round.player_one_turn());
  }
  // The card pictures belong to the fixture and outlive the round, so the round has to take its
  // listeners off them when it is destroyed. Its timers must go too, or the clock would call into
  // freed memory.
  EXPECT_FALSE(kdi[1][1].has_listeners());
  advance(20000);  // nothing fires into the gone round
  EXPECT_EQ(winners[1], 0);
}

}  // namespace
}  // namespace kavra::pr
