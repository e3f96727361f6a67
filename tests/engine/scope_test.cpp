// The owner of time: once a Scope ends (destroyed or cancelled), nothing it started runs —
// timers, transitions and their completions, key, touch and tap listeners, guarded
// callbacks — and a Timeline on it plays its steps at fixed times whatever becomes of the
// objects it moves.
#include "engine/scope.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/input.h"
#include "engine/loop.h"
#include "engine/runtime.h"
#include "engine/timeline.h"
#include "tests/support/headless.h"

namespace kavra::engine {
namespace {

class ScopeTest : public kavra::testing::HeadlessTest {};

// Everything an owner can leave on the loop, started on one Scope; `ran` records what ran.
struct Started {
  std::vector<std::string> ran;
  Obj moving;
  Obj button;
  std::function<void()> guarded;
};

void start_everything(Scope& scope, Started& s) {
  s.moving = new_rect(0, 0, 10, 10);
  s.button = new_rect(500, 500, 100, 100);
  scope.after(100, [&s] { s.ran.push_back("timer"); });
  scope.every(50, 0, [&s] { s.ran.push_back("endless timer"); });
  scope.tween(s.moving,
              {.time = 400, .x = 100.0f, .on_complete = [&s] { s.ran.push_back("completion"); }});
  scope.on_key([&s](const KeyEvent&) {
    s.ran.push_back("key");
    return true;
  });
  scope.on_touch(s.button, [&s](Obj, const TouchEvent&) {
    s.ran.push_back("touch");
    return true;
  });
  scope.on_tap(s.button, [&s](Obj, const TapEvent&) {
    s.ran.push_back("tap");
    return true;
  });
  s.guarded = scope.guard([&s] { s.ran.push_back("guarded"); });
  Timeline(scope).wait(200).call([&s] { s.ran.push_back("timeline"); }).start();
  scope.poll(
      200, 0,
      [&s] {
        s.ran.push_back("poll's condition");
        return true;
      },
      [&s] { s.ran.push_back("poll"); });
}

void poke(Started& s) {
  input_key({"enter"});
  tap_object(s.button);
  s.guarded();
  advance(1000);
}

TEST_F(ScopeTest, NothingRunsOnceTheOwnerIsDestroyedOrCancelled) {
  for (bool destroy : {true, false}) {
    SCOPED_TRACE(destroy ? "destroyed" : "cancelled");
    Started s;
    auto scope = std::make_unique<Scope>();
    start_everything(*scope, s);
    advance(20);
    if (destroy)
      scope.reset();
    else
      scope->cancel();
    s.ran.clear();  // the poll's condition was looked at while the scope lived
    poke(s);
    EXPECT_TRUE(s.ran.empty()) << s.ran.front();
    EXPECT_NEAR(s.moving.x(), 5, 0.01) << "the transition stopped where it was";
    EXPECT_EQ(timers_alive(), 0u);
    EXPECT_EQ(transitions_alive(), 0u);
    if (scope) {
      EXPECT_EQ(scope->live(), 0u);
    }
  }
}

TEST_F(ScopeTest, EverythingRunsWhileTheOwnerLives) {
  Started s;
  Scope scope;
  start_everything(scope, s);
  poke(s);
  for (std::string what : {"timer", "endless timer", "completion", "key", "touch", "tap", "guarded",
                           "timeline", "poll"})
    EXPECT_NE(std::find(s.ran.begin(), s.ran.end(), what), s.ran.end()) << what;
}

TEST_F(ScopeTest, ACancelledScopeTakesNewWorkAndGuardsKeepTheirGeneration) {
  Scope scope;
  int old_calls = 0, new_calls = 0;
  auto old_guard = scope.guard([&] { ++old_calls; });
  scope.cancel();
  auto new_guard = scope.guard([&] { ++new_calls; });
  scope.after(10, [&] { ++new_calls; });
  old_guard();
  new_guard();
  advance(10);
  EXPECT_EQ(old_calls, 0);
  EXPECT_EQ(new_calls, 2);
}

TEST_F(ScopeTest, AGuardOutlivesItsScopeAndAnswersUnhandled) {
  std::function<bool(int)> listener;
  std::function<void(const std::string&)> completion;
  int calls = 0;
  {
    Scope scope;
    listener = scope.guard([&](int) {
      ++calls;
      return true;
    });
    completion = scope.guard([&](const std::string&) { ++calls; });
    EXPECT_TRUE(listener(1));
  }
  EXPECT_FALSE(listener(1));
  completion("late answer");
  EXPECT_EQ(calls, 1);
}

TEST_F(ScopeTest, CancellingFromInsideOneCallbackSilencesTheRestOfThatMoment) {
  Scope scope;
  std::vector<int> ran;
  scope.after(100, [&] {
    ran.push_back(1);
    scope.cancel();
    ran.push_back(2);  // the running callback finishes
  });
  scope.after(100, [&] { ran.push_back(3); });
  advance(500);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

// An owner holds only what still runs: a hand starts hundreds of timers and transitions on
// one Scope, and what has ended, however it ended, must neither count nor be touched again.
TEST_F(ScopeTest, WhatHasEndedLeavesItsOwnerWhicheverWayItEnded) {
  auto scope = std::make_unique<Scope>();
  Obj card = new_rect(0, 0, 10, 10);
  int fired = 0;
  std::vector<Timer> handles;
  for (int i = 1; i <= 150; ++i) handles.push_back(scope->after(i * 10, [&] { ++fired; }));
  Timer paused = scope->every(5, 0, [] {});
  paused.pause();
  Transition flight = scope->tween(card, {.time = 2000, .x = 50.0f});
  scope->tween(card, {.time = 100, .y = 50.0f});
  EXPECT_EQ(scope->live(), 153u);

  advance(500);  // 50 timers and the short transition ran out
  handles[120].cancel();
  flight.cancel();
  EXPECT_EQ(fired, 50);
  EXPECT_EQ(scope->live(), 100u);  // 99 waiting timers and the paused one

  cancel_all_timers_and_transitions();  // as a test's or a run's end does
  EXPECT_EQ(scope->live(), 0u);
  scope->after(10, [&] { ++fired; });  // the owner stays usable
  advance(10);
  EXPECT_EQ(fired, 51);
  scope.reset();  // nothing of what ended is reached again
  EXPECT_EQ(timers_alive(), 0u);
  EXPECT_EQ(transitions_alive(), 0u);
}

TEST_F(ScopeTest, RemovedKeyListenerAndUnrelatedListenersAreLeftAlone) {
  Scope scope;
  int mine = 0, others = 0;
  int handle = scope.on_key([&](const KeyEvent&) { return ++mine, true; });
  int other = add_key_listener([&](const KeyEvent&) { return ++others, false; });
  scope.remove_key(handle);
  input_key({"enter"});
  scope.cancel();
  input_key({"enter"});
  EXPECT_EQ(mine, 0);
  EXPECT_EQ(others, 2);
  remove_key_listener(other);
}

TEST_F(ScopeTest, TimelinePlaysItsStepsAtTheirTimesInOrder) {
  Scope scope;
  std::vector<std::pair<std::int64_t, std::string>> ran;
  auto mark = [&](std::string what) { return [&ran, what] { ran.emplace_back(now_ms(), what); }; };
  Obj card = new_rect(0, 0, 10, 10);
  Timeline seq(scope);
  seq.call(mark("a"))
      .wait(200)
      .call(mark("b"))
      .tween(card, {.time = 300, .delay = 100, .x = 50.0f})
      .call(mark("c"))
      .also(card, {.time = 1000, .y = 80.0f})
      .call(mark("d"))
      .wait(50)
      .call(mark("e"));
  EXPECT_EQ(seq.length(), 650);
  seq.start();
  EXPECT_EQ(ran.size(), 1u) << "steps due at once run inside start()";
  advance(600);
  EXPECT_FLOAT_EQ(card.x(), 50) << "a tween has ended when the step after it comes";
  advance(1000);
  using Marks = std::vector<std::pair<std::int64_t, std::string>>;
  EXPECT_EQ(ran, (Marks{{0, "a"}, {200, "b"}, {600, "c"}, {600, "d"}, {650, "e"}}));
}

// Where nobody watches, a chain leaves out its picture steps (show() and tweens without a
// completion) and the moments left empty; every other step comes at the same time, in the
// same order, a tween's completion included.
TEST_F(ScopeTest, WhereNobodyWatchesATimelineKeepsOnlyWhatIsNotAPicture) {
  using Marks = std::vector<std::pair<std::int64_t, std::string>>;
  auto play = [](bool watched, std::uint64_t& events) {
    RuntimeOptions o = kavra::testing::asset_runtime_options();
    o.animate = watched;
    runtime_start(o);
    std::uint64_t before = loop().events_run();
    Scope scope;
    Marks ran;
    auto mark = [&ran](std::string what) {
      return [&ran, what] { ran.emplace_back(now_ms(), what); };
    };
    Obj card = new_rect(0, 0, 10, 10);
    Timeline(scope)
        .wait(100)
        .show(mark("shown"))
        .tween(card, {.time = 300, .x = 50.0f})
        .call(mark("a"))
        .also(card, {.time = 200, .y = 5.0f, .on_complete = mark("completion")})
        .wait(50)
        .show(mark("shown later"))
        .wait(50)
        .call(mark("b"))
        .start();
    advance(1000);
    events = loop().events_run() - before;
    return ran;
  };
  std::uint64_t seen_events = 0, unseen_events = 0;
  EXPECT_EQ(
      play(true, seen_events),
      (Marks{{100, "shown"}, {400, "a"}, {450, "shown later"}, {500, "b"}, {600, "completion"}}));
  EXPECT_EQ(play(false, unseen_events), (Marks{{400, "a"}, {500, "b"}, {600, "completion"}}));
  EXPECT_LT(unseen_events, seen_events);
}

// A flight away ends with the object gone, in the window at the flight's end, after which
// its completion shows what it shows; where nobody watches the object goes at once.
TEST_F(ScopeTest, AFlightAwayEndsWithTheObjectGoneWhoeverWatches) {
  for (bool watched : {true, false}) {
    SCOPED_TRACE(watched ? "watched" : "nobody watches");
    RuntimeOptions o = kavra::testing::asset_runtime_options();
    o.animate = watched;
    runtime_start(o);
    Scope scope;
    Obj card = new_rect(0, 0, 10, 10);
    bool gone_first = false;
    int shown = 0;
    scope.tween_away(card, {.time = 300, .x = 50.0f, .on_complete = [&] {
                              gone_first = !card.exists();
                              ++shown;
                            }});
    EXPECT_EQ(card.exists(), watched);
    advance(299);
    EXPECT_EQ(card.exists(), watched);
    advance(1);
    EXPECT_FALSE(card.exists());
    EXPECT_EQ(shown, watched ? 1 : 0);
    EXPECT_EQ(gone_first, watched);
    EXPECT_EQ(scope.live(), 0u);
  }
}

TEST_F(ScopeTest, TimelineGoesOnWhenItsObjectIsRemovedAndLooksObjectsUpLate) {
  Scope scope;
  Obj made_later;
  bool went_on = false;
  Obj card = new_rect(0, 0, 10, 10);
  Timeline(scope)
      .tween(card, {.time = 300, .x = 50.0f, .on_complete = [] { FAIL() << "dropped"; }})
      .call([&] { made_later = new_rect(0, 0, 10, 10); })
      .tween([&] { return made_later; }, {.time = 100, .x = 70.0f})
      .call([&] { went_on = true; })
      .start();
  advance(100);
  card.remove();
  advance(1000);
  EXPECT_TRUE(went_on);
  EXPECT_FLOAT_EQ(made_later.x(), 70);
}

// Counts the copies made of it, as a completion inside a tween.
struct CopyCount {
  int* copies;
  CopyCount(int* c) : copies(c) {}
  CopyCount(const CopyCount& o) : copies(o.copies) { ++*copies; }
  CopyCount& operator=(const CopyCount&) = default;
  void operator()() const {}
};

TEST_F(ScopeTest, ATimelineHandsItsTweenOverWhenTheStepComes) {
  Scope scope;
  int copies = 0;
  Obj card = new_rect(0, 0, 10, 10);
  Timeline seq(scope);
  seq.wait(100).tween(card, {.time = 300, .x = 50.0f, .on_complete = CopyCount(&copies)});
  seq.start();
  copies = 0;
  advance(1000);
  EXPECT_FLOAT_EQ(card.x(), 50);
  EXPECT_EQ(copies, 0) << "the step's tween and its completion were copied";
}

TEST_F(ScopeTest, TimelineStopsWithItsScopeEvenWhenAStepEndsIt) {
  for (bool from_inside : {true, false}) {
    SCOPED_TRACE(from_inside ? "a step ends the scope" : "the owner ends it");
    auto scope = std::make_unique<Scope>();
    std::vector<int> ran;
    Timeline(*scope)
        .call([&] { ran.push_back(1); })
        .wait(100)
        .call([&] {
          ran.push_back(2);
          if (from_inside) scope.reset();
        })
        .call([&] { ran.push_back(3); })
        .wait(100)
        .call([&] { ran.push_back(4); })
        .start();
    advance(50);
    if (!from_inside) scope.reset();
    advance(500);
    EXPECT_EQ(ran, from_inside ? (std::vector<int>{1, 2}) : (std::vector<int>{1}));
    EXPECT_EQ(timers_alive(), 0u);
  }
}

}  // namespace
}  // namespace kavra::engine
