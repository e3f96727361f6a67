// Player one's controls (being written).
#include "mig/hand.h"

namespace kavra::mig {

Money Hand::amount_offered() const { return 0; }
std::vector<int> Hand::playable_slots() const { return {}; }
void Hand::player_bet(Money) {}
void Hand::player_fold() {}
void Hand::player_play_slot(int) {}
void Hand::player_join_kavra(bool) {}
void Hand::pokazat_upravlenie(Money) {}
void Hand::pokazat_prosbu_kavra(Money) { logika_razda4i_kart(); }
void Hand::pokazat_polzunok(Money, Money) {}
void Hand::ubrat_upravlenie() {}
void Hand::pokazat_4asy() {}
void Hand::nazhatie_na_sinuu_knopku() {}
void Hand::nazhatie_na_krasnuyu_knopku() {}

}  // namespace kavra::mig
