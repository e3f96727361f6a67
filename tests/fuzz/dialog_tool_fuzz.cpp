// What a dialog tool (zenity, kdialog) prints: any output gives one absolute path or
// nothing.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/photo_picker.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view output(reinterpret_cast<const char*>(data), size);
  for (bool exited_ok : {true, false}) {
    auto path = kavra::engine::dialog_tool_answer(output, exited_ok);
    if (path &&
        (!exited_ok || !path->is_absolute() || path->string().find('\n') != std::string::npos))
      std::abort();
  }
  return 0;
}
