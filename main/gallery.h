// A developer's view of every card of both deck styles over the table.
#pragma once

namespace kavra::app {

void show_card_gallery();

}  // namespace kavra::app
