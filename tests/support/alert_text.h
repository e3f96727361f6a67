// Whether the open alert shows a message: the alert wraps it, so its first line opens the
// text.
#pragma once

#include <string>

#include "dll/table_texts.h"
#include "engine/display.h"

namespace kavra::testing {

inline bool alert_says(const dll::Text3& text, int lang = 0) {
  std::string message = dll::tr(text, lang);
  return !engine::find_all(
              [&](const engine::Obj& o) {
                return o.kind() == engine::Kind::text && o.text().size() > 10 &&
                       message.rfind(o.text(), 0) == 0;
              },
              engine::find_named("alert"))
              .empty();
}

}  // namespace kavra::testing
