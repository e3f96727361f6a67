// placeholder
#include "tools/assetgen/ui.h"
namespace kavra::assetgen {
bool writeClock(const std::string&) { return true; }
}
