// A developer's view of every card of both deck styles over the table.
#pragma once

namespace kavra::main {

void show_card_gallery();

}  // namespace kavra::main
