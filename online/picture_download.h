// The download of one opponent's picture "p" + number + ".png" into the data directory,
// from the stored base address URL_BK, or the built-in address (a setting) when none is
// stored. A downloaded picture is what the table shows before any shipped portrait.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/net.h"
#include "online/opponent_picture_files.h"

namespace kavra::dll {

// URL_BK + the file name; without URL_BK the built-in base address, which is logged as
// "НЕ СМОГЛИ ПОЛУЧИТЬ URL из DNS !!!". Nothing when neither is there.
std::optional<std::string> adres_kartinki(int nomer);

// Fetches the picture into its file. `on_done` gets true when the file arrived whole; a
// failed download leaves no file. The file is stored whether or not anyone still waits
// for it: guard `on_done` with the owner's Scope, not the download.
engine::NetHandle skachat_kartinku(int nomer, std::function<void(bool stored)> on_done);

}  // namespace kavra::dll
