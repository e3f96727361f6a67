// The bidding for the right to lead (being written).
#include "engine/log.h"
#include "mig/hand.h"

namespace kavra::mig {

void Hand::torgi() { engine::llog("Торги ещё не готовы"); }
void Hand::turn_step() {}
void Hand::commurator_torgov() {}
std::optional<int> Hand::oprosit_igroka() { return std::nullopt; }
bool Hand::vse_li_stavki_uravneny() const { return false; }
void Hand::forsiruem_pereklyu4enie_na_igroka_1() {}
void Hand::esli_u_vseh_igrokov_net_deneg_to_propuskaem_torgi() {}
void Hand::end_with_split() {}
void Hand::end_without_split() {}
void Hand::komp_hod() {}
int Hand::next_with_money(int) const { return 0; }
int Hand::active_with_money_count() const { return 0; }

}  // namespace kavra::mig
