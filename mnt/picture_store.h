// The store of opponents' pictures "p1.png" .. "p<URL_KKA>.png" in the data directory,
// filled from the picture store shortly after start, one picture after another. SVA records
// how many are known to be stored, so a later start fetches only what is still missing.
#pragma once

namespace kavra::mnt {

// Starts filling the store and returns at once; the downloads run on their own until the
// last picture (or a new runtime). A second call while one runs does nothing.
void ska4at_vse_avatary();

// Pictures numbered above this can never be drawn for a seat (the random source's bound),
// so a larger count from the network is cut to it.
inline constexpr int kMaxPictures = 65535;

}  // namespace kavra::mnt
