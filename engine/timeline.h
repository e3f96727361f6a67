// A chain of steps on a Scope, read top to bottom as it plays:
//
//   engine::Timeline(scope_)
//       .wait(timing::deal_delay)
//       .tween(card, {.time = timing::card_flight, .x = 500.0f})
//       .call([this] { show_trump(); })
//       .start();
//
// Every step's time is fixed when the chain is built: a tween step lasts its delay plus its
// time whether or not its object still exists when it comes up, so a removed picture or a
// dropped completion never stops the chain. The times are scheduled on the Scope when
// start() is called (steps due at once run inside start()); ending the Scope ends the chain.
// Steps due at the same moment run in the order they were added.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/display.h"
#include "engine/inline_function.h"
#include "engine/scope.h"
#include "engine/transition.h"

namespace kavra::engine {

class Timeline {
 public:
  // Room for a usual chain at once, rather than growing step by step: the deal and every
  // card played build one.
  explicit Timeline(Scope& scope) : scope_(&scope) { steps_.reserve(8); }

  // The next step comes `ms` later.
  Timeline& wait(std::int64_t ms);
  Timeline& call(InlineFunction<void(), 48> fn);
  // Starts a transition of `obj`; the next step comes when it ends (delay + time).
  Timeline& tween(Obj obj, Tween tween);
  // The same, with the object looked up when the step comes (it may be made by an earlier
  // step).
  Timeline& tween(std::function<Obj()> obj, Tween tween);
  // Starts a transition alongside: the next step comes at once.
  Timeline& also(Obj obj, Tween tween);
  Timeline& also(std::function<Obj()> obj, Tween tween);

  // How long the chain lasts from start() to its last step.
  std::int64_t length() const { return at_; }

  void start();

  struct Step {
    std::int64_t at = 0;  // from start()
    // A step that captures a few pointers is kept inside: the deal alone has twenty.
    InlineFunction<void(), 48> fn;
  };

 private:
  struct Player;  // plays the steps once started; nested, to read the Scope's life
  Timeline& add_tween(Obj obj, std::function<Obj()> find, Tween tween, bool wait_for_it);
  Scope* scope_;
  std::vector<Step> steps_;
  std::int64_t at_ = 0;
};

}  // namespace kavra::engine
