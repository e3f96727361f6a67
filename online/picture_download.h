// The download of one opponent's picture "p" + number + ".png" into the data directory,
// from the stored base address URL_BK, or the built-in address (a setting) when none is
// stored. A downloaded picture is what the table shows before any shipped portrait, so
// only a whole picture of a seat's size is kept, and the store as a whole has a budget.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/net.h"
#include "online/opponent_picture_files.h"

namespace kavra::dll {

// Seat pictures are drawn at 350 × 350: a larger file or picture is no seat picture.
inline constexpr engine::PictureBounds kSeatPictureBounds{1024, 1024};
inline constexpr std::size_t kSeatPictureMaxBytes = 2 << 20;
// The store stops growing here, whatever count the network gives: a picture is fetched
// only while the largest one would still fit.
inline constexpr std::uintmax_t kPictureStoreBudget = 64u << 20;

// The budget less what the store's files "p<n>.png" hold now (one look at the directory).
std::uintmax_t picture_store_room();
// The same look, which also tells the numbers n of the files it found, in order.
std::uintmax_t picture_store_room(std::vector<int>& stored);

// URL_BK + the file name; without URL_BK the built-in base address, which is logged as
// "НЕ СМОГЛИ ПОЛУЧИТЬ URL из DNS !!!". Nothing when neither is there.
std::optional<std::string> adres_kartinki(int nomer);

// Fetches the picture into its file; no request when `room` (what the budget still allows)
// could not hold the largest picture.
// `on_done` gets true when a whole picture within the seat bounds arrived; anything else
// leaves the file that was there, or none. The file is stored whether or not anyone still
// waits for it: guard `on_done` with the owner's Scope, not the download.
engine::NetHandle skachat_kartinku(int nomer, std::uintmax_t room,
                                   std::function<void(bool stored)> on_done);

}  // namespace kavra::dll
