// What the player is told about his saved progress: that it cannot be saved (a read-only
// or full disk, a data folder that is a file), that it could not be read and the game goes
// on from the save before or starts afresh (and where the damaged file was kept), or, as
// the game closes, that the last progress is lost. The preference store reports; this says
// it in the player's language.
#pragma once

namespace kavra::main {

// On the console (headless runs) or as an alert over whatever screen is up.
void tell_player_about_saves(bool on_console);

// Asked when the window is about to close: tries once more to save what is pending and,
// when that fails, tells the player and keeps the window open until he has read it. True
// while the window must stay.
bool hold_window_for_unsaved_progress();

}  // namespace kavra::main
