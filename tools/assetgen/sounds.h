// The six game sounds, synthesised as 16-bit mono PCM at 44100 Hz.
#pragma once

#include <string>

namespace kavra::assetgen {

bool writeSounds(const std::string& dir);

}  // namespace kavra::assetgen
