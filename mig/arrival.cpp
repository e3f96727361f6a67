// The arrival at a table in progress (being written).
#include "mig/hand.h"

namespace kavra::mig {

void Hand::imitaciya_prisoedineniya() {}

}  // namespace kavra::mig
