#include "tools/assetgen/ui.h"
namespace kavra::assetgen {
bool writeBackgrounds(const std::string&) { return true; }
}
