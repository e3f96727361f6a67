// The end of a hand with a winner (being written).
#include "mig/hand.h"

namespace kavra::mig {

void Hand::end_with_payout(int) {}

}  // namespace kavra::mig
