// A table visit: the table is made when the player sits down and thrown away when he
// leaves; a 200 ms poll starts a hand whenever the table allows a new one.
#pragma once

#include <memory>

namespace kavra::mig {
class Table;
}

namespace kavra::app {

void vkl_timer_zapuska_igry();
void leave_table();
mig::Table* current_table();

}  // namespace kavra::app
