// What the player is told about his saved progress: that it cannot be saved (a read-only
// or full disk, a data folder that is a file), or that it could not be read and the game
// starts afresh. The preference store reports; this says it in the player's language.
#pragma once

namespace kavra::main {

// On the console (headless runs) or as an alert over whatever screen is up.
void tell_player_about_saves(bool on_console);

}  // namespace kavra::main
