// The shell: start-up, the menu background and the back arrow, the one open screen, the
// back key, leaving the table, the return from the background and the last-resort error
// handler. Each screen is an object made when it opens and destroyed when it closes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/input.h"
#include "engine/scope.h"
#include "engine/switches.h"
#include "engine/widgets/widgets.h"
#include "main/online.h"
#include "main/screen_base.h"

namespace kavra::main {

class TableVisit;

// Screen texts and their sizes.
inline constexpr engine::Color kOrange{1, 0.7f, 0, 1};
inline constexpr float kTitleSize = 115;
inline constexpr float kEntrySize = 95;

class Shell {
 public:
  explicit Shell(std::unique_ptr<Online> online);
  ~Shell();
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // The game's names for the shell's steps and state, as the game has them.
  int ui_lang = 0;
  bool igra_aktivna = false;
  engine::Obj m_back_g;
  engine::Obj strelka;
  // While set, the user-interface screen's choices change without the click; that screen
  // clears it once it has preselected the current ones, closing it sets it again.
  bool mute_click = true;
  void pokaz_fona_menu_i_strelki();
  // The screens, by the names the game gives their openers.
  void menu_create();
  void gotoHelpMenu();
  void showRules();
  void reportBug();
  void popolnenie_s4ota();
  void proverka_novoi_versii_igry();
  void polu4it_soob6eniye();
  // The settings menu and its two screens (settings_screens.cpp).
  void settMenu();
  void show_ui_menu();
  void show_game_proc_sett();
  // Play, and the table's first hand taking the place of the menu.
  void vkl_timer_zapuska_igry();
  // The back key; true when handled.
  bool onKeyEvent(const engine::KeyEvent& e);
  void onSystemEvent(const std::string& name);
  void myUnhandledErrorListener(const std::string& message);

  // The shell's own helpers.
  // Start-up in its order, ending on the main menu.
  void start_up();
  // The guide of the first visits shows at the table; off for scripted runs (--no-guide).
  bool guide = true;

  Online& online() { return *online_; }
  Screen* screen() const { return screen_.get(); }
  template <class S>
  S* screen_as() const {
    return dynamic_cast<S*>(screen_.get());
  }
  bool showing(ScreenKind k) const { return screen_ && screen_->kind() == k; }
  // The main menu stands and Play has not been pressed: the update prompt and the
  // developer's message may take its place only then.
  bool main_menu_idle() const;
  TableVisit* visit() const { return visit_.get(); }

  // Opening a screen closes the one open first, so at most one is ever open.
  template <class S, class... A>
  S& open(A&&... args) {
    close_screen();
    auto s = std::make_unique<S>(*this, std::forward<A>(args)...);
    S& ref = *s;
    screen_ = std::move(s);
    ref.build();
    return ref;
  }
  void close_screen();

  // The background, made anew when the table has removed it.
  void show_background(float alpha);
  void place_arrow(float y);
  void show_arrow(bool shown);
  void showStatistics();  // the Statistics screen, named like the game's openers

  // "How to play": every guide card unseen again, and a table to see them at.
  void replay_guide();
  void table_hand_starting();
  void leave_table();
  // The way back from no coins: the button under "Insufficient funds!" leaves the table
  // and opens the top-up, whose bonus and way back to a table are one tap each.
  void leave_table_for_bonus();
  // Back at the table: leaves at once, or first asks while his stake is in the bank.
  void ask_leave_table();
  bool asking_to_leave() const { return leave_question_.showing(); }
  // F1: the keys of the place he is in, over whatever is on screen.
  void show_keys();

  // The back key and the back arrow; true when handled.
  bool back(bool from_arrow);
  // M or F11 moved a switch: a toast says so, and the muted sign follows the sound.
  void switched(engine::Switch which, bool on);

  // Seconds since the last advertisement view (`VPR`, long past when absent).
  std::int64_t seconds_since_ad_view() const;
  void store_ad_view();
  void open_store_page();

 private:
  void clear_table_for_menu();
  void show_interstitial_if_loaded();

  std::unique_ptr<Online> online_;
  std::unique_ptr<Screen> screen_;
  std::vector<std::unique_ptr<Screen>> retired_;
  std::unique_ptr<TableVisit> visit_;
  engine::AlertHandle leave_question_;
  engine::AlertHandle keys_sheet_;
  // Last, so that it ends first: start-up's timers, the key listener, guarded answers.
  engine::Scope scope_;
};

}  // namespace kavra::main
