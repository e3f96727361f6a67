// The store of opponents' pictures "p1.png" .. "p<URL_KKA>.png" in the data directory,
// filled from the picture store shortly after start, one picture after another. SVA records
// how many are known to be stored, so a later start fetches only what is still missing.
// Once the store's budget (online/picture_download.h) is spent, or after ten failed
// pictures in a row, the run stops with SVA unchanged.
#pragma once

#include "online/opponent_picture_files.h"

namespace kavra::mnt {

// Starts filling the store and returns at once; the downloads run on their own until the
// last picture (or a new runtime). A second call while one runs does nothing.
void ska4at_vse_avatary();

inline constexpr int kMaxPictures = dll::kMaxPictureNumber;

}  // namespace kavra::mnt
